// Hostile stored forms of audio sources through the stored-object readers, as current data and as
// data of versions 1 to 3 (the legacy rolloff, the curves over absolute distance); after the
// load's consistency pass every setting is in its range and every curve has keys.
#include <cmath>
#include <cstdlib>

#include "Runtime/Audio/AudioSource.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

namespace
{
bool Within(float value, float low, float high)
{
    return value >= low && value <= high;
}

bool CurveHoldsKeys(const AnimationCurve& curve, float constantHigh)
{
    if (curve.GetKeyCount() == 0) return false;
    for (int i = 0; i < curve.GetKeyCount(); ++i)
        if (!std::isfinite(curve.GetKey(i).time) || !std::isfinite(curve.GetKey(i).value)) return false;
    return curve.GetKeyCount() > 1 || Within(curve.GetKey(0).value, 0.0f, constantHigh);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    return FuzzStoredObject<AudioSource>(
        bytes, size, "AudioSource", 4,
        [](AudioSource& source)
        {
            source.CheckConsistency();
            if (!Within(source.m_Volume, 0.0f, 1.0f) || !Within(source.m_Pitch, -3.0f, 3.0f) ||
                source.Priority < 0 || source.Priority > 256 || !Within(source.DopplerLevel, 0.0f, 5.0f) ||
                !(source.MinDistance >= 0.0f) || std::isinf(source.MinDistance) ||
                !(source.MaxDistance >= source.MinDistance) || std::isnan(source.Pan2D) ||
                source.rolloffMode < 0 || source.rolloffMode > 2)
                std::abort();
            if (!CurveHoldsKeys(source.rolloffCustomCurve, 1.0f) || !CurveHoldsKeys(source.panLevelCustomCurve, 1.0f) ||
                !CurveHoldsKeys(source.spreadCustomCurve, 1.0f) ||
                !CurveHoldsKeys(source.reverbZoneMixCustomCurve, 1.1f))
                std::abort();
        });
}
