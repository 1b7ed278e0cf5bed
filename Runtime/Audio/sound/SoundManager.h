#pragma once
#include <cstdint>

#include "Kits/AudioKit/Types.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Files/StreamedResource.h"

// Owns every kit sound the engine makes and hands them out through handles: shares sounds asked
// for again, follows non-blocking loads, starts the channels asked for meanwhile, and destroys
// sounds nobody holds. Made by the audio manager when the kit starts.
class SoundManager
{
public:
    explicit SoundManager(audiokit::System* system);
    ~SoundManager();

    SoundHandle GetHandle(const StreamedResource& resource, int subSoundIndex, audiokit::AUDIOKIT_MODE mode,
                          uint32_t instanceFlags, SampleClip* clip, bool unique);
    audiokit::AUDIOKIT_RESULT CreateSoundInternal(const char* name, audiokit::AUDIOKIT_MODE mode,
                                                  audiokit::AUDIOKIT_CREATESOUNDEXINFO* info, SoundHandle& handle,
                                                  uint32_t instanceFlags, SampleClip* clip);
    SoundHandle GetHandleFromAudioKitSound(SoundHandle::Instance* instance, uint32_t instanceFlags, SampleClip* clip);
    SoundHandle IntegrateAudioKitSound(SoundHandle::Instance* instance, const StreamedResource& resource,
                                       uint32_t instanceFlags, int subSoundIndex, SoundHandle::LoadState state);
    // The one step that may run on the loading thread: it touches only the new instance and the kit.
    audiokit::AUDIOKIT_RESULT CreateSound(SoundHandle::Instance** instance, const char* name,
                                          audiokit::AUDIOKIT_MODE mode, SampleClip* clip, unsigned int length,
                                          unsigned int fileOffset, audiokit::AUDIOKIT_CREATESOUNDEXINFO* info);

    void Update();
    void UpdateChannels();
    void FlushDisposedSounds();
    void DisposeSound(SoundHandle::Instance* instance);
    void DynamicUnload(SoundHandle::Instance* instance);
    void RegisterModifiedClip(SampleClip* clip);
    void UnloadDynamicClip(SampleClip* clip);
    void OnExitPlayMode();

    // Plays `instance`'s sound on a free kit channel, paused; the result of the kit.
    audiokit::AUDIOKIT_RESULT PlayOnFreeChannel(SoundHandle::Instance& instance, audiokit::Channel** channel);

    List<SoundChannelInstance> m_Channels;
    List<SoundHandle::Instance> m_Loading;
    List<SoundHandle::Instance> m_Live;
    List<SoundHandle::Instance> m_Disposed;
    List<SampleClip> m_ModifiedClips;

private:
    static void OnExitPlayModeStatic();
    // Starts the channels waiting for a ready instance, in request order; true when all of them
    // had been stopped. Retries of a live instance drop channels that fail for good, silently
    // keeping those the kit's streaming defers.
    bool StartPendingChannels(SoundHandle::Instance& instance, bool retry);
    void Destroy(SoundHandle::Instance& instance);
    audiokit::System* KitSystem() const { return m_System; }

    audiokit::System* m_System;
};

// The sound manager while the kit runs, else null (main thread only).
SoundManager* GetSoundManager();
