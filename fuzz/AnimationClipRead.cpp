// Hostile stored forms of the animation clip through every reader: the binary reader, its
// byte-swapped twin, and safe reading under the clip's layout marked as stored versions 1 to 6
// (the older-layout conversions run there). Whatever loads is used as players use it: its range,
// every legacy curve sampled, events walked, and its runtime form walked whole.
#include <cstdlib>

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/MuscleClipWalk.h"
#include "fuzz/StoredObjectFuzz.h"

namespace
{
template <class Curves>
void SampleCurves(const Curves& curves)
{
    for (const auto& record : curves)
        for (float t : {-1.0f, 0.0f, 0.5f, 10.0f})
        {
            volatile auto value = record.curve.EvaluateClamp(t);
            (void)value;
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    return FuzzStoredObject<AnimationClip>(bytes, size, "AnimationClip", 6, [](AnimationClip& clip) {
        volatile float span = clip.GetRange().second;
        (void)span;
        SampleCurves(clip.m_RotationCurves);
        SampleCurves(clip.m_EulerCurves);
        SampleCurves(clip.m_PositionCurves);
        SampleCurves(clip.m_ScaleCurves);
        for (const FloatCurve& record : clip.m_FloatCurves)
            for (float t : {-1.0f, 0.0f, 0.5f, 10.0f})
            {
                volatile float value = record.curve.Evaluate(t);
                (void)value;
            }
        volatile bool human = clip.IsHumanMotion();
        (void)human;
        if (clip.GetMuscleClip() == nullptr)
            std::abort();
        WalkAcceptedMuscleClip(*clip.GetMuscleClip());
    });
}
