#pragma once
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Objects/PPtr.h"

// The mixer group a source's sound goes to. Its class comes with the mixer runtime; until then the
// reference is kept as stored and resolves to nothing.
struct AudioMixerGroup
{
    static constexpr const char* kClassName = "AudioMixerGroup";
};

// The component that plays clips at its game object's position: its settings, their clamps and the
// stored form with the upgrades of older data.
class AudioSource : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour, 82, "AudioSource")
    DECLARE_OBJECT_SERIALIZE()

public:
    enum RolloffMode
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2,
    };

    explicit AudioSource(MemoryLabel label);

    void Reset() override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The rolloff of data written before the curves existed: volume V falling by the rolloff
    // factor over distance, held between the two volume limits, sampled at doubling distances up
    // to MaxDistance and normalised to it.
    void BuildLegacyRolloffCurve(float minVolume, float maxVolume, float rolloffFactor);

    bool IsFromOlderData() const { return m_FromOlderData; }
    ListNode<AudioSource>& GetSourceNode() { return m_SourceNode; }

    AnimationCurve panLevelCustomCurve;
    AnimationCurve reverbZoneMixCustomCurve;
    AnimationCurve spreadCustomCurve;
    AnimationCurve rolloffCustomCurve;
    int Priority;
    float DopplerLevel;
    float MinDistance;
    float MaxDistance;
    float Pan2D;
    float m_Pitch;
    float m_Volume;
    int rolloffMode;
    bool Loop;
    bool Mute;
    bool Spatialize;
    bool BypassEffects;
    bool BypassListenerEffects;
    bool BypassReverbZones;
    PPtr<AudioClip> m_audioClip;
    PPtr<AudioMixerGroup> OutputAudioMixerGroup;
    bool m_PlayOnAwake;

private:
    template <class TransferFunction> void TransferVersion1(TransferFunction& transfer);
    // Version-2 curves ran over absolute distance.
    void NormaliseDistanceCurves();

    ListNode<AudioSource> m_SourceNode;
    bool m_FromOlderData = false;
};

template <class TransferFunction> void AudioSource::TransferVersion1(TransferFunction& transfer)
{
    float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 1.0f;
    transfer.Transfer(m_audioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(minVolume, "m_MinVolume");
    transfer.Transfer(maxVolume, "m_MaxVolume");
    transfer.Transfer(rolloffFactor, "m_RolloffFactor");
    transfer.Transfer(Loop, "Loop");
    BuildLegacyRolloffCurve(minVolume, maxVolume, rolloffFactor);
    rolloffMode = kRolloffCustom;
}

template <class TransferFunction> void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    if constexpr (TransferFunction::IsReading())
    {
        if (!transfer.IsStoredVersion(4)) m_FromOlderData = true;
        if (transfer.IsStoredVersion(1))
        {
            TransferVersion1(transfer);
            return;
        }
    }
    transfer.Transfer(OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_audioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", 0x800);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(Loop, "Loop");
    transfer.Transfer(Mute, "Mute");
    transfer.Transfer(Spatialize, "Spatialize");
    transfer.Align();
    transfer.Transfer(Priority, "Priority");
    transfer.Transfer(DopplerLevel, "DopplerLevel");
    transfer.Transfer(MinDistance, "MinDistance");
    transfer.Transfer(MaxDistance, "MaxDistance");
    transfer.Transfer(Pan2D, "Pan2D");
    transfer.Transfer(rolloffMode, "rolloffMode");
    transfer.Transfer(BypassEffects, "BypassEffects");
    transfer.Transfer(BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(rolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(panLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(spreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(reverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsStoredVersion(2)) NormaliseDistanceCurves();
}
