#pragma once
// Generated outputs of procedural materials kept on the device: one LZ4-compressed file per output
// ("<uid>.cache") in a folder per material (its hash bytes as decimal numbers) of the current
// cache, listed in the folder's "__info". A file is outside data: a damaged one is deleted and its
// output generated again.
//
// File (little-endian, exactly 20 + C bytes): signature 0xF0000D01, width (u16), height (u16), kit
// format, channel order, mip count (0 = full chain), reserved, C (u32, compressed size), U (u32,
// pixel bytes), then C bytes of one LZ4 block.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Hash128.h"
#include "Runtime/Procedural/ProcKitOutput.h"

class Cache;

constexpr uint32_t kOutputCacheSignature = 0xF0000D01;
constexpr size_t kOutputCacheHeaderSize = 20;
// The largest side a generated output has.
constexpr int kOutputCacheMaxSize = 4096;

std::string GetOutputCacheFolder(const Hash128& hash);
std::string GetOutputCacheFileName(uint32_t uid);

// The pixel bytes of an output's levels (the full chain when mipCount is 0), or -1 when the size,
// the level count or the format is out of range.
int64_t OutputCachePixelBytes(int width, int height, int textureFormat, int mipCount);

// A file's bytes checked and decompressed: the signature, the size 20 + C, C and U not 0, the size
// within the limit, U the chain size of the header for the texture format and the LZ4 block
// exactly U bytes. The pixels come from label ProcKit (16-byte aligned); nothing is kept on failure.
bool ParseOutputCacheFile(const uint8_t* bytes, size_t size, int textureFormat, ProcKitOutputResult& result);
bool ReadOutputCacheFile(const std::string& path, int textureFormat, ProcKitOutputResult& result);
// Writes the result unless the file exists and the output's upload state is 3 or 4; makes room in
// the cache first when one is given. A partial file is deleted.
bool WriteOutputCacheFile(const std::string& path, int textureFormat, int uploadState,
                          const ProcKitOutputResult& result, Cache* cache);

// One output of a material as the cache sees it.
struct OutputCacheOutput
{
    uint32_t storedUID = 0;
    int32_t textureInstanceID = 0; // 0: no texture
    int textureFormat = kTexFormatRGBA32;
    int uploadState = 0;
};

// Restores every output with a texture from the folder into `restored` (keyed by texture instance
// ID) and adds their stored UIDs to restoredUIDs; a file that cannot be read is deleted and taken
// off the list. True only when every output with a texture was restored. The folder is deleted
// when its list becomes empty; otherwise the list is rewritten with the time and the folder
// marked used.
bool ReadOutputCache(const std::string& folder, const std::vector<OutputCacheOutput>& outputs,
                     std::map<int32_t, ProcKitOutputResult>& restored, std::set<uint32_t>& restoredUIDs,
                     Cache* cache);
// Writes the results of freshly computed outputs (keyed by texture instance ID; outputs whose UID
// is in restoredUIDs are skipped) and lists them. False when nothing is listed afterwards (the
// folder is then deleted).
bool WriteOutputCache(const std::string& folder, const std::vector<OutputCacheOutput>& outputs,
                      const std::map<int32_t, ProcKitOutputResult>& results, const std::set<uint32_t>& restoredUIDs,
                      Cache* cache);
// Frees the pixels of every result and empties the map.
void FreeOutputResults(std::map<int32_t, ProcKitOutputResult>& results);
