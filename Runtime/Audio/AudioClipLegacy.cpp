#include <cstring>

#include "Kits/AudioKit/Sound.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioClipLegacyData.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Qorvax/ScriptThreadAttachment.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/WebRequest/WWW.h"

using namespace audiokit;

namespace
{
// Made before main and gone after it: the kit's threads may read a queue at any time between.
std::mutex gClipQueueMutex;

const size_t kQueueReserve = 65536;
const char* const kLegacyClipSource = "Runtime/Audio/AudioClip";
// User-opened, looping software 3D voices: a stream, or one sample read whole.
const AUDIOKIT_MODE kScriptStreamMode = 0x4D2;
const AUDIOKIT_MODE kScriptSampleMode = 0x552;
// Movie audio: 16-bit mono at 22050 Hz, of no known length, read block by block from the queue.
// Made a stream: the kit would read a user sample whole at creation, and the queue has no end.
const AUDIOKIT_MODE kMovieMode = 0x2000451 | AUDIOKIT_CREATESTREAM;

// The extension of a URL's last path element, without the query or fragment (so "a.mp3?x=1" is
// MPEG audio rather than an unknown "mp3?x=1").
std::string UrlExtension(const std::string& url)
{
    const std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    return path.substr(dot + 1);
}

void LowerAscii(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
}

void LogNonLegacy(const char* signature)
{
    ErrorString(FormatString("Trying to call %s on non-legacy AudioClip!", signature));
}
} // namespace

std::mutex& AudioClipLegacyData::GetQueueMutex()
{
    return gClipQueueMutex;
}

// The clip of a kit sound whose user data is a sound-handle record, or null.
static AudioClip* ClipOfKitSound(Sound* sound)
{
    void* userData = nullptr;
    if (sound == nullptr || sound->getUserData(&userData) != AUDIOKIT_OK) return nullptr;
    SoundHandle::Instance* instance = SoundUserDataGeneric<SoundHandle::Instance>::OwnerOf(userData);
    return instance != nullptr ? dynamic_cast<AudioClip*>(instance->m_Clip) : nullptr;
}

void AudioClip::EnsureLegacyData()
{
    if (m_LegacyData == nullptr) m_LegacyData = NewObjectWithLabel<AudioClipLegacyData>(kMemAudio);
}

int AudioClip::AudioTypeFromExtension(std::string extension)
{
    LowerAscii(extension);
    if (extension == "it") return AudioClipLegacyData::kTypeIT;
    if (extension == "mod") return AudioClipLegacyData::kTypeMOD;
    if (extension == "mp2" || extension == "mp3") return AudioClipLegacyData::kTypeMPEG;
    if (extension == "ogg") return AudioClipLegacyData::kTypeOggVorbis;
    if (extension == "s3m") return AudioClipLegacyData::kTypeS3M;
    if (extension == "wav") return AudioClipLegacyData::kTypeWAV;
    if (extension == "xm") return AudioClipLegacyData::kTypeXM;
    return AudioClipLegacyData::kTypeUnknown;
}

bool AudioClip::IsSupportedAudioExtension(const std::string& extension)
{
    const int type = AudioTypeFromExtension(extension);
    return type != AudioClipLegacyData::kTypeUnknown && type != AudioClipLegacyData::kTypeOggVorbis;
}

bool AudioClip::IsMovieAudio() const
{
    if (IsAudioDisabled() || m_LegacyData == nullptr) return false;
    return m_LegacyData->movie != 0;
}

bool AudioClip::InitFromWWW(WWW* request, int movie, bool stream, bool passThrough, int audioType)
{
    EnsureLegacyData();
    AudioClipLegacyData& legacy = *m_LegacyData;
    if (request == nullptr)
    {
        legacy.movie = movie;
        if (movie != 0)
        {
            legacy.externalSource = true;
            ReloadSound();
        }
        return true;
    }
    const std::string url = request->GetUrl();
    std::string extension = UrlExtension(url);
    LowerAscii(extension);
    if (audioType == AudioClipLegacyData::kTypeUnknown) audioType = AudioTypeFromExtension(extension);
    legacy.audioType = audioType;
    if (audioType == AudioClipLegacyData::kTypeUnknown)
    {
        ErrorStringWithInstanceID(
            FormatString("Unable to determine the audio type from the URL (%s) . Please specify the type.", url.c_str()),
            GetInstanceID());
        return false;
    }
    if (stream && AudioClipLegacyData::IsTrackerType(audioType))
    {
        ErrorStringWithInstanceID("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully "
                                  "downloaded before they can play.",
                                  GetInstanceID());
        return false;
    }
    if (audioType == AudioClipLegacyData::kTypeOggVorbis)
    {
        ErrorStringWithInstanceID(FormatString("Streaming of '%s' on this platform is not supported", extension.c_str()),
                                  GetInstanceID());
        return false;
    }
    legacy.request = request;
    request->SetAudioClip(this);
    request->Retain();
    legacy.externalSource = true;
    legacy.stream = stream;
    legacy.passThrough = passThrough;
    {
        std::lock_guard<std::mutex> lock(AudioClipLegacyData::GetQueueMutex());
        legacy.queue.reserve(kQueueReserve);
    }
    ReloadSound();
    legacy.movie = 0;
    return true;
}

bool AudioClip::GetQueuedAudioData(void** destination, unsigned int size)
{
    if (m_LegacyData == nullptr)
    {
        LogNonLegacy("bool AudioClip::GetQueuedAudioData(void **, unsigned int)");
        return false;
    }
    if (IsAudioDisabled()) return false;
    std::lock_guard<std::mutex> lock(AudioClipLegacyData::GetQueueMutex());
    auto& queue = m_LegacyData->queue;
    if (queue.size() < size) return false;
    std::memcpy(*destination, queue.data(), size);
    queue.erase(queue.begin(), queue.begin() + size);
    return true;
}

void AudioClip::AppendQueuedAudioData(const void* data, size_t size)
{
    EnsureLegacyData();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> lock(AudioClipLegacyData::GetQueueMutex());
    m_LegacyData->queue.insert(m_LegacyData->queue.end(), bytes, bytes + size);
}

AUDIOKIT_RESULT AudioClip::moviepcmread(Sound* sound, void* data, unsigned int size)
{
    AudioClip* clip = ClipOfKitSound(sound);
    if (clip == nullptr) return AUDIOKIT_ERR_FILE_NOTFOUND;
    if (clip->m_LegacyData == nullptr)
    {
        LogNonLegacy("static AUDIOKIT_RESULT AudioClip::moviepcmread(AUDIOKIT_SOUND *, void *, unsigned int)");
        return AUDIOKIT_ERR_FILE_NOTFOUND;
    }
    return clip->GetQueuedAudioData(&data, size) ? AUDIOKIT_OK : AUDIOKIT_ERR_NOTREADY;
}

AudioClip* AudioClip::CreateScriptFed(const char* name, int sampleCount, int channels, int frequency, bool stream,
                                      ScriptingMethodHandle reader, ScriptingMethodHandle setPosition)
{
    if (sampleCount <= 0 || channels <= 0 || channels > 8 || frequency <= 0)
    {
        ErrorString(FormatString("A script-fed clip needs a positive length, 1 to 8 channels and a frequency (got %d, "
                                 "%d, %d).",
                                 sampleCount, channels, frequency));
        return nullptr;
    }
    AudioClip* clip = NewObjectWithLabel<AudioClip>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(clip);
    clip->Reset();
    clip->SetName(name != nullptr ? name : "");
    clip->EnsureLegacyData();
    AudioClipLegacyData& legacy = *clip->m_LegacyData;
    legacy.scriptFed = true;
    legacy.sampleCount = sampleCount;
    legacy.scriptStream = stream;
    legacy.soundFormat = AUDIOKIT_SOUND_FORMAT_PCMFLOAT;
    legacy.domain = ScriptingGetRootDomain();
    legacy.readerMethod = reader;
    legacy.setPositionMethod = setPosition;
    clip->m_Channels = channels;
    clip->m_Frequency = frequency;
    clip->m_Length = float(sampleCount) / float(frequency);
    clip->ReloadSound();
    return clip;
}

SoundHandle AudioClip::CreateLegacySound()
{
    AudioClipLegacyData& legacy = *m_LegacyData;
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr) return m_Sound;
    if (legacy.scriptFed || (legacy.externalSource && legacy.request == nullptr && legacy.movie != 0))
    {
        AUDIOKIT_CREATESOUNDEXINFO exinfo;
        AUDIOKIT_MODE mode = kMovieMode;
        if (legacy.scriptFed)
        {
            mode = legacy.scriptStream ? kScriptStreamMode : kScriptSampleMode;
            exinfo.length = unsigned(legacy.sampleCount) * unsigned(m_Channels) * 4u;
            exinfo.numChannels = m_Channels;
            exinfo.defaultFrequency = m_Frequency;
            exinfo.format = AUDIOKIT_SOUND_FORMAT(legacy.soundFormat);
            exinfo.suggestedSoundType = legacy.audioType;
            exinfo.pcmReadCallback = &AudioClip::ScriptPCMReadCallback;
            exinfo.pcmSetPosCallback = &AudioClip::ScriptPCMSetPositionCallback;
        }
        else
        {
            exinfo.length = 0xFFFFFFFFu;
            exinfo.decodeBufferSize = 4096;
            exinfo.defaultFrequency = 22050;
            exinfo.format = AUDIOKIT_SOUND_FORMAT_PCM16;
            exinfo.numChannels = 1;
            exinfo.pcmReadCallback = &AudioClip::moviepcmread;
        }
        AUDIOKIT_CHECK_CALL(kLegacyClipSource, GetSoundManager()->CreateSoundInternal (GetName(), mode, &exinfo, m_Sound, 0, this));
        return m_Sound;
    }
    if (!legacy.externalSource || legacy.request == nullptr) return m_Sound;
    // Unless it streams, a download plays once it is whole.
    if (!legacy.stream && legacy.request->GetProgress() != 1.0f) return SoundHandle();
    AudioManager* audio = GetAudioManagerPtr();
    SoundHandle::Instance* instance =
        audio != nullptr ? audio->CreateWWWSound(legacy.request, legacy.audioType, legacy.soundFormat, m_Frequency,
                                                 m_Channels, legacy.stream, legacy.passThrough, this)
                         : nullptr;
    return instance != nullptr ? manager->GetHandleFromAudioKitSound(instance, 0, this) : SoundHandle();
}

AUDIOKIT_RESULT AudioClip::ScriptPCMReadCallback(Sound* sound, void* data, unsigned int size)
{
    AudioClip* clip = ClipOfKitSound(sound);
    if (clip == nullptr) return AUDIOKIT_ERR_FILE_EOF;
    if (clip->m_LegacyData == nullptr)
    {
        LogNonLegacy("static AUDIOKIT_RESULT AudioClip::ScriptPCMReadCallback(AUDIOKIT_SOUND *, void *, unsigned int)");
        return AUDIOKIT_ERR_FILE_EOF;
    }
    AudioManager* audio = GetAudioManagerPtr();
    if (audio == nullptr) return AUDIOKIT_OK;
    ScriptThreadAttachment attachment(clip->m_LegacyData->domain);
    AudioScriptBufferManager& buffers = audio->GetAudioScriptBufferManager();
    std::lock_guard<std::recursive_mutex> lock(buffers.GetPCMLock());
    const size_t count = size / 4;
    ScriptingArrayPtr array = buffers.GetPCMArray(count);
    if (array == nullptr || ScriptingArrayLength(array) != count) return AUDIOKIT_OK;
    ScriptingObjectPtr target = GetOrCreateScriptingWrapper(clip);
    if (target == nullptr) return AUDIOKIT_OK;
    ScriptingInvocation invocation(clip->m_LegacyData->readerMethod);
    invocation.object = target;
    invocation.logContext = clip->GetInstanceID();
    invocation.AddObject(reinterpret_cast<ScriptingObjectPtr>(array));
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    if (exception == nullptr && count > 0)
        std::memcpy(data, ScriptingArrayElementAddress(array, 0, sizeof(float)), count * sizeof(float));
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT AudioClip::ScriptPCMSetPositionCallback(Sound* sound, int /*subSound*/, unsigned int position,
                                                        AUDIOKIT_TIMEUNIT /*unit*/)
{
    AudioClip* clip = ClipOfKitSound(sound);
    if (clip == nullptr) return AUDIOKIT_ERR_FILE_COULDNOTSEEK;
    if (clip->m_LegacyData == nullptr)
    {
        LogNonLegacy("static AUDIOKIT_RESULT AudioClip::ScriptPCMSetPositionCallback(AUDIOKIT_SOUND *, int, unsigned "
                     "int, AUDIOKIT_TIMEUNIT)");
        return AUDIOKIT_ERR_FILE_COULDNOTSEEK;
    }
    ScriptThreadAttachment attachment(clip->m_LegacyData->domain);
    ScriptingObjectPtr target = GetOrCreateScriptingWrapper(clip);
    if (target == nullptr) return AUDIOKIT_OK;
    ScriptingInvocation invocation(clip->m_LegacyData->setPositionMethod);
    invocation.object = target;
    invocation.logContext = clip->GetInstanceID();
    invocation.AddInt(int(position));
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    return AUDIOKIT_OK;
}
