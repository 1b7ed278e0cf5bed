#include "Kits/Crypto/Digest.h"

#include <openssl/evp.h>

namespace crypto
{
namespace
{
bool Digest(const EVP_MD* type, const void* data, size_t length, uint8_t* digest)
{
    unsigned int written = 0;
    return EVP_Digest(data, length, digest, &written, type, nullptr) == 1;
}
} // namespace

bool MD5(const void* data, size_t length, uint8_t digest[kMD5Length])
{
    return Digest(EVP_md5(), data, length, digest);
}

bool SHA1(const void* data, size_t length, uint8_t digest[kSHA1Length])
{
    return Digest(EVP_sha1(), data, length, digest);
}

std::string ToHex(const uint8_t* digest, size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(length * 2, '0');
    for (size_t i = 0; i < length; ++i)
    {
        text[2 * i] = kDigits[digest[i] >> 4];
        text[2 * i + 1] = kDigits[digest[i] & 15];
    }
    return text;
}
} // namespace crypto
