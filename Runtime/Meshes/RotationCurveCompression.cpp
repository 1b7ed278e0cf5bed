#include "Runtime/Meshes/RotationCurveCompression.h"

#include <cstring>

bool CompressRotationCurve(CompressedAnimationCurve& compressed, const QuaternionAnimationCurve& curve,
                           const char* path)
{
    const int count = curve.GetKeyCount();
    for (int k = 0; k < count; ++k)
        if (curve.GetKey(k).time < 0)
            return false;

    dynamic_array<uint32_t> deltas(kMemTempAlloc);
    dynamic_array<Quaternionf> values(kMemTempAlloc);
    dynamic_array<float> slopes(kMemTempAlloc);
    uint32_t previous = 0;
    bool slopesDiffer = false;
    for (int k = 0; k < count; ++k)
    {
        const QuaternionAnimationCurve::Key& key = curve.GetKey(k);
        const uint32_t hundredths = uint32_t(double(key.time) * 100.0);
        deltas.push_back(hundredths - previous);
        previous = hundredths;
        values.push_back(key.value);
        for (int c = 0; c < 4; ++c)
            slopes.push_back(key.inSlope[c]);
        slopesDiffer |= key.inSlope != key.outSlope;
    }
    if (slopesDiffer)
        for (int k = 0; k < count; ++k)
            for (int c = 0; c < 4; ++c)
                slopes.push_back(curve.GetKey(k).outSlope[c]);

    compressed.m_Path = path;
    compressed.m_Times.PackInts(deltas.data(), uint32_t(deltas.size()));
    compressed.m_Values.PackQuats(values.data(), uint32_t(values.size()));
    compressed.m_Slopes.PackFloats(slopes.data(), 1, 4, uint32_t(slopes.size()), 6, false);
    compressed.m_PreInfinity = curve.GetPreInfinity();
    compressed.m_PostInfinity = curve.GetPostInfinity();
    return true;
}

bool DecompressRotationCurve(const CompressedAnimationCurve& compressed, QuaternionAnimationCurve& curve,
                             EngineString& path)
{
    const uint32_t count = compressed.m_Times.m_NumItems;
    const uint64_t slopeItems = compressed.m_Slopes.m_NumItems;
    if (compressed.m_Values.m_NumItems != count || (slopeItems != 4ull * count && slopeItems != 8ull * count) ||
        !compressed.m_Times.IsDataComplete() || !compressed.m_Slopes.IsDataComplete() ||
        compressed.m_Values.m_Data.size() < uint64_t(count) * 4)
        return false;

    dynamic_array<uint32_t> deltas(count, kMemTempAlloc);
    dynamic_array<Quaternionf> values(count, kMemTempAlloc);
    dynamic_array<float> slopes(size_t(slopeItems), kMemTempAlloc);
    compressed.m_Times.UnpackInts(deltas.data());
    compressed.m_Values.UnpackQuats(values.data());
    compressed.m_Slopes.UnpackFloats(slopes.data(), 1, 4, 0, -1);

    QuaternionAnimationCurve::KeyArray keys(kMemTempAlloc);
    keys.resize(count);
    double time = 0;
    const bool separateOutSlopes = slopeItems == 8ull * count;
    for (uint32_t k = 0; k < count; ++k)
    {
        time += double(deltas[k]);
        keys[k].time = float(time * 0.01);
        keys[k].value = values[k];
        const float* in = &slopes[4 * k];
        const float* out = &slopes[separateOutSlopes ? 4 * (count + k) : 4 * k];
        keys[k].inSlope = Quaternionf(in[0], in[1], in[2], in[3]);
        keys[k].outSlope = Quaternionf(out[0], out[1], out[2], out[3]);
    }
    curve.AssignKeys(keys.begin(), keys.end());
    curve.SetPreInfinity(compressed.m_PreInfinity);
    curve.SetPostInfinity(compressed.m_PostInfinity);
    curve.ResetEvaluationCache();
    path = compressed.m_Path;
    return true;
}
