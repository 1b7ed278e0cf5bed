#include "Runtime/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"

namespace
{
// Awake modes after which the last position is where the source stands (no velocity jump).
const int kAwakeModesThatPlaceTheSource = 0xD;

void OnSourceDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<AudioSource*>(receiver)->ApplyFilters();
}

const float kMinDistanceGap = 0.000001f;

// Stored data can hold NaN: it takes the setting's default, anything else its range.
float ClampedOrDefault(float value, float low, float high, float fallback)
{
    if (std::isnan(value)) return fallback;
    return std::min(std::max(value, low), high);
}

// An empty key list gets its default keys; a constant curve keeps its value in range.
void CheckConstantCurve(AnimationCurve& curve, float defaultValue, float high)
{
    curve.DropNonFiniteKeys();
    curve.ResetEvaluationCache();
    if (curve.GetKeyCount() == 0)
        curve.AddKey(Keyframe(0.0f, defaultValue));
    else if (curve.GetKeyCount() == 1)
        curve.GetKey(0).value = std::min(std::max(curve.GetKey(0).value, 0.0f), high);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

void AudioSource::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(AudioSource, AudioBehaviour, &ProduceHelper<AudioSource>, false);
}

AudioSource::AudioSource(MemoryLabel label) : AudioBehaviour(label), m_SourceNode(this), m_ScheduledNode(this)
{
    Reset();
}

void AudioSource::Reset()
{
    Super::Reset();
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    Priority = 128;
    Loop = false;
    Pan2D = 0.0f;
    DopplerLevel = 1.0f;
    MinDistance = 1.0f;
    MaxDistance = 500.0f;
    rolloffMode = kRolloffLogarithmic;
    Mute = false;
    Spatialize = false;
    BypassEffects = false;
    BypassListenerEffects = false;
    BypassReverbZones = false;
    m_PlayOnAwake = true;
    for (AnimationCurve* curve :
         {&rolloffCustomCurve, &panLevelCustomCurve, &spreadCustomCurve, &reverbZoneMixCustomCurve})
        curve->RemoveKeys(0, curve->GetKeyCount());
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = ClampedOrDefault(m_Volume, 0.0f, 1.0f, 1.0f);
    Priority = std::min(std::max(Priority, 0), 256);
    m_Pitch = ClampedOrDefault(m_Pitch, -3.0f, 3.0f, 1.0f);
    DopplerLevel = ClampedOrDefault(DopplerLevel, 0.0f, 5.0f, 1.0f);
    if (std::isnan(Pan2D)) Pan2D = 0.0f;
    MinDistance = ClampedOrDefault(MinDistance, 0.0f, HUGE_VALF, 1.0f);
    const float lowestMax = MinDistance + kMinDistanceGap;
    MaxDistance = ClampedOrDefault(MaxDistance, lowestMax, HUGE_VALF, std::max(500.0f, lowestMax));
    // An infinite minimum leaves no room above it; both fall back to their defaults.
    if (std::isinf(MinDistance))
    {
        MinDistance = 1.0f;
        MaxDistance = 500.0f;
    }
    if (rolloffMode < kRolloffLogarithmic || rolloffMode > kRolloffCustom) rolloffMode = kRolloffLogarithmic;

    rolloffCustomCurve.DropNonFiniteKeys();
    rolloffCustomCurve.ResetEvaluationCache();
    if (rolloffCustomCurve.GetKeyCount() == 0)
    {
        rolloffCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
        rolloffCustomCurve.AddKey(Keyframe(1.0f, 0.0f));
    }
    else if (rolloffCustomCurve.GetKeyCount() == 1)
        rolloffCustomCurve.GetKey(0).value = std::min(std::max(rolloffCustomCurve.GetKey(0).value, 0.0f), 1.0f);
    CheckConstantCurve(panLevelCustomCurve, 0.0f, 1.0f);
    CheckConstantCurve(spreadCustomCurve, 0.0f, 1.0f);
    CheckConstantCurve(reverbZoneMixCustomCurve, 1.0f, 1.1f);

    // A clip that was 2D in older data plays 2D and without reverb-zone send.
    AudioClip* clip = m_FromOlderData ? m_audioClip.Resolve() : nullptr;
    if (clip != nullptr && panLevelCustomCurve.GetKeyCount() == 1 && !clip->m_Legacy3D)
    {
        panLevelCustomCurve.GetKey(0).value = 0.0f;
        reverbZoneMixCustomCurve.GetKey(0).value = 0.0f;
        panLevelCustomCurve.ResetEvaluationCache();
        reverbZoneMixCustomCurve.ResetEvaluationCache();
    }
}

void AudioSource::InitializeClass()
{
    RegisterMessageHandler(kClassID, kDidAddComponent, &OnSourceDidAddComponent, 0);
}

void AudioSource::AwakeAfterLoad(int mode)
{
    if (IsActiveAndEnabled())
    {
        ApplyAll();
        if ((mode & kAwakeModesThatPlaceTheSource) != 0) m_LastPosition = GetWorldPosition();
    }
    Super::AwakeAfterLoad(mode);
}

void AudioSource::AddToManager()
{
    if (m_PlayOnAwake && IsApplicationPlaying()) Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    Stop(true);
    Cleanup();
}

void AudioSource::NormaliseDistanceCurves()
{
    if (!(MaxDistance > 0.0f) || std::isinf(MaxDistance)) return;
    const float scale = 1.0f / MaxDistance;
    rolloffCustomCurve.ScaleTime(scale);
    panLevelCustomCurve.ScaleTime(scale);
    spreadCustomCurve.ScaleTime(scale);
}

void AudioSource::BuildLegacyRolloffCurve(float minVolume, float maxVolume, float rolloffFactor)
{
    const float volume = m_Volume;
    const float distance = MaxDistance;
    auto gain = [&](float t)
    {
        const float denominator = rolloffFactor * (t - 1.0f) + 1.0f;
        float g = denominator > 0.0f ? volume / denominator : volume;
        if (g > maxVolume) g = maxVolume;
        if (g < minVolume) g = minVolume;
        return g;
    };
    rolloffCustomCurve.RemoveKeys(0, rolloffCustomCurve.GetKeyCount());
    rolloffCustomCurve.AddKey(Keyframe(0.0f, gain(0.0f)));
    // The doubling reaches any finite distance in fewer than 140 steps.
    for (float t = 0.1f; t < distance; t *= 2.0f)
    {
        const float dt = t / 10.0f;
        Keyframe key(t, gain(t));
        key.inSlope = (gain(t) - gain(t - dt)) / dt;
        key.outSlope = (gain(t + dt) - gain(t)) / dt;
        rolloffCustomCurve.AddKey(key);
    }
    rolloffCustomCurve.AddKey(Keyframe(distance, gain(distance)));
    if (distance > 0.0f && !std::isinf(distance)) rolloffCustomCurve.ScaleTime(1.0f / distance);
}
