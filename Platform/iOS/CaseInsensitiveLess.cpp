#include "Platform/iOS/CaseInsensitiveLess.h"

static unsigned char LowerAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool CaseInsensitiveLess(const char* a, const char* b)
{
    const unsigned char* left = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* right = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++left, ++right)
    {
        const unsigned char l = LowerAscii(*left);
        const unsigned char r = LowerAscii(*right);
        if (l != r)
            return l < r; // also covers a proper prefix: its terminating 0 is smaller
        if (l == 0)
            return false;
    }
}
