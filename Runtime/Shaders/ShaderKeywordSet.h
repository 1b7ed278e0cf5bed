#pragma once
#include <cstdint>

// A set of shader keyword indices (0 to 127): index i is bit (i % 32) of word (i / 32). Plain
// 16 bytes, so sets are copied, compared and hashed as words.
struct ShaderKeywordSet
{
    enum
    {
        kMaxKeywords = 128,
        kWordCount = 4
    };

    uint32_t words[kWordCount] = {0, 0, 0, 0};

    // Indices outside 0-127 are ignored.
    void Enable(int index)
    {
        if (index >= 0 && index < kMaxKeywords) words[index >> 5] |= 1u << (index & 31);
    }
    void Disable(int index)
    {
        if (index >= 0 && index < kMaxKeywords) words[index >> 5] &= ~(1u << (index & 31));
    }
    bool IsEnabled(int index) const
    {
        return index >= 0 && index < kMaxKeywords && (words[index >> 5] & (1u << (index & 31))) != 0;
    }
    void Reset() { words[0] = words[1] = words[2] = words[3] = 0; }
    bool IsEmpty() const { return (words[0] | words[1] | words[2] | words[3]) == 0; }

    friend bool operator==(const ShaderKeywordSet& a, const ShaderKeywordSet& b)
    {
        return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2] &&
               a.words[3] == b.words[3];
    }
    friend bool operator!=(const ShaderKeywordSet& a, const ShaderKeywordSet& b) { return !(a == b); }
    friend ShaderKeywordSet operator&(const ShaderKeywordSet& a, const ShaderKeywordSet& b)
    {
        ShaderKeywordSet r;
        for (int i = 0; i < kWordCount; ++i) r.words[i] = a.words[i] & b.words[i];
        return r;
    }
    friend ShaderKeywordSet operator|(const ShaderKeywordSet& a, const ShaderKeywordSet& b)
    {
        ShaderKeywordSet r;
        for (int i = 0; i < kWordCount; ++i) r.words[i] = a.words[i] | b.words[i];
        return r;
    }
    ShaderKeywordSet operator~() const
    {
        ShaderKeywordSet r;
        for (int i = 0; i < kWordCount; ++i) r.words[i] = ~words[i];
        return r;
    }
};

// The number of keywords in the set.
inline int KeywordSetCount(const ShaderKeywordSet& set)
{
    int count = 0;
    for (uint32_t v : set.words)
    {
        v = v - ((v >> 1) & 0x55555555u);
        v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
        count += int((((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
    }
    return count;
}
