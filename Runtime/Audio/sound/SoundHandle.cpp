#include "Runtime/Audio/sound/SoundHandle.h"

#include "Kits/AudioKit/Sound.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundMainThread.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"

using namespace audiokit;

namespace
{
const char* const kHandleSource = "Runtime/Audio/sound/SoundManager";
} // namespace

#define HANDLE_KIT_CALL(expression) AUDIOKIT_CHECK_CALL(kHandleSource, expression)

template <>
const char* SoundUserDataGeneric<SoundHandle::Instance>::GetUserDataString()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";
}

// ---- SoundHandle ----

SoundHandle::SoundHandle(Instance* instance)
    : m_Pointer(instance != nullptr ? WeakPtr<Instance>(instance->m_SharedData) : WeakPtr<Instance>())
{
}

SoundHandle::~SoundHandle()
{
    ReleaseReference("SoundHandle::~SoundHandle()");
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    if (other.m_Pointer.Get() == m_Pointer.Get() && !IsNull()) return *this;
    WeakPtr<Instance> kept(other.m_Pointer);
    ReleaseReference("void SoundHandle::operator=(const SoundHandle &)");
    m_Pointer = std::move(kept);
    return *this;
}

void SoundHandle::ReleaseReference(const char* signature)
{
    Instance* instance = m_Pointer.Get();
    // The count is atomic: only what follows for a living sound belongs to the main thread (an
    // empty handle may go anywhere, as a clip that failed to load on the loading thread does).
    m_Pointer.Reset();
    // The instance may now hold the only reference to itself.
    if (instance != nullptr && CheckSoundMainThread(signature)) instance->ReleaseIfNotReferenced();
}

SoundHandle::Instance* SoundHandle::operator->() const
{
    if (!CheckSoundMainThread("SoundHandleAPI *SoundHandle::operator->() const")) return nullptr;
    return Get();
}

void SoundHandle::Release()
{
    ReleaseReference("void SoundHandle::Release()");
}

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    if (!CheckSoundMainThread("SoundChannel SoundHandle::CreateChannel(bool)")) return SoundChannel();
    Instance* instance = Get();
    if (instance == nullptr || instance->m_LoadState == kLoadStateFailed) return SoundChannel();
    return instance->CreateChannel(*this, paused);
}

// ---- SoundHandle::Instance ----

SoundHandle::Instance::Instance()
    : m_Node(this), m_UserData(SoundUserDataGeneric<Instance>::Make(this)), m_StreamPrevious(this), m_StreamNext(this),
      m_SharedData(WeakPtr<Instance>::CreateSharedData(this, kMemAudio))
{
}

SoundHandle::Instance::~Instance()
{
    // Channels dropping their handles below must not dispose this instance again.
    m_Disposed = true;
    while (SoundChannelInstance* channel = m_Channels.front())
    {
        if (channel->IsStopped() || channel->GetAudioKitChannel() == nullptr)
            DeleteObjectWithLabel(channel, kMemAudio);
        else
        {
            channel->Stop();
            // A kit that did not end the voice still leaves it here: it goes now, unheard of.
            if (m_Channels.front() == channel) DeleteObjectWithLabel(channel, kMemAudio);
        }
    }
    if (m_SharedData != nullptr)
    {
        m_SharedData->ClearTarget();
        m_SharedData->Release();
        m_SharedData = nullptr;
    }
    UnlinkStream();
    if (m_FSB != nullptr)
        HANDLE_KIT_CALL(m_FSB->release());
    else if (m_Sound != nullptr)
        HANDLE_KIT_CALL(m_Sound->release());
    m_Node.RemoveFromList();
}

float SoundHandle::Instance::GetLengthMS() const
{
    if (m_LoadState != kLoadStateReady || m_Sound == nullptr) return 0.0f;
    Instance* instance = const_cast<Instance*>(this);
    unsigned int length = 0;
    HANDLE_KIT_CALL(instance->m_Sound->getLength(&length, AUDIOKIT_TIMEUNIT_MS));
    return float(length);
}

void SoundHandle::Instance::LinkStreamAfter(Instance& previous)
{
    UnlinkStream();
    m_StreamPrevious = &previous;
    m_StreamNext = previous.m_StreamNext;
    previous.m_StreamNext->m_StreamPrevious = this;
    previous.m_StreamNext = this;
}

void SoundHandle::Instance::UnlinkStream()
{
    m_StreamPrevious->m_StreamNext = m_StreamNext;
    m_StreamNext->m_StreamPrevious = m_StreamPrevious;
    m_StreamPrevious = m_StreamNext = this;
}

Sound* SoundHandle::Instance::FindSubSound(Sound* sound, int index)
{
    int numSubSounds = 0;
    HANDLE_KIT_CALL(sound->getNumSubSounds (&numSubSounds));
    if (numSubSounds < 1) return nullptr;
    Sound* subSound = nullptr;
    if (sound->getSubSound(index, &subSound) != AUDIOKIT_OK) return nullptr;
    return subSound;
}

void SoundHandle::Instance::UpdateLoadState()
{
    if (!CheckSoundMainThread("void SoundHandle::Instance::UpdateLoadState()")) return;
    // The kit reports a failed open as a failing query with the error state: that is the load's
    // end, not a query to ignore, or the sound would wait in its list for ever.
    const auto openState = [](Sound* sound) {
        AUDIOKIT_OPENSTATE state = AUDIOKIT_OPENSTATE_LOADING;
        if (sound == nullptr) return AUDIOKIT_OPENSTATE_LOADING;
        const AUDIOKIT_RESULT queried = sound->getOpenState(&state, nullptr, nullptr, nullptr);
        return queried == AUDIOKIT_OK || state == AUDIOKIT_OPENSTATE_ERROR ? state : AUDIOKIT_OPENSTATE_LOADING;
    };
    if (m_LoadState == kLoadStateOpeningFile)
    {
        const AUDIOKIT_OPENSTATE state = openState(m_FSB);
        if (state == AUDIOKIT_OPENSTATE_READY)
        {
            if (Sound* subSound = FindSubSound(m_FSB, m_SubSoundIndex))
            {
                m_Sound = subSound;
                m_LoadState = kLoadStateOpeningSubSound;
            }
            else
            {
                m_Sound = m_FSB;
                m_FSB = nullptr;
                m_LoadState = kLoadStateReady;
            }
        }
        else if (state == AUDIOKIT_OPENSTATE_ERROR)
            m_LoadState = kLoadStateFailed;
    }
    else if (m_LoadState == kLoadStateOpeningSubSound)
    {
        const AUDIOKIT_OPENSTATE state = openState(m_Sound);
        if (state == AUDIOKIT_OPENSTATE_READY)
        {
            HANDLE_KIT_CALL(m_Sound->setUserData(&m_UserData));
            m_LoadState = kLoadStateReady;
        }
        else if (state == AUDIOKIT_OPENSTATE_ERROR)
            m_LoadState = kLoadStateFailed;
    }
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    if (!CheckSoundMainThread("void SoundHandle::Instance::ReleaseIfNotReferenced()")) return;
    if (GetReferenceCount() != 1) return;
    if (m_LoadState != kLoadStateReady && m_LoadState != kLoadStateFailed) return;
    if (m_Manager != nullptr) m_Manager->DisposeSound(this);
}

void SoundHandle::Instance::Dispose()
{
    if (!CheckSoundMainThread("void SoundHandle::Instance::Dispose()")) return;
    // Stopping a voice drops its handle; this one keeps the count above 1 meanwhile.
    SoundHandle hold(this);
    m_Channels.ForEach([](SoundChannelInstance& channel) { channel.Stop(); });
    if (m_SharedData != nullptr)
    {
        m_SharedData->ClearTarget();
        m_SharedData->Release();
        m_SharedData = nullptr;
    }
    UnlinkStream();
    if (m_Manager != nullptr) m_Manager->DisposeSound(this);
}

SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    if (!CheckSoundMainThread("SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle &, bool)"))
        return SoundChannel();
    if (m_LoadState == kLoadStateFailed) return SoundChannel();
    if (m_Disposed)
    {
        ErrorString("Error: Trying to play disposed sound!\n");
        return SoundChannel();
    }
    SoundManager* manager = m_Manager;
    if (manager == nullptr) return SoundChannel();
    if ((m_InstanceFlags & kInstancePerChannel) != 0 && !m_Channels.empty())
    {
        // A stream has one read position: a second voice needs a kit sound of its own.
        SoundHandle fresh = manager->GetHandle(m_Resource, m_SubSoundIndex, m_Mode, m_InstanceFlags, m_Clip, true);
        Instance* next = fresh.Get();
        if (next == nullptr) return SoundChannel();
        next->LinkStreamAfter(*this);
        if (next->m_LoadState == kLoadStateFailed)
        {
            next->Dispose();
            return SoundChannel();
        }
        handle = fresh;
        if (next->m_LoadState == kLoadStateReady) return next->StartChannel(handle, paused);
        SoundChannel channel = SoundChannel::Create(handle, paused);
        if (SoundChannelInstance* waiting = channel.Get())
        {
            next->m_PendingStart.push_back(waiting->m_PendingStartNode);
            next->m_Channels.push_back(waiting->m_ChannelNode);
        }
        return channel;
    }
    if (m_LoadState == kLoadStateReady) return StartChannel(handle, paused);
    // Still loading: the manager starts it when the sound is ready.
    SoundChannel channel = SoundChannel::Create(handle, paused);
    if (SoundChannelInstance* waiting = channel.Get())
    {
        m_PendingStart.push_back(waiting->m_PendingStartNode);
        m_Channels.push_back(waiting->m_ChannelNode);
    }
    return channel;
}

SoundChannel SoundHandle::Instance::StartChannel(SoundHandle& handle, bool paused)
{
    Channel* kitChannel = nullptr;
    const AUDIOKIT_RESULT result = m_Manager->PlayOnFreeChannel(*this, &kitChannel);
    const int context = m_Clip != nullptr ? m_Clip->GetInstanceID() : 0;
    if (result == AUDIOKIT_ERR_CHANNEL_ALLOC)
    {
        WarningStringWithInstanceID("Ran out of virtual channels. Sound will not be played.", context);
        return SoundChannel();
    }
    if (result != AUDIOKIT_OK && result != AUDIOKIT_ERR_NOTREADY)
    {
        ErrorStringWithInstanceID(FormatString("Sound could not be played. AudioKit Error: %s", (ErrorString)(result)),
                                  context);
        return SoundChannel();
    }
    SoundChannel channel = SoundChannel::Create(handle, paused);
    SoundChannelInstance* instance = channel.Get();
    if (instance == nullptr) return channel;
    m_Channels.push_back(instance->m_ChannelNode);
    if (result == AUDIOKIT_OK)
        instance->SetAudioKitChannel(kitChannel);
    else
    {
        WarningStringWithInstanceID(
            FormatString("Streaming system overload -- deferring playback. AudioKit Error: %s", (ErrorString)(result)),
            context);
        m_PendingStart.push_back(instance->m_PendingStartNode);
    }
    return channel;
}

#undef HANDLE_KIT_CALL
