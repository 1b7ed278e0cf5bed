#include "Kits/AVFoundation/CoreMedia.h"

namespace avf
{
double CMTimeGetSeconds(const CMTime& t)
{
    return CMTimeIsValid(t) ? double(t.value) / double(t.timescale) : 0.0;
}

int CMTimeCompare(const CMTime& a, const CMTime& b)
{
    const bool va = CMTimeIsValid(a), vb = CMTimeIsValid(b);
    if (!va || !vb)
        return va == vb ? 0 : (va ? 1 : -1);
    // Cross-multiplied in 128 bits so that no timescale pair overflows.
    const __int128 left = __int128(a.value) * b.timescale;
    const __int128 right = __int128(b.value) * a.timescale;
    return left < right ? -1 : left > right ? 1 : 0;
}
} // namespace avf
