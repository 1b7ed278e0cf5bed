#pragma once
#include <cstdint>

#include "Kits/AudioKit/Types.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/WeakPtr.h"
#include "Runtime/Files/StreamedResource.h"

class SampleClip;
class SoundChannel;
class SoundChannelInstance;
class SoundManager;

// A weak, counted pointer to a kit sound the sound manager owns. Copies count; when the last
// outside handle of a finished sound goes, the manager disposes the sound, and every handle left
// then yields null.
class SoundHandle
{
public:
    class Instance;

    enum LoadState
    {
        kLoadStateNone = 0,
        kLoadStateOpeningFile = 1,
        kLoadStateOpeningSubSound = 2,
        kLoadStateReady = 3,
        kLoadStateFailed = 4,
    };

    // Instance flags.
    enum : uint32_t
    {
        kShareable = 1u << 0,         // later requests for the same resource may share it
        kInstancePerChannel = 1u << 1, // one kit sound per playing channel (streams)
    };

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other) = default;
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    Instance* operator->() const;
    // The instance without the main-thread check (the sound manager's own bookkeeping).
    Instance* Get() const { return m_Pointer.Get(); }
    bool IsValid() const { return Get() != nullptr; }
    bool IsNull() const { return m_Pointer.Get() == nullptr; }

    SoundChannel CreateChannel(bool paused);
    void Release();

private:
    void ReleaseReference(const char* signature);
    WeakPtr<Instance> m_Pointer;
};

// One kit sound with the resource it came from, its load state and the channels made from it.
class SoundHandle::Instance
{
public:
    Instance();
    ~Instance();

    SoundHandle::LoadState GetLoadState() const { return m_LoadState; }
    // 0 until the sound is ready.
    float GetLengthMS() const;

    void UpdateLoadState();
    void Dispose();
    void ReleaseIfNotReferenced();
    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    SoundHandle MakeHandle() { return SoundHandle(this); }
    int GetReferenceCount() const { return m_SharedData != nullptr ? m_SharedData->GetRefCount() : 0; }

    // Joins `previous`'s stream chain right after it.
    void LinkStreamAfter(Instance& previous);
    void UnlinkStream();
    // The sub-sound a container holds at `index`, or null.
    static audiokit::Sound* FindSubSound(audiokit::Sound* sound, int index);
    // The kit sound behind the instance: the container while a sub-sound is in use.
    audiokit::Sound* GetKitSound() const { return m_FSB != nullptr ? m_FSB : m_Sound; }

    ListNode<Instance> m_Node;
    // The manager that made it (its lists hold the instance).
    SoundManager* m_Manager = nullptr;
    SoundUserData m_UserData;
    int m_SubSoundIndex = -1;
    List<SoundChannelInstance> m_Channels;
    audiokit::Sound* m_FSB = nullptr;
    audiokit::Sound* m_Sound = nullptr;
    SoundHandle::LoadState m_LoadState = kLoadStateNone;
    audiokit::AUDIOKIT_MODE m_Mode = 0;
    SampleClip* m_Clip = nullptr;
    uint32_t m_InstanceFlags = 0;
    StreamedResource m_Resource;
    List<SoundChannelInstance> m_PendingStart;
    Instance* m_StreamPrevious;
    Instance* m_StreamNext;
    bool m_Disposed = false;

private:
    friend class SoundHandle;
    // Plays the ready sound on a free kit channel: step 4 of channel creation.
    SoundChannel StartChannel(SoundHandle& handle, bool paused);
    WeakPtr<Instance>::SharedData* m_SharedData;
};

// The handle's face: the instance itself.
using SoundHandleAPI = SoundHandle::Instance;

template <>
const char* SoundUserDataGeneric<SoundHandle::Instance>::GetUserDataString();
