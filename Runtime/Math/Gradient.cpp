#include "Runtime/Math/Gradient.h"

#include <algorithm>

Gradient::Gradient()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = ColorRGBA32(0u);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_Keys[0] = m_Keys[1] = ColorRGBA32(0xFFFFFFFFu);
    m_ColorTimes[1] = m_AlphaTimes[1] = kTimeMax;
    m_NumColorKeys = m_NumAlphaKeys = 2;
}

void Gradient::ValidateKeyCounts()
{
    if (m_NumColorKeys > kMaxKeys)
        m_NumColorKeys = kMaxKeys;
    if (m_NumAlphaKeys > kMaxKeys)
        m_NumAlphaKeys = kMaxKeys;

    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = kTimeMax;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = kTimeMax;
    }
}

namespace
{
// Index k of the first segment (k, k + 1) that ends at or after t, and the fraction 0 … 256 of t
// inside it; t is clamped to the key range first.
void FindGradientSegment(const uint16_t* times, int count, uint32_t t, int& segment, int& fraction)
{
    t = std::clamp<uint32_t>(t, times[0], times[count - 1]);
    int k = 0;
    while (k < count - 2 && t > times[k + 1])
        ++k;
    const int64_t span = times[k + 1] == times[k] ? 1 : int64_t(times[k + 1]) - times[k];
    const int64_t f = ((int64_t(t) - times[k]) * 65536 / span) / 256;
    // Keys out of order (damaged data) must not push the blend outside its two keys.
    fraction = int(std::clamp<int64_t>(f, 0, 256));
    segment = k;
}

// a + (b − a)·f/256, rounded towards minus infinity.
uint8_t BlendByte(uint8_t a, uint8_t b, int fraction)
{
    const int delta = int(b) - int(a);
    return uint8_t(int(a) + ((delta * fraction) >> 8));
}
} // namespace

void Gradient::BuildOptimizedTable(const Gradient& g, OptimizedGradient& out)
{
    const int colorCount = std::min<int>(g.m_NumColorKeys, kMaxKeys);
    const int alphaCount = std::min<int>(g.m_NumAlphaKeys, kMaxKeys);

    uint32_t* times = out.times;
    int n = 0;
    for (int i = 0; i < colorCount; ++i)
        times[n++] = g.m_ColorTimes[i];
    for (int i = 0; i < alphaCount; ++i)
        times[n++] = g.m_AlphaTimes[i];

    // Remove repeated times: a repeat takes the last time in use and is compared again.
    for (int i = 0; i < n; ++i)
    {
        for (int j = i + 1; j < n;)
        {
            if (times[j] == times[i])
                times[j] = times[--n];
            else
                ++j;
        }
    }
    for (int i = 1; i < n;)
    {
        if (i > 0 && times[i - 1] > times[i])
        {
            std::swap(times[i - 1], times[i]);
            --i;
        }
        else
            ++i;
    }

    for (int i = 0; i < n; ++i)
    {
        const uint32_t t = times[i];
        uint8_t r = 255, gr = 255, b = 255, a = 255;
        if (colorCount >= 2)
        {
            int k, f;
            FindGradientSegment(g.m_ColorTimes, colorCount, t, k, f);
            const ColorRGBA32& from = g.m_Keys[k];
            const ColorRGBA32& to = g.m_Keys[k + 1];
            r = BlendByte(from.r, to.r, f);
            gr = BlendByte(from.g, to.g, f);
            b = BlendByte(from.b, to.b, f);
            a = BlendByte(from.a, to.a, f);
        }
        if (alphaCount >= 2)
        {
            int k, f;
            FindGradientSegment(g.m_AlphaTimes, alphaCount, t, k, f);
            a = BlendByte(g.m_Keys[k].a, g.m_Keys[k + 1].a, f);
        }
        out.colors[i] = ColorRGBA32(r, gr, b, a).GetWord();
    }

    out.timeCount = uint32_t(n);
    for (int k = 1; k < n; ++k)
    {
        const uint32_t span = times[k] == times[k - 1] ? 1 : times[k] - times[k - 1];
        out.reciprocals[k] = 16777216u / span + 1;
    }
}
