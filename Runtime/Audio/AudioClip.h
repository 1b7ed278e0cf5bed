#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

struct AudioClipLegacyData;
class WWW;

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

    // Clips fed from a download or from movie audio (AudioClipLegacy.cpp).
    void EnsureLegacyData();
    AudioClipLegacyData* GetLegacyData() const { return m_LegacyData; }
    // `request` null attaches movie audio when `movie` is not 0. Refuses a download whose type is
    // unknown, a streamed tracker module and Ogg Vorbis (logged, the clip as context).
    bool InitFromWWW(WWW* request, int movie, bool stream, bool passThrough, int audioType);
    static int AudioTypeFromExtension(std::string extension);
    static bool IsSupportedAudioExtension(const std::string& extension);
    bool IsMovieAudio() const;
    // Copies `size` bytes from the queue's front to *destination and consumes them, or, when
    // fewer are queued, consumes nothing and answers false.
    bool GetQueuedAudioData(void** destination, unsigned int size);
    // The movie producer's side of the queue.
    void AppendQueuedAudioData(const void* data, size_t size);
    static audiokit::AUDIOKIT_RESULT moviepcmread(audiokit::Sound* sound, void* data, unsigned int size);

    // A clip whose samples `reader` (called with a float array to fill) and `setPosition` (with a
    // sample frame) produce on the kit's threads, both invoked on the clip's managed object. Float
    // samples, `sampleCount` frames long; a stream unless `stream` is false.
    static AudioClip* CreateScriptFed(const char* name, int sampleCount, int channels, int frequency, bool stream,
                                      ScriptingMethodHandle reader, ScriptingMethodHandle setPosition);
    static audiokit::AUDIOKIT_RESULT ScriptPCMReadCallback(audiokit::Sound* sound, void* data, unsigned int size);
    static audiokit::AUDIOKIT_RESULT ScriptPCMSetPositionCallback(audiokit::Sound* sound, int subSound,
                                                                  unsigned int position,
                                                                  audiokit::AUDIOKIT_TIMEUNIT unit);

private:
    SoundHandle CreateLegacySound();
    // A stored length is finite and not negative.
    static bool IsStoredLengthValid(float length);
    // Logs the stored length and leaves the clip without a length or a resource.
    void RefuseStoredLength();

    AudioClipLegacyData* m_LegacyData = nullptr;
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
    // A length that is no length (damaged data) refuses the clip: it keeps no resource to load.
    const bool refused = TransferFunction::IsReading() && !IsStoredLengthValid(m_Length);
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
    if (refused) RefuseStoredLength();
}
