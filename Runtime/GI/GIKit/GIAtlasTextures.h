#pragma once
#include <atomic>
#include <cstdint>

// The textures of one system atlas that the GI kit writes into: the RGBM texture of output 0, that
// of output 1, and the directionality texture. Systems of the atlas count themselves in while they
// write into them; the record goes once both counts are 0.
struct GIAtlasTextureRecord
{
    // Instance IDs; 0 for none yet.
    int32_t textures[3] = {0, 0, 0};
    // Set when a texture's pixels changed and it must be uploaded.
    bool dirty[3] = {false, false, false};
    std::atomic<int32_t> useCount{1};
    // 1 while the record is being made.
    std::atomic<int32_t> constructionCount{0};
};

// Destroys the record's textures when no system uses it any more (true); else logs the error and
// keeps them (false).
bool ReleaseAtlasRecord(GIAtlasTextureRecord& record);
