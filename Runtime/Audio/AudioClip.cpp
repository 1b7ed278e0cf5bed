#include "Runtime/Audio/AudioClip.h"

#include <cmath>

#include "Kits/AudioKit/Channel.h"
#include "Runtime/Audio/AudioClipLegacyData.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/WebRequest/WWW.h"

using namespace audiokit;

namespace
{
const char* const kClipSource = "Runtime/Audio/AudioClip";
// Bit 1 of the awake mode: the loading thread's step ran before this one.
const int kAwakeAfterThreadedStep = 2;

uint32_t Tovra_HiWord(uint64_t value)
{
    return uint32_t(value >> 32);
}

uint32_t Tovra_LoWord(uint64_t value)
{
    return uint32_t(value);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

void AudioClip::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(AudioClip, SampleClip, &ProduceHelper<AudioClip>, false);
}

AudioClip::AudioClip(MemoryLabel label) : SampleClip(label)
{
}

AudioClip::~AudioClip()
{
    // Prepared but never handed over (the clip died between the two awake steps): the kit sound
    // is released with the instance.
    if (m_PreparedSound != nullptr) DeleteObjectWithLabel(m_PreparedSound, kMemAudio);
    if (m_LegacyData != nullptr)
    {
        std::lock_guard<std::mutex> lock(AudioClipLegacyData::GetQueueMutex());
        DeleteObjectWithLabel(m_LegacyData, kMemAudio);
    }
}

void AudioClip::CleanupBeforeDestroy()
{
    ReleaseSound();
    if (m_LegacyData != nullptr && m_LegacyData->request != nullptr)
    {
        m_LegacyData->request->SetAudioClip(nullptr);
        m_LegacyData->request->Release();
        m_LegacyData->request = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

void AudioClip::AwakeAfterLoadThreaded()
{
    Super::AwakeAfterLoadThreaded();
    AudioManager* audio = GetAudioManagerPtr();
    if ((audio != nullptr && audio->m_DisableAudio) || !m_PreloadAudioData || m_PreparedSound != nullptr ||
        !HasLoadableResource())
        return;
    // The manager is reached without the main-thread check: making the kit sound is the one step
    // that runs here.
    SoundManager* manager = audio != nullptr ? audio->GetSoundManager() : nullptr;
    if (manager == nullptr) return;
    AUDIOKIT_CHECK_CALL(kClipSource, manager->CreateSound(&m_PreparedSound, m_Resource.m_Source.c_str(), GetSoundMode(), this,
                                                      unsigned(m_Resource.m_Size), unsigned(m_Resource.m_Offset),
                                                      nullptr));
}

void AudioClip::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & kAwakeAfterThreadedStep) == 0)
    {
        ReloadSound();
        return;
    }
    if (m_PreparedSound == nullptr) return;
    SoundHandle::Instance* prepared = m_PreparedSound;
    m_PreparedSound = nullptr;
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
    {
        DeleteObjectWithLabel(prepared, kMemAudio);
        return;
    }
    m_Sound = manager->IntegrateAudioKitSound(prepared, m_Resource, GetInstanceFlags(), m_SubsoundIndex,
                                              SoundHandle::kLoadStateOpeningFile);
}

void AudioClip::ReleaseSound()
{
    AudioManager* audio = GetAudioManagerPtr();
    if (audio != nullptr && audio->m_DisableAudio) return;
    m_Sound.Release();
}

SoundHandle AudioClip::CreateSound()
{
    if (IsAudioDisabled()) return SoundHandle();
    if (m_LegacyData != nullptr && (m_LegacyData->externalSource || m_LegacyData->scriptFed))
        return CreateLegacySound();
    CreateSoundFromResource();
    return m_Sound;
}

bool AudioClip::ReloadSound()
{
    if (IsAudioDisabled()) return false;
    ReleaseSound();
    m_Sound = CreateSound();
    return m_Sound.IsValid();
}

SoundChannel AudioClip::CreateChannel(bool paused, uint64_t startTime)
{
    if (IsAudioDisabled()) return SoundChannel();
    if (!m_Sound.IsValid()) m_Sound = CreateSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    if (startTime != 0 && channel.IsValid())
        AUDIOKIT_CHECK_CALL(kClipSource, channel->setDelay (AUDIOKIT_DELAYTYPE_DSPCLOCK_START, Tovra_HiWord(startTime), Tovra_LoWord(startTime)));
    return channel;
}

float AudioClip::GetLength() const
{
    return m_Length;
}

bool AudioClip::IsStoredLengthValid(float length)
{
    return std::isfinite(length) && length >= 0.0f;
}

void AudioClip::RefuseStoredLength()
{
    ErrorStringWithInstanceID(FormatString("The audio clip '%s' stores the length %g, which is no length: it is not "
                                           "loaded",
                                           GetName(), double(m_Length)),
                              GetInstanceID());
    m_Length = 0.0f;
    m_Resource = StreamedResource();
}
