#pragma once
#include <cstddef>
#include <cstdint>

// MurmurHash2A, 32-bit. Shader, keyword and script data hashes are stored with game data, so the
// function must stay bit-exact.
uint32_t MurmurHash2A(const void* data, int length, uint32_t seed);
// MurmurHash2, 32-bit (the length mixed into the seed, not appended).
uint32_t MurmurHash2(const void* data, int length, uint32_t seed);

// MurmurHash64A, 64-bit, with the seed given as its two 32-bit halves.
uint64_t MurmurHash64A(const void* data, int length, uint32_t seedLow, uint32_t seedHigh);
