#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The compiled programs of a shader travel as one LZ4-compressed blob. Decompressed it holds, all
// little-endian 32-bit: an entry count N, N (offset, size) pairs with offsets from the blob start,
// then the entries' bytes.

// The largest decompressed blob a shader may declare.
constexpr uint32_t kMaxSubProgramBlobSize = 256u << 20;

// Decompresses a stored blob into blob. A blob that is damaged (size out of bounds, short or long
// result, an entry outside it) leaves blob empty, warns naming the shader and returns false.
bool DecompressSubProgramBlob(const std::vector<uint8_t>& compressed, uint32_t decompressedSize,
                              const std::string& shaderName, std::vector<uint8_t>& blob);
// Entry index of a decompressed blob; false (data null, size 0) when there is none.
bool GetSubProgramBlobEntry(const std::vector<uint8_t>& blob, uint32_t index, const uint8_t*& data, size_t& size);
// The decompressed layout of the entries, and that layout compressed (false when LZ4 fails).
std::vector<uint8_t> ComposeSubProgramBlob(const std::vector<std::vector<uint8_t>>& entries);
bool CompressSubProgramBlob(const std::vector<uint8_t>& blob, std::vector<uint8_t>& compressed);
