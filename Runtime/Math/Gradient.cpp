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
} // namespace

ColorRGBA32 Gradient::Evaluate(uint32_t time) const
{
    const int colorCount = std::min<int>(m_NumColorKeys, kMaxKeys);
    const int alphaCount = std::min<int>(m_NumAlphaKeys, kMaxKeys);
    ColorRGBA32 color(255, 255, 255, 255);
    int k, f;
    if (colorCount >= 2)
    {
        FindGradientSegment(m_ColorTimes, colorCount, time, k, f);
        color = Lerp8(m_Keys[k], m_Keys[k + 1], f);
    }
    if (alphaCount >= 2)
    {
        FindGradientSegment(m_AlphaTimes, alphaCount, time, k, f);
        color.a = Lerp8(m_Keys[k].a, m_Keys[k + 1].a, f);
    }
    return color;
}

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
        out.colors[i] = g.Evaluate(times[i]).GetWord();

    out.timeCount = uint32_t(n);
    for (int k = 1; k < n; ++k)
    {
        const uint32_t span = times[k] == times[k - 1] ? 1 : times[k] - times[k - 1];
        out.reciprocals[k] = 16777216u / span + 1;
    }
}
