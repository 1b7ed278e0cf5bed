#include "Runtime/Shaders/SubProgramBlob.h"

#include "Runtime/Core/Compression.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
uint32_t ReadWord(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void PutWord(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Every entry lies inside the blob, after the header.
bool EntriesInside(const std::vector<uint8_t>& blob)
{
    if (blob.size() < 4) return false;
    const uint64_t count = ReadWord(blob.data());
    const uint64_t headerEnd = 4 + count * 8;
    if (headerEnd > blob.size()) return false;
    for (uint64_t i = 0; i < count; ++i)
    {
        const uint64_t offset = ReadWord(blob.data() + 4 + i * 8);
        const uint64_t size = ReadWord(blob.data() + 8 + i * 8);
        if (offset < headerEnd || offset + size > blob.size()) return false;
    }
    return true;
}

bool Decompress(const std::vector<uint8_t>& compressed, uint32_t decompressedSize, std::vector<uint8_t>& blob)
{
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4HC, kMemTempAlloc);
    if (decompressor == nullptr) return false;
    blob.resize(decompressedSize);
    uint32_t consumed = uint32_t(compressed.size());
    uint32_t produced = decompressedSize;
    const bool ok = decompressor->Decompress(compressed.data(), &consumed, blob.data(), &produced) &&
                    produced == decompressedSize;
    DeleteObjectWithLabel(decompressor, kMemTempAlloc);
    return ok;
}
} // namespace

bool DecompressSubProgramBlob(const std::vector<uint8_t>& compressed, uint32_t decompressedSize,
                              const std::string& shaderName, std::vector<uint8_t>& blob)
{
    blob.clear();
    if (compressed.empty() || decompressedSize == 0) return true;
    // LZ4 expands at most about 255 times, so a larger claim is damage, not data.
    const bool sizeBounded = decompressedSize <= kMaxSubProgramBlobSize &&
                             uint64_t(decompressedSize) <= uint64_t(compressed.size()) * 255 + 16;
    if (sizeBounded && Decompress(compressed, decompressedSize, blob) && EntriesInside(blob)) return true;
    blob.clear();
    blob.shrink_to_fit();
    WarningString("Shader '" + shaderName + "': damaged compiled program data, ignoring it");
    return false;
}

bool GetSubProgramBlobEntry(const std::vector<uint8_t>& blob, uint32_t index, const uint8_t*& data, size_t& size)
{
    data = nullptr;
    size = 0;
    if (blob.size() < 4 || index >= ReadWord(blob.data())) return false;
    const size_t pair = 4 + size_t(index) * 8;
    if (pair + 8 > blob.size()) return false;
    const uint64_t offset = ReadWord(blob.data() + pair);
    const uint64_t length = ReadWord(blob.data() + pair + 4);
    if (offset + length > blob.size()) return false;
    data = blob.data() + offset;
    size = size_t(length);
    return true;
}

std::vector<uint8_t> ComposeSubProgramBlob(const std::vector<std::vector<uint8_t>>& entries)
{
    const size_t headerSize = 4 + entries.size() * 8;
    std::vector<uint8_t> blob(headerSize);
    PutWord(blob, 0, uint32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        PutWord(blob, 4 + i * 8, uint32_t(blob.size()));
        PutWord(blob, 8 + i * 8, uint32_t(entries[i].size()));
        blob.insert(blob.end(), entries[i].begin(), entries[i].end());
    }
    return blob;
}

bool CompressSubProgramBlob(const std::vector<uint8_t>& blob, std::vector<uint8_t>& compressed)
{
    ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemTempAlloc);
    if (compressor == nullptr) return false;
    compressed.resize(compressor->GetMaxCompressedSize(uint32_t(blob.size())));
    uint32_t produced = uint32_t(compressed.size());
    const bool ok = compressor->Compress(blob.data(), uint32_t(blob.size()), compressed.data(), &produced);
    DeleteObjectWithLabel(compressor, kMemTempAlloc);
    compressed.resize(ok ? produced : 0);
    return ok;
}
