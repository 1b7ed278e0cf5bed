#include "Runtime/Audio/SampleClip.h"

#include <limits>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"

using namespace audiokit;

IMPLEMENT_OBJECT_SERIALIZE(SampleClip)

void SampleClip::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(SampleClip, NamedObject, &ProduceHelper<SampleClip>, false);
}

SampleClip::SampleClip(MemoryLabel label) : NamedObject(label), m_ModifiedClipNode(this)
{
}

SampleClip::~SampleClip()
{
    m_Sound.Release();
}

void SampleClip::CleanupBeforeDestroy()
{
    m_ModifiedClipNode.RemoveFromList();
    Super::CleanupBeforeDestroy();
}

bool SampleClip::IsAudioDisabled()
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->m_DisableAudio;
}

bool SampleClip::HasLoadableResource() const
{
    const std::string& path = m_Resource.m_Source;
    if (path.empty()) return false;
    if (!IsRelativePathInsideRoot(path))
    {
        ErrorStringWithInstanceID(
            FormatString("The audio clip's resource path %s leaves the player's data: it is not loaded", path.c_str()),
            GetInstanceID());
        return false;
    }
    // The kit takes 32-bit ranges; a cut-down offset would read other data.
    const uint64_t limit = std::numeric_limits<uint32_t>::max();
    if (m_Resource.m_Offset > limit || m_Resource.m_Size > limit - m_Resource.m_Offset)
    {
        ErrorStringWithInstanceID(FormatString("The audio clip's data range in %s (offset %llu, size %llu) is too "
                                               "large: it is not loaded",
                                               path.c_str(), (unsigned long long)m_Resource.m_Offset,
                                               (unsigned long long)m_Resource.m_Size),
                                  GetInstanceID());
        return false;
    }
    return true;
}

AUDIOKIT_MODE SampleClip::GetSoundMode() const
{
    const bool hardware = m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8;
    AUDIOKIT_MODE mode = (hardware ? AUDIOKIT_HARDWARE : AUDIOKIT_SOFTWARE) | AUDIOKIT_3D | AUDIOKIT_LOOP_NORMAL;
    if (m_IsTrackerFormat)
    {
        mode |= AUDIOKIT_ACCURATETIME;
        if (m_LoadInBackground)
            WarningStringWithInstanceID(
                "At present background loading of tracked music files is not supported and will therefore block "
                "the system. Consider changing the load type of the AudioClip such that it is loaded when the "
                "scene is initialized.",
                GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= AUDIOKIT_NONBLOCKING;

    int loadType = m_LoadType;
    if (m_Channels < 3)
    {
        // Too short to be worth a stream.
        if (m_Length < 0.5f && loadType == kStreaming) loadType = kCompressedInMemory;
    }
    else if (loadType == kCompressedInMemory && m_CompressionFormat != 0)
        loadType = kStreaming;

    if (loadType == kDecompressOnLoad)
        mode |= AUDIOKIT_CREATESAMPLE;
    else if (loadType == kCompressedInMemory)
        mode |= AUDIOKIT_CREATECOMPRESSEDSAMPLE;
    else if (loadType == kStreaming)
        mode |= AUDIOKIT_CREATESTREAM;
    return mode;
}

uint32_t SampleClip::GetInstanceFlags() const
{
    if ((GetSoundMode() & AUDIOKIT_CREATESTREAM) != 0) return SoundHandle::kInstancePerChannel;
    if (m_IsTrackerFormat && m_LoadType == kCompressedInMemory) return SoundHandle::kInstancePerChannel;
    return 0;
}

int SampleClip::GetLoadState() const
{
    if (IsAudioDisabled()) return SoundHandle::kLoadStateNone;
    const SoundHandle::Instance* instance = m_Sound.Get();
    return instance != nullptr ? instance->GetLoadState() : SoundHandle::kLoadStateNone;
}

void SampleClip::CreateSoundFromResource()
{
    if (IsAudioDisabled() || (!m_PreloadAudioData && !m_LoadedOnDemand) || !HasLoadableResource()) return;
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr) return;
    m_Sound = manager->GetHandle(m_Resource, m_SubsoundIndex, GetSoundMode(), GetInstanceFlags(), this, false);
}

bool SampleClip::LoadDataOnDemand()
{
    if (IsAudioDisabled()) return true;
    if (m_PreloadAudioData || m_LoadedOnDemand) return false;
    m_LoadedOnDemand = true;
    CreateSoundFromResource();
    if (SoundManager* manager = GetSoundManager()) manager->RegisterModifiedClip(this);
    return true;
}

bool SampleClip::UnloadAudioData()
{
    if (IsAudioDisabled()) return true;
    if (m_PreloadAudioData)
    {
        ErrorStringWithInstanceID("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().",
                                  GetInstanceID());
        return false;
    }
    if (!m_LoadedOnDemand) return false;
    const SoundHandle::Instance* instance = m_Sound.Get();
    if (instance != nullptr && instance->GetLoadState() != SoundHandle::kLoadStateReady &&
        instance->GetLoadState() != SoundHandle::kLoadStateFailed)
        WarningStringWithInstanceID(
            "Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, some "
            "scripts may be doing too many dynamic load/unload operations which will negatively affect performance.",
            GetInstanceID());
    m_LoadedOnDemand = false;
    if (SoundManager* manager = GetSoundManager()) manager->UnloadDynamicClip(this);
    return true;
}

void SampleClip::ReloadFromDisk()
{
    m_ModifiedClipNode.RemoveFromList();
    if (PersistentManagerInterface* persistent = GetPersistentManagerInterface()) persistent->ReloadFromDisk(*this);
}
