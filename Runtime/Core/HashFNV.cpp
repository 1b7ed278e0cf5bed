#include "Runtime/Core/HashFNV.h"

uint32_t HashStringFNVMixed(const char* text)
{
    uint32_t h = 0x811c9dc5u;
    for (const signed char* p = reinterpret_cast<const signed char*>(text); *p != 0; ++p)
    {
        // Bytes of 128 and above are sign-extended before the exclusive-or.
        h ^= uint32_t(int32_t(*p));
        h *= 0x01000193u;
    }
    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}
