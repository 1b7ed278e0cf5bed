#include "Runtime/Core/Hash128.h"

#include "Runtime/Core/SpookyHash.h"

std::string Hash128ToHexString(const Hash128& hash)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i)
    {
        text[i * 2] = kDigits[hash.hashData.bytes[i] >> 4];
        text[i * 2 + 1] = kDigits[hash.hashData.bytes[i] & 15];
    }
    return text;
}

void SpookyHashAppend(const void* data, size_t length, Hash128& hash)
{
    SpookyHash::Hash128(data, length, &hash.hashData.u64[0], &hash.hashData.u64[1]);
}
