#include "Runtime/Procedural/ProceduralOutputCache.h"

#include <lz4.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "Runtime/AssetBundles/CacheInfoFiles.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Support/CacheFolders.h"

namespace
{
// LZ4 cannot expand a block by more than this factor; a header asking for more is damaged.
constexpr uint64_t kLZ4MaximumRatio = 255;
constexpr uint64_t kLZ4RatioSlack = 64;

uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint16_t ReadU16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

int32_t Now()
{
    return int32_t(::time(nullptr));
}

bool ListHas(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

void RemoveFromList(std::vector<std::string>& list, const std::string& name)
{
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
}

// The folder's listed names; empty when it has no readable list.
std::vector<std::string> ReadFolderList(const std::string& folder)
{
    int32_t time = 0;
    std::vector<std::string> files;
    if (!ReadEntryInfoFile(folder, &time, &files)) files.clear();
    return files;
}

// Rewrites the list with the current time, or deletes the folder when nothing is listed.
bool StoreFolderList(const std::string& folder, const std::vector<std::string>& files, Cache* cache)
{
    if (files.empty())
    {
        DeleteFileOrDirectory(folder.c_str());
        return false;
    }
    const int32_t now = Now();
    WriteEntryInfoFile(folder, files, now);
    if (cache != nullptr) cache->SetEntryTime(folder, now);
    return true;
}
} // namespace

std::string GetOutputCacheFolder(const Hash128& hash)
{
    std::string name;
    for (uint8_t byte : hash.hashData.bytes)
        name += FormatString("%d", int(byte));
    return name;
}

std::string GetOutputCacheFileName(uint32_t uid)
{
    return FormatString("%u.cache", uid);
}

int64_t OutputCachePixelBytes(int width, int height, int textureFormat, int mipCount)
{
    if (width < 1 || height < 1 || width > kOutputCacheMaxSize || height > kOutputCacheMaxSize) return -1;
    const int full = CalculateMipMapCount3D(width, height, 1);
    if (mipCount < 0 || mipCount > full) return -1;
    const int64_t bytes = ComputeMipChainSize(width, height, textureFormat, mipCount == 0 ? full : mipCount);
    return bytes > 0 ? bytes : -1;
}

bool ParseOutputCacheFile(const uint8_t* bytes, size_t size, int textureFormat, ProcKitOutputResult& result)
{
    result = ProcKitOutputResult();
    if (bytes == nullptr || size < kOutputCacheHeaderSize || ReadU32(bytes) != kOutputCacheSignature) return false;
    const uint32_t compressed = ReadU32(bytes + 12), uncompressed = ReadU32(bytes + 16);
    if (compressed == 0 || uncompressed == 0 || size - kOutputCacheHeaderSize != compressed) return false;
    ProcKitOutputResult read;
    read.width = ReadU16(bytes + 4);
    read.height = ReadU16(bytes + 6);
    read.format = bytes[8];
    read.channelOrder = bytes[9];
    read.mipCount = bytes[10];
    const int64_t expected = OutputCachePixelBytes(read.width, read.height, textureFormat, read.mipCount);
    if (expected != int64_t(uncompressed) || read.format != ProcKitFormatForTextureFormat(textureFormat) ||
        uint64_t(uncompressed) > uint64_t(compressed) * kLZ4MaximumRatio + kLZ4RatioSlack)
        return false;
    read.pixels = ProcKitAllocateOutput(uncompressed, 16);
    if (read.pixels == nullptr) return false;
    const int produced = LZ4_decompress_safe(reinterpret_cast<const char*>(bytes + kOutputCacheHeaderSize),
                                             static_cast<char*>(read.pixels), int(compressed), int(uncompressed));
    if (produced != int(uncompressed))
    {
        ProcKitFreeOutput(read.pixels);
        return false;
    }
    result = read;
    return true;
}

bool ReadOutputCacheFile(const std::string& path, int textureFormat, ProcKitOutputResult& result)
{
    result = ProcKitOutputResult();
    if (!FileExists(path.c_str())) return false;
    const uint64_t length = GetFileLengthAtPath(path.c_str());
    const int64_t largest = OutputCachePixelBytes(kOutputCacheMaxSize, kOutputCacheMaxSize, textureFormat, 0);
    if (length < kOutputCacheHeaderSize || largest < 0 ||
        length > kOutputCacheHeaderSize + uint64_t(LZ4_compressBound(int(largest))))
        return false;
    std::vector<uint8_t> bytes(length);
    if (!ReadFileRange(path.c_str(), bytes.data(), 0, uint32_t(length))) return false;
    return ParseOutputCacheFile(bytes.data(), bytes.size(), textureFormat, result);
}

bool WriteOutputCacheFile(const std::string& path, int textureFormat, int uploadState,
                          const ProcKitOutputResult& result, Cache* cache)
{
    if (FileExists(path.c_str()) && (uploadState == 3 || uploadState == 4)) return true;
    const int64_t uncompressed = OutputCachePixelBytes(result.width, result.height, textureFormat, result.mipCount);
    if (uncompressed < 0 || result.pixels == nullptr)
    {
        ErrorString("Error while writing compressed cache data");
        return false;
    }
    const int bound = LZ4_compressBound(int(uncompressed));
    const size_t fileSize = kOutputCacheHeaderSize + size_t(bound);
    uint8_t* file = static_cast<uint8_t*>(MallocWithLabel(fileSize, 16, kMemTempAlloc));
    if (file == nullptr)
    {
        ErrorString(FormatString("Could not allocate %d bytes for cache data compression", bound).c_str());
        return false;
    }
    const int compressed = LZ4_compress_default(static_cast<const char*>(result.pixels),
                                                reinterpret_cast<char*>(file + kOutputCacheHeaderSize),
                                                int(uncompressed), bound);
    bool written = false;
    if (compressed <= 0)
        ErrorString("LZ4 compression failure during cache data compression");
    else if (cache == nullptr || cache->FreeSpaceFor(uint32_t(compressed) + kOutputCacheHeaderSize))
    {
        const uint32_t header[5] = {kOutputCacheSignature,
                                    uint32_t(result.width) | uint32_t(result.height) << 16,
                                    uint32_t(result.format) | uint32_t(result.channelOrder) << 8 |
                                        uint32_t(result.mipCount) << 16,
                                    uint32_t(compressed), uint32_t(uncompressed)};
        std::memcpy(file, header, sizeof header);
        written = WriteBytesToFile(file, kOutputCacheHeaderSize + size_t(compressed), path.c_str());
        if (!written)
        {
            ErrorString("Error while writing compressed cache data");
            DeleteFileOrDirectory(path.c_str());
        }
        // Excluding the file from device backups has no counterpart on this platform.
    }
    FreeWithLabel(file, kMemTempAlloc);
    return written;
}

bool ReadOutputCache(const std::string& folder, const std::vector<OutputCacheOutput>& outputs,
                     std::map<int32_t, ProcKitOutputResult>& restored, std::set<uint32_t>& restoredUIDs, Cache* cache)
{
    std::vector<std::string> files = ReadFolderList(folder);
    if (files.empty()) return false;
    bool all = true;
    for (const OutputCacheOutput& output : outputs)
    {
        if (output.textureInstanceID == 0) continue;
        const std::string name = GetOutputCacheFileName(output.storedUID);
        const std::string path = folder + "/" + name;
        ProcKitOutputResult result;
        if (ReadOutputCacheFile(path, output.textureFormat, result))
        {
            auto [it, inserted] = restored.emplace(output.textureInstanceID, result);
            if (!inserted)
            {
                ProcKitFreeOutput(it->second.pixels);
                it->second = result;
            }
            restoredUIDs.insert(output.storedUID);
            continue;
        }
        DeleteFileOrDirectory(path.c_str());
        RemoveFromList(files, name);
        all = false;
    }
    return StoreFolderList(folder, files, cache) && all;
}

bool WriteOutputCache(const std::string& folder, const std::vector<OutputCacheOutput>& outputs,
                      const std::map<int32_t, ProcKitOutputResult>& results, const std::set<uint32_t>& restoredUIDs,
                      Cache* cache)
{
    if (!CreateDirectoryAtPath(folder.c_str()) && !DirectoryExists(folder.c_str())) return false;
    std::vector<std::string> files = ReadFolderList(folder);
    for (const auto& entry : results)
    {
        // A plain variable, so the lambda below may capture it.
        const int32_t textureID = entry.first;
        const ProcKitOutputResult& result = entry.second;
        auto output = std::find_if(outputs.begin(), outputs.end(), [&](const OutputCacheOutput& o) {
            return o.textureInstanceID == textureID && restoredUIDs.count(o.storedUID) == 0;
        });
        if (output == outputs.end()) continue;
        const std::string name = GetOutputCacheFileName(output->storedUID);
        const std::string path = folder + "/" + name;
        if (WriteOutputCacheFile(path, output->textureFormat, output->uploadState, result, cache))
        {
            if (!ListHas(files, name)) files.push_back(name);
            continue;
        }
        DeleteFileOrDirectory(path.c_str());
        RemoveFromList(files, name);
    }
    return StoreFolderList(folder, files, cache);
}

void FreeOutputResults(std::map<int32_t, ProcKitOutputResult>& results)
{
    for (auto& [id, result] : results)
        ProcKitFreeOutput(result.pixels);
    results.clear();
}
