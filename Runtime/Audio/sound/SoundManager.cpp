#include "Runtime/Audio/sound/SoundManager.h"

#include <chrono>
#include <thread>

#include "Kits/AudioKit/Sound.h"
#include "Kits/AudioKit/System.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Audio/sound/SoundMainThread.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Memory/MemoryManager.h"

using namespace audiokit;

namespace
{
const char* const kManagerSource = "Runtime/Audio/sound/SoundManager";
// The container hint of a blocking creation; dropped for the second try when the kit answers
// that it does not know the format.
const int kSuggestedSoundType = 8;
} // namespace

#define MANAGER_KIT_CALL(expression) AUDIOKIT_CHECK_CALL(kManagerSource, expression)

SoundManager* GetSoundManager()
{
    MAIN_THREAD_ONLY("SoundManager *GetSoundManager()", nullptr);
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSoundManager() : nullptr;
}

SoundManager::SoundManager(System* system) : m_System(system)
{
    GetGlobalCallbacks().exitPlayMode.Register(&SoundManager::OnExitPlayModeStatic);
}

SoundManager::~SoundManager()
{
    GetGlobalCallbacks().exitPlayMode.Unregister(&SoundManager::OnExitPlayModeStatic);
    System* system = KitSystem();
    while (!m_Loading.empty() && system != nullptr)
    {
        Update();
        system->update();
    }
    m_Live.ForEach([](SoundHandle::Instance& instance) { instance.Dispose(); });
    FlushDisposedSounds();
    m_Live.clear();
    m_Disposed.clear();
    m_Channels.clear();
    m_ModifiedClips.clear();
}

AUDIOKIT_RESULT SoundManager::CreateSound(SoundHandle::Instance** instance, const char* name, AUDIOKIT_MODE mode,
                                          SampleClip* clip, unsigned int length, unsigned int fileOffset,
                                          AUDIOKIT_CREATESOUNDEXINFO* info)
{
    if (instance == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *instance = nullptr;
    System* system = KitSystem();
    if (system == nullptr) return AUDIOKIT_ERR_UNINITIALIZED;
    AUDIOKIT_CREATESOUNDEXINFO own;
    if (info == nullptr)
    {
        own.length = length;
        own.fileOffset = fileOffset;
        if ((mode & AUDIOKIT_NONBLOCKING) == 0) own.suggestedSoundType = kSuggestedSoundType;
        info = &own;
    }
    SoundHandle::Instance* made = NewObjectWithLabel<SoundHandle::Instance>(kMemAudio);
    if (made == nullptr) return AUDIOKIT_ERR_MEMORY;
    made->m_LoadState = (mode & AUDIOKIT_NONBLOCKING) != 0 ? SoundHandle::kLoadStateOpeningFile
                                                            : SoundHandle::kLoadStateOpeningSubSound;
    made->m_Manager = this;
    made->m_Mode = mode;
    made->m_Clip = clip;
    info->userData = &made->m_UserData;
    Sound* sound = nullptr;
    AUDIOKIT_RESULT result = system->createSound(name, mode, info, &sound);
    if (result == AUDIOKIT_ERR_FORMAT && info->suggestedSoundType != 0)
    {
        info->suggestedSoundType = 0;
        result = system->createSound(name, mode, info, &sound);
    }
    if (result != AUDIOKIT_OK)
    {
        // A sound read through its own file callbacks is named by a handle, not a text.
        const char* shown = info->fileUserOpen != nullptr ? "(download)" : name;
        ErrorString(FormatString("Error: Cannot create AudioKit::Sound instance for resource %s, (%s)", shown,
                                 (audiokit::ErrorString)(result)));
        DeleteObjectWithLabel(made, kMemAudio);
        return result;
    }
    made->m_FSB = sound;
    made->m_Sound = nullptr;
    *instance = made;
    return AUDIOKIT_OK;
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subSoundIndex, AUDIOKIT_MODE mode,
                                    uint32_t instanceFlags, SampleClip* clip, bool unique)
{
    MAIN_THREAD_ONLY("SoundHandle SoundManager::GetHandle(const StreamedResource &, int, AUDIOKIT_MODE, UInt32, "
                     "SampleClip *, bool)",
                     SoundHandle());
    if (!unique)
    {
        SoundHandle::Instance* shared = nullptr;
        m_Live.ForEach([&](SoundHandle::Instance& instance) {
            if (shared == nullptr && instance.m_Resource == resource && instance.m_SubSoundIndex == subSoundIndex &&
                instance.m_Mode == mode && (instance.m_InstanceFlags & SoundHandle::kShareable) != 0)
                shared = &instance;
        });
        if (shared != nullptr) return shared->MakeHandle();
    }
    SoundHandle::Instance* instance = nullptr;
    if (CreateSound(&instance, resource.m_Source.c_str(), mode, clip, unsigned(resource.m_Size),
                    unsigned(resource.m_Offset), nullptr) != AUDIOKIT_OK)
        return SoundHandle();
    SoundHandle::LoadState state = SoundHandle::kLoadStateOpeningFile;
    if ((mode & AUDIOKIT_NONBLOCKING) == 0)
    {
        if (Sound* subSound = SoundHandle::Instance::FindSubSound(instance->m_FSB, subSoundIndex))
            instance->m_Sound = subSound;
        else
        {
            instance->m_Sound = instance->m_FSB;
            instance->m_FSB = nullptr;
        }
        state = SoundHandle::kLoadStateReady;
    }
    return IntegrateAudioKitSound(instance, resource, instanceFlags, subSoundIndex, state);
}

SoundHandle SoundManager::IntegrateAudioKitSound(SoundHandle::Instance* instance, const StreamedResource& resource,
                                                 uint32_t instanceFlags, int subSoundIndex,
                                                 SoundHandle::LoadState state)
{
    MAIN_THREAD_ONLY("SoundHandle SoundManager::IntegrateAudioKitSound(SoundHandle::Instance *, const "
                     "StreamedResource &, UInt32, int, SoundHandle::LoadState)",
                     SoundHandle());
    if (instance == nullptr) return SoundHandle();
    instance->m_Manager = this;
    instance->m_InstanceFlags = instanceFlags;
    instance->m_SubSoundIndex = subSoundIndex;
    instance->m_LoadState = state;
    instance->m_Resource = resource;
    (state == SoundHandle::kLoadStateReady ? m_Live : m_Loading).push_back(instance->m_Node);
    Sound* sound = instance->GetKitSound();
    const SampleClip* clip = instance->m_Clip;
    // This encoding starts with 2112 samples of encoder delay: the loop skips them.
    if (sound != nullptr && clip != nullptr && clip->m_CompressionFormat == 7)
    {
        const unsigned int loopStart = 2112;
        const unsigned int loopEnd = (unsigned int)(float(clip->m_Frequency) * clip->m_Length + 2112);
        MANAGER_KIT_CALL(sound->setLoopPoints(loopStart, AUDIOKIT_TIMEUNIT_PCM, loopEnd, AUDIOKIT_TIMEUNIT_PCM));
    }
    return instance->MakeHandle();
}

SoundHandle SoundManager::GetHandleFromAudioKitSound(SoundHandle::Instance* instance, uint32_t instanceFlags,
                                                     SampleClip* clip)
{
    MAIN_THREAD_ONLY("SoundHandle SoundManager::GetHandleFromAudioKitSound(SoundHandle::Instance *, UInt32, "
                     "SampleClip *)",
                     SoundHandle());
    Sound* sound = instance != nullptr ? instance->GetKitSound() : nullptr;
    if (sound == nullptr) return SoundHandle();
    SoundHandle::Instance* playing = nullptr;
    m_Live.ForEach([&](SoundHandle::Instance& live) {
        if (playing == nullptr && live.m_LoadState == SoundHandle::kLoadStateReady && live.m_Sound == sound)
            playing = &live;
    });
    if (playing != nullptr) return playing->MakeHandle();
    instance->m_Sound = sound;
    instance->m_FSB = nullptr;
    instance->m_Clip = clip;
    return IntegrateAudioKitSound(instance, StreamedResource(), instanceFlags, -1, SoundHandle::kLoadStateReady);
}

AUDIOKIT_RESULT SoundManager::CreateSoundInternal(const char* name, AUDIOKIT_MODE mode,
                                                  AUDIOKIT_CREATESOUNDEXINFO* info, SoundHandle& handle,
                                                  uint32_t instanceFlags, SampleClip* clip)
{
    MAIN_THREAD_ONLY("AUDIOKIT_RESULT SoundManager::CreateSoundInternal(const char *, AUDIOKIT_MODE, "
                     "AUDIOKIT_CREATESOUNDEXINFO *, SoundHandle &, UInt32, SampleClip *)",
                     AUDIOKIT_ERR_INTERNAL);
    SoundHandle::Instance* instance = nullptr;
    const AUDIOKIT_RESULT result = CreateSound(&instance, name, mode, clip, 0, 0, info);
    if (result != AUDIOKIT_OK)
    {
        handle = SoundHandle();
        return result;
    }
    instance->m_Sound = instance->m_FSB;
    instance->m_FSB = nullptr;
    handle = IntegrateAudioKitSound(instance, StreamedResource(), instanceFlags, -1, SoundHandle::kLoadStateReady);
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT SoundManager::PlayOnFreeChannel(SoundHandle::Instance& instance, Channel** channel)
{
    System* system = KitSystem();
    if (system == nullptr) return AUDIOKIT_ERR_UNINITIALIZED;
    return system->playSound(instance.m_Sound, nullptr, true, channel);
}

void SoundManager::UpdateChannels()
{
    MAIN_THREAD_ONLY("void SoundManager::UpdateChannels()", );
    m_Channels.ForEach([](SoundChannelInstance& channel) { channel.Update(); });
}

bool SoundManager::StartPendingChannels(SoundHandle::Instance& instance, bool retry)
{
    bool allStopped = true;
    const int context = instance.m_Clip != nullptr ? instance.m_Clip->GetInstanceID() : 0;
    instance.m_PendingStart.ForEach([&](SoundChannelInstance& channel) {
        if (channel.IsStopped())
        {
            channel.m_PendingStartNode.RemoveFromList();
            return;
        }
        allStopped = false;
        Channel* kitChannel = nullptr;
        const AUDIOKIT_RESULT result = PlayOnFreeChannel(instance, &kitChannel);
        if (result == AUDIOKIT_OK)
        {
            channel.SetAudioKitChannel(kitChannel);
            channel.ApplyBufferedParameters();
            channel.UpdateVolume();
            channel.UpdatePauseState();
            channel.m_PendingStartNode.RemoveFromList();
            return;
        }
        if (retry && result == AUDIOKIT_ERR_NOTREADY) return;
        if (result == AUDIOKIT_ERR_CHANNEL_ALLOC)
            WarningStringWithInstanceID("Ran out of virtual channels. Sound will not be played.", context);
        else if (result == AUDIOKIT_ERR_NOTREADY)
            WarningStringWithInstanceID(FormatString("Streaming system overload -- deferring playback. AudioKit "
                                                     "Error: %s",
                                                     (audiokit::ErrorString)(result)),
                                        context);
        else
            ErrorStringWithInstanceID(
                FormatString("Sound could not be played. AudioKit Error: %s", (audiokit::ErrorString)(result)), context);
        // A ready sound's voice that fails for good is given up: it is never heard, and is dropped
        // with its sound.
        if (retry)
        {
            channel.Stop();
            channel.m_PendingStartNode.RemoveFromList();
        }
    });
    return allStopped;
}

void SoundManager::Update()
{
    MAIN_THREAD_ONLY("void SoundManager::Update()", );
    UpdateChannels();
    // Voices the kit deferred on a ready sound are tried again until they start (those of sounds
    // that turn ready below get their first try there).
    m_Live.ForEach([this](SoundHandle::Instance& instance) {
        if (!instance.m_PendingStart.empty()) StartPendingChannels(instance, true);
    });
    m_Loading.ForEach([this](SoundHandle::Instance& instance) {
        instance.UpdateLoadState();
        if (instance.m_LoadState == SoundHandle::kLoadStateFailed)
            instance.Dispose();
        else if (instance.m_LoadState == SoundHandle::kLoadStateReady)
        {
            if (!instance.m_PendingStart.empty() && StartPendingChannels(instance, false))
                instance.Dispose();
            else
                m_Live.push_back(instance.m_Node);
        }
    });
    // A sound disposed while it was loading finishes its load first, whatever its outcome: the
    // kit sound is released only once nothing of the kit works on it.
    m_Disposed.ForEach([this](SoundHandle::Instance& instance) {
        if (instance.m_LoadState == SoundHandle::kLoadStateOpeningFile ||
            instance.m_LoadState == SoundHandle::kLoadStateOpeningSubSound)
            instance.UpdateLoadState();
        if (instance.m_LoadState == SoundHandle::kLoadStateReady || instance.m_LoadState == SoundHandle::kLoadStateFailed)
            Destroy(instance);
    });
}

void SoundManager::Destroy(SoundHandle::Instance& instance)
{
    DeleteObjectWithLabel(&instance, kMemAudio);
}

void SoundManager::FlushDisposedSounds()
{
    MAIN_THREAD_ONLY("void SoundManager::FlushDisposedSounds()", );
    System* system = KitSystem();
    while (!m_Disposed.empty())
    {
        Update();
        // Without a kit nothing still loading could ever finish.
        if (m_Disposed.empty() || system == nullptr) break;
        system->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    MAIN_THREAD_ONLY("void SoundManager::DisposeSound(SoundHandle::Instance *)", );
    if (instance == nullptr || instance->m_Disposed) return;
    m_Disposed.push_back(instance->m_Node);
    instance->m_Disposed = true;
}

void SoundManager::DynamicUnload(SoundHandle::Instance* instance)
{
    MAIN_THREAD_ONLY("void SoundManager::DynamicUnload(SoundHandle::Instance *)", );
    if (instance == nullptr) return;
    // Disposing takes each instance out of the chain; what is left of it follows.
    while (instance->m_StreamNext != instance)
        instance->m_StreamNext->Dispose();
    instance->Dispose();
}

void SoundManager::RegisterModifiedClip(SampleClip* clip)
{
    MAIN_THREAD_ONLY("void SoundManager::RegisterModifiedClip(SampleClip *)", );
    if (clip != nullptr) m_ModifiedClips.push_back(clip->m_ModifiedClipNode);
}

void SoundManager::UnloadDynamicClip(SampleClip* clip)
{
    MAIN_THREAD_ONLY("void SoundManager::UnloadDynamicClip(SampleClip *)", );
    if (clip == nullptr) return;
    if (SoundHandle::Instance* instance = clip->m_Sound.Get()) DynamicUnload(instance);
    clip->m_ModifiedClipNode.RemoveFromList();
}

void SoundManager::OnExitPlayMode()
{
    MAIN_THREAD_ONLY("void SoundManager::OnExitPlayMode()", );
    m_ModifiedClips.ForEach([](SampleClip& clip) {
        if (clip.m_PreloadAudioData || !clip.IsLoadedOnDemand())
            clip.ReloadFromDisk();
        else
            clip.UnloadAudioData();
    });
}

void SoundManager::OnExitPlayModeStatic()
{
    if (SoundManager* manager = GetSoundManager()) manager->OnExitPlayMode();
}

#undef MANAGER_KIT_CALL
