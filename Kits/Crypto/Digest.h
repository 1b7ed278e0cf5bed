#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Message digests over libcrypto, shaped as the callers use them: a fixed-size digest of a byte
// range. Both answer false only when the library itself fails.
namespace crypto
{
constexpr size_t kMD5Length = 16;
constexpr size_t kSHA1Length = 20;

bool MD5(const void* data, size_t length, uint8_t digest[kMD5Length]);
bool SHA1(const void* data, size_t length, uint8_t digest[kSHA1Length]);

// Lowercase hexadecimal text of a digest.
std::string ToHex(const uint8_t* digest, size_t length);
} // namespace crypto
