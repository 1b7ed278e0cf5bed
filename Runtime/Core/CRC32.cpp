#include "Runtime/Core/CRC32.h"

#include <cstring>

#include <zlib.h>

uint32_t Crc32Init()
{
    return 0xFFFFFFFFu;
}

// zlib inverts the register on entry and on exit; undoing both keeps the running value in the
// raw form that Crc32Init and Crc32Finalize expect.
uint32_t Crc32Update(uint32_t crc, const void* bytes, size_t length)
{
    uLong running = ~crc & 0xFFFFFFFFu;
    const Bytef* p = static_cast<const Bytef*>(bytes);
    while (length > 0)
    {
        const uInt chunk = length > 0x40000000u ? 0x40000000u : uInt(length);
        running = crc32(running, p, chunk);
        p += chunk;
        length -= chunk;
    }
    return ~uint32_t(running);
}

uint32_t Crc32Finalize(uint32_t crc)
{
    return ~crc;
}

uint32_t Crc32OfString(const char* text)
{
    return Crc32Finalize(Crc32Update(Crc32Init(), text, std::strlen(text)));
}
