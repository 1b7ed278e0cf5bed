#pragma once
#include <cstdint>

#include "Kits/AudioKit/Types.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Files/StreamedResource.h"
#include "Runtime/Objects/NamedObject.h"

// One piece of sound: its settings and where its encoded data lies in a resource file of the
// bundle. The kit sound is held through a handle of the sound manager, made when the clip loads
// (preloaded clips) or on demand.
class SampleClip : public NamedObject
{
    DECLARE_OBJECT_CLASS(SampleClip, NamedObject, 271, "SampleClip")
    DECLARE_OBJECT_SERIALIZE()

public:
    enum LoadType
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreaming = 2,
    };

    explicit SampleClip(MemoryLabel label);
    ~SampleClip() override;

    void CleanupBeforeDestroy() override;

    // The stored form of this class is its name alone; the clip's fields are the audio clip's.
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

    virtual int GetLoadState() const;

    // The kit's creation mode for this clip's settings.
    audiokit::AUDIOKIT_MODE GetSoundMode() const;
    uint32_t GetInstanceFlags() const;

    void CreateSoundFromResource();
    bool LoadDataOnDemand();
    bool UnloadAudioData();
    void ReloadFromDisk();
    bool IsLoadedOnDemand() const { return m_LoadedOnDemand; }

    int32_t m_Frequency = 0;
    int32_t m_Channels = 0;
    int32_t m_BitsPerSample = 0;
    bool m_IsTrackerFormat = false;
    float m_Length = 0.0f;
    int32_t m_LoadType = kDecompressOnLoad;
    SoundHandle m_Sound;
    int32_t m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int32_t m_CompressionFormat = 0;
    ListNode<SampleClip> m_ModifiedClipNode;

protected:
    static bool IsAudioDisabled();
    // Whether the resource can be handed to the kit: a range of a file inside the bundle that the
    // kit's 32-bit offsets reach. Anything else is logged and gives no sound.
    bool HasLoadableResource() const;

    bool m_LoadedOnDemand = false;
};
