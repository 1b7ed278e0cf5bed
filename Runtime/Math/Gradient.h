#pragma once
#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/TransferQueries.h"

// A precomputed gradient for fast evaluation: the colour at each distinct key time, the times and
// the reciprocals of the spans between them (16.16 fixed point).
struct OptimizedGradient
{
    static constexpr int kMaxTimes = 16;

    uint32_t colors[kMaxTimes] = {};
    uint32_t times[kMaxTimes] = {};
    // reciprocals[k] for k ≥ 1: 16777216 / (times[k] − times[k−1]) + 1; entry 0 is unused.
    uint32_t reciprocals[kMaxTimes] = {};
    uint32_t timeCount = 0;
};

static_assert(sizeof(OptimizedGradient) == 49 * 4, "OptimizedGradient is 49 words");

// A colour ramp over 0 … 1 with up to eight colour keys and eight alpha keys, kept in one fixed
// record. Key i holds colour key i in its r, g, b bytes and alpha key i in its a byte; times are
// 0 … 65535 for 0 … 1 and kept in ascending order.
class Gradient
{
public:
    static constexpr int kMaxKeys = 8;
    static constexpr uint16_t kTimeMax = 65535;

    Gradient();

    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
    uint8_t m_Padding[2] = {0, 0};

    // Restores the invariants after loading: fewer than two keys become a constant ramp of key 0;
    // counts above the eight-key arrays are clamped.
    void ValidateKeyCounts();

    // The colour at a time of 0 … 65535: opaque white, replaced by the colour keys' blend (all four
    // bytes) when there are at least two colour keys, and its alpha by the alpha keys' blend when
    // there are at least two alpha keys.
    ColorRGBA32 Evaluate(uint32_t time) const;

    static void BuildOptimizedTable(const Gradient& gradient, OptimizedGradient& out);

    static const char* GetTypeString() { return "GradientNEW"; }
    static constexpr unsigned kMemberMetaFlags = 1;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3",
                                                        "key4", "key5", "key6", "key7"};
        static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                              "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                              "atime4", "atime5", "atime6", "atime7"};
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_Keys[i], kKeyNames[i], kMemberMetaFlags);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i], kMemberMetaFlags);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i], kMemberMetaFlags);
        transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", kMemberMetaFlags);
        transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", kMemberMetaFlags);
        TransferAlign(transfer);
        // A no-op for a valid gradient, so it is safe after writing as well as after reading.
        ValidateKeyCounts();
    }
};

static_assert(sizeof(Gradient) == 68, "Gradient is a 68-byte record");
