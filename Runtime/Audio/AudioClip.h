#pragma once
#include <cstdint>

#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Audio/sound/SoundChannel.h"

// The audio clip asset: a sample clip with its stored settings. Preloaded clips get their kit
// sound on the loading thread, handed to the sound manager when the clip awakes.
class AudioClip : public SampleClip
{
    DECLARE_OBJECT_CLASS(AudioClip, SampleClip, 83, "AudioClip")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit AudioClip(MemoryLabel label);
    ~AudioClip() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void AwakeAfterLoadThreaded() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // A voice of this clip; `startTime` is a DSP clock to start at, 0 for none.
    SoundChannel CreateChannel(bool paused, uint64_t startTime);
    float GetLength() const;
    bool ReloadSound();
    void ReleaseSound();
    SoundHandle CreateSound();

private:
    // Made on the loading thread, not yet the manager's.
    SoundHandle::Instance* m_PreparedSound = nullptr;
};

template <class TransferFunction> void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    int32_t loadType = m_LoadType;
    transfer.Transfer(loadType, "m_LoadType");
    m_LoadType = loadType;
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    int32_t compressionFormat = m_CompressionFormat;
    transfer.Transfer(compressionFormat, "m_CompressionFormat");
    m_CompressionFormat = compressionFormat;
    transfer.Align();
}
