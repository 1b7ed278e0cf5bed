#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "Runtime/Core/Hash128.h"

class GIKitRuntimeManager;
class Texture2D;

// The textures of one system atlas that the GI kit writes into: the RGBM texture of output 0, that
// of output 1, and the directionality texture. Systems of the atlas count themselves in while they
// write into them; the record goes once both counts are 0.
struct GIAtlasTextureRecord
{
    static constexpr int kTextureCount = 3;

    // Instance IDs; 0 for none yet.
    int32_t textures[kTextureCount] = {0, 0, 0};
    // Set (by the kit's worker for outputs 0 and 1) when a texture's pixels changed and it must be
    // uploaded.
    std::atomic<bool> dirty[kTextureCount] = {false, false, false};
    // (System, output) pairs that write into the textures.
    std::atomic<int32_t> useCount{1};
    // 1 while the record is being made.
    std::atomic<int32_t> constructionCount{0};

    // Around the kit's writes of one update. An upload reads the pixels only while no update
    // writes them, so it never sends half an update.
    void BeginKitWrite();
    void EndKitWrite();

    std::mutex writeLock;
    int32_t writers = 0;
};

// Destroys the record's textures when no system uses it any more (true); else logs the error and
// keeps them (false).
bool ReleaseAtlasRecord(GIAtlasTextureRecord& record);

// Uploads each dirty texture of the record with its flag cleared (a texture that no longer exists
// is skipped). While an update writes the textures nothing is uploaded and the flags stay for a
// later frame.
void UploadDirtyAtlasTextures(GIAtlasTextureRecord& record);

// The first texel, in the texture of an output of the atlas the system (by input-system hash) lies
// in, of the system's width x height rectangle: output 0 writes the record's texture 0, output 1
// its texture 1 (and the system's directionality image is copied into texture 2). The atlas's
// record is made on the first request and counts every request; `record` receives it. Null, with
// no record and a logged error, for a system the scene mapping lacks, a rectangle outside its
// atlas, outputs 2 to 4 (they have no texture) or a texture that cannot be made.
uint8_t* GetSystemOutputMemory(GIKitRuntimeManager& manager, const Hash128& identifier, int width, int height,
                               GIAtlasTextureRecord*& record, int outputIndex);
// Bytes per row of the system's atlas textures; 0 when the system is not mapped.
int GetSystemOutputRowBytes(const Hash128& identifier);
// Texture 0 to 2 of the atlas record of a loaded system (by radiosity-system hash); null when any
// link is missing.
Texture2D* FindSystemTexture(GIKitRuntimeManager& manager, const Hash128& radiositySystemHash, int index);
