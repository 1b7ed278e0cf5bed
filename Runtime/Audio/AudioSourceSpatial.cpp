// A source's place in the world: the per-pass 3D update of its channels and its distance attenuation.
#include <algorithm>
#include <cmath>

#include "Kits/AudioKit/Channel.h"
#include "Runtime/Audio/AudioEffectPlugin.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"

using namespace audiokit;

namespace
{
const float kSmallestRolloffDistance = 0.000001f;

// The kit's send level of a reverb-zone mix: -10000 mB silences, up to 1 it is in decibels x 100,
// above 1 it boosts linearly to +1000 mB at 1.1.
int ReverbRoomLevel(float level)
{
    if (level <= 0.0f) return -10000;
    if (level <= 1.0f) return int(2000.0f * std::log10(level));
    return int((level - 1.0f) * 10000.0f);
}

Transform* TransformOf(const Tovra::GameObject* gameObject)
{
    return gameObject != nullptr
               ? static_cast<Transform*>(gameObject->QueryComponentDerivedFrom(Transform::kClassID))
               : nullptr;
}
} // namespace

Vector3f AudioSource::GetWorldPosition() const
{
    Transform* transform = TransformOf(GetGameObjectPtr());
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f AudioSource::PassVelocity(const Vector3f& position) const
{
    if (Tovra::GameObject* gameObject = GetGameObjectPtr())
        if (auto* body = static_cast<Rigidbody*>(gameObject->QueryComponentExactClassID(Rigidbody::kClassID)))
            return body->GetVelocity();
    TimeManager* time = GetTimeManagerPtr();
    return (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
}

float AudioSource::DistanceToListener(const Vector3f& position) const
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioListener* listener = manager != nullptr ? manager->GetActiveAudioListener() : nullptr;
    return listener != nullptr ? Magnitude(position - listener->GetPosition()) : 0.0f;
}

float AudioSource::EvaluateDistanceCurve(const AnimationCurve& curve, float distance) const
{
    if (curve.GetKeyCount() == 1 || MaxDistance <= 0.0f) return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
    return curve.Evaluate(distance / MaxDistance);
}

void AudioSource::Update3DAll()
{
    const Vector3f position = GetWorldPosition();
    const Vector3f velocity = PassVelocity(position);
    ForEachChannel([&](SoundChannelInstance& channel) { Update3D(channel, position, velocity); });
    m_LastPosition = position;
}

void AudioSource::Update3D(SoundChannelInstance& channel, const Vector3f& position, const Vector3f& velocity)
{
    bool playing = false;
    if (Channel* kitChannel = channel.GetAudioKitChannel())
        if (kitChannel->isPlaying(&playing) == AUDIOKIT_ERR_INVALID_HANDLE) return;
    const AUDIOKIT_VECTOR pos{position.x, position.y, position.z};
    const AUDIOKIT_VECTOR vel{velocity.x, velocity.y, velocity.z};
    channel.set3DAttributes(&pos, &vel);
    const float distance = DistanceToListener(position);
    // No low-pass filter component exists in this player, so nothing follows the distance there.

    const float spatialBlendLevel = std::min(std::max(EvaluateDistanceCurve(panLevelCustomCurve, distance), 0.0f), 1.0f);
    const float spreadValue = EvaluateDistanceCurve(spreadCustomCurve, distance);
    const float spread = spreadValue < 0.0f ? 0.0f : spreadValue > 1.0f ? 1.0f : spreadValue;
    const float stereoPan = std::min(std::max(Pan2D, -1.0f), 1.0f);
    if (m_SpatializerDSP != nullptr)
    {
        channel.set3DPanLevel(0.0f);
        channel.set3DSpread(180.0f);
        channel.setPan(0.0f);
    }
    else
    {
        channel.set3DPanLevel(spatialBlendLevel);
        channel.set3DSpread(spread * 360.0f);
        channel.setPan(stereoPan);
    }
    if (m_SpatializerData != nullptr)
    {
        m_SpatializerData->spatialBlend = spatialBlendLevel;
        m_SpatializerData->spread = spread * 360.0f;
        m_SpatializerData->stereoPan = stereoPan;
    }

    const float level = BypassReverbZones
                            ? 0.0f
                            : std::min(std::max(EvaluateDistanceCurve(reverbZoneMixCustomCurve, distance), 0.0f), 1.1f);
    AUDIOKIT_REVERB_CHANNELPROPERTIES props;
    channel.getReverbProperties(&props);
    props.room = ReverbRoomLevel(level);
    channel.setReverbProperties(&props);
    if (m_SpatializerData != nullptr) m_SpatializerData->reverbZoneMix = level;

    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr)
    {
        Matrix4x4f sourceMatrix;
        sourceMatrix.SetIdentity();
        if (Transform* transform = TransformOf(GetGameObjectPtr())) transform->GetLocalToWorldMatrix(sourceMatrix);
        AudioManager* manager = GetAudioManagerPtr();
        AudioListener* listener = manager != nullptr ? manager->GetActiveAudioListener() : nullptr;
        const Matrix4x4f& listenerMatrix = listener != nullptr ? listener->GetWorldToLocalMatrix() : sourceMatrix;
        std::copy(sourceMatrix.m_Data, sourceMatrix.m_Data + 16, m_SpatializerData->sourceMatrix);
        std::copy(listenerMatrix.m_Data, listenerMatrix.m_Data + 16, m_SpatializerData->listenerMatrix);
    }
    SetVolume(m_Volume);
}

float AudioSource::GetRolloffAttenuation(float distance) const
{
    float factor = 1.0f;
    switch (rolloffMode)
    {
    case kRolloffLogarithmic:
    {
        AudioManager* manager = GetAudioManagerPtr();
        const float scale = manager != nullptr ? manager->m_RolloffScale : 1.0f;
        if (scale != 1.0f && distance > MinDistance) distance = MinDistance + scale * (distance - MinDistance);
        factor = MinDistance / std::max(distance, kSmallestRolloffDistance);
        break;
    }
    case kRolloffLinear:
    {
        const float range = MaxDistance - MinDistance;
        if (range > 0.0f) factor = (MaxDistance - distance) / range;
        break;
    }
    case kRolloffCustom:
        if (MaxDistance > 0.0f) factor = rolloffCustomCurve.Evaluate(distance / MaxDistance);
        break;
    default:
        break;
    }
    return std::min(std::max(factor, 0.0f), 1.0f);
}

float AudioSource::GetDistanceAttenuation() const
{
    const float distance = DistanceToListener(GetWorldPosition());
    float factor = GetRolloffAttenuation(distance);
    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr && m_SpatializerState != nullptr &&
        m_SpatializerData->distanceAttenuationCallback != nullptr)
    {
        float result = factor;
        if (m_SpatializerData->distanceAttenuationCallback(m_SpatializerState, distance, factor, &result) == 0)
            factor = result;
    }
    return factor;
}

float AudioSource::SourceRolloffCallback(Channel* channel, float)
{
    void* userData = nullptr;
    if (channel == nullptr || channel->getUserData(&userData) != AUDIOKIT_OK) return 1.0f;
    SoundChannelInstance* instance =
        SoundUserDataGeneric<SoundChannelInstance>::OwnerOf(static_cast<SoundUserData*>(userData));
    AudioSource* source = instance != nullptr ? instance->GetAudioSource() : nullptr;
    return source != nullptr ? source->GetDistanceAttenuation() : 1.0f;
}

int AudioSource::ResolveVelocityUpdateMode()
{
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = GetVelocityUpdateMode(GetGameObject());
    return m_VelocityUpdateMode;
}

void AudioSource::Update()
{
    if (ResolveVelocityUpdateMode() == kVelocityUpdateEveryFrame && IsActiveAndEnabled()) Update3DAll();
}

void AudioSource::FixedUpdate()
{
    if (ResolveVelocityUpdateMode() == kVelocityUpdateFixedStep && IsActiveAndEnabled()) Update3DAll();
}
