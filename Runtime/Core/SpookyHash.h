#pragma once
#include <cstddef>
#include <cstdint>

// SpookyHash version 2, 128-bit result. Values computed here are compared with hashes stored in
// game data, so the algorithm must stay bit-exact.
class SpookyHash
{
public:
    // hash1 and hash2 are the seeds on entry and the two halves of the result on return.
    static void Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);
    // The path for messages shorter than kBufferSize bytes.
    static void Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);

    static constexpr size_t kVariableCount = 12;
    static constexpr size_t kBlockSize = kVariableCount * 8;
    static constexpr size_t kBufferSize = 2 * kBlockSize;
    static constexpr uint64_t kConst = 0xdeadbeefdeadbeefULL;
};
