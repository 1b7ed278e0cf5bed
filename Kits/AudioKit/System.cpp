#include "Kits/AudioKit/System.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "Kits/AudioKit/ChannelGroup.h"
#include "Kits/AudioKit/DSP.h"
#include "Kits/AudioKit/KitMemory.h"
#include "Kits/AudioKit/MixGraph.h"
#include "Kits/AudioKit/Reverb.h"
#include "Kits/AudioKit/Sound.h"
#include "Kits/AudioKit/WavWriter.h"

namespace audiokit
{
namespace
{
int gDebugLevel = 0;

// The most frames a sample's header may size its block for before decoding (24 seconds at
// 44100 Hz, at most 32 MB): longer sounds grow past it, and a damaged header asks no more.
constexpr uint64_t kMaxReservedFrames = uint64_t(1) << 20;

bool Finite(const AUDIOKIT_VECTOR* v)
{
    return v == nullptr || (std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z));
}

void CopyName(const char* text, char* name, int nameLength)
{
    if (name == nullptr || nameLength <= 0) return;
    std::strncpy(name, text, static_cast<size_t>(nameLength) - 1);
    name[nameLength - 1] = '\0';
}
} // namespace

AUDIOKIT_RESULT System_Create(System** system)
{
    if (system == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *system = KitNew<System>();
    return *system != nullptr ? AUDIOKIT_OK : AUDIOKIT_ERR_MEMORY;
}

AUDIOKIT_RESULT Debug_SetLevel(int level)
{
    gDebugLevel = level;
    return AUDIOKIT_OK;
}

System::System()
{
    KitMemoryRetain();
    m_HasHost = HasHostOutput();
    m_HostListed = m_HasHost;
    if (m_HasHost) m_Host = GetHostOutput();
}

System::~System()
{
    close();
    KitMemoryReleaseRef();
}

AUDIOKIT_RESULT System::release()
{
    KitDelete(this);
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::close()
{
    if (m_Stage == Stage::Initialised)
    {
        for (Channel& channel : m_Channels)
            if (channel.Live()) EndChannel(channel);
        StopMixer();
    }
    // Nothing is moved to the master while everything goes.
    m_Master = nullptr;
    while (!m_Reverbs.empty()) DestroyReverb(m_Reverbs.back());
    while (!m_Sounds.empty()) DestroySound(m_Sounds.back());
    while (!m_Groups.empty()) DestroyGroup(m_Groups.back());
    while (!m_Units.empty()) DestroyDSP(m_Units.back());
    m_Channels.clear();
    m_OutputUnit = nullptr;
    m_ReverbUnit = nullptr;
    m_Writer.reset();
    m_Clock = 0;
    m_Stage = Stage::Created;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::setFileSystem(AUDIOKIT_FILE_OPENCALLBACK open, AUDIOKIT_FILE_CLOSECALLBACK close,
                                      AUDIOKIT_FILE_READCALLBACK read, AUDIOKIT_FILE_SEEKCALLBACK seek, void* asyncRead,
                                      void* asyncCancel, int)
{
    // Asynchronous reads are not used: the kit reads on its own threads with the blocking calls.
    if (asyncRead != nullptr || asyncCancel != nullptr) return AUDIOKIT_ERR_UNSUPPORTED;
    const bool all = open != nullptr && close != nullptr && read != nullptr && seek != nullptr;
    const bool none = open == nullptr && close == nullptr && read == nullptr && seek == nullptr;
    if (!all && !none) return AUDIOKIT_ERR_INVALID_PARAM;
    m_Files = {open, close, read, seek};
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::setOutput(AUDIOKIT_OUTPUTTYPE output)
{
    if (m_Stage != Stage::Created) return AUDIOKIT_ERR_INITIALIZED;
    if (output != AUDIOKIT_OUTPUTTYPE_AUTODETECT && output != AUDIOKIT_OUTPUTTYPE_NOSOUND && output != AUDIOKIT_OUTPUTTYPE_WAVWRITER)
        return AUDIOKIT_ERR_UNSUPPORTED;
    m_OutputType = output;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::getOutput(AUDIOKIT_OUTPUTTYPE* output)
{
    if (output == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *output = m_OutputType;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::getNumDrivers(int* count)
{
    if (count == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    // The no-sound output is a driver of its own; otherwise the host's file is the only one.
    *count = m_OutputType == AUDIOKIT_OUTPUTTYPE_NOSOUND || m_HostListed ? 1 : 0;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::getDriverInfo(int id, char* name, int nameLength)
{
    int count = 0;
    getNumDrivers(&count);
    if (id < 0 || id >= count) return AUDIOKIT_ERR_INVALID_PARAM;
    CopyName(m_OutputType == AUDIOKIT_OUTPUTTYPE_NOSOUND ? "no sound" : "file", name, nameLength);
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::getDriverCaps(int id, AUDIOKIT_CAPS* caps, int* minFrequency, int* maxFrequency, AUDIOKIT_SPEAKERMODE* speakerMode)
{
    int count = 0;
    getNumDrivers(&count);
    if (id < 0 || id >= count) return AUDIOKIT_ERR_INVALID_PARAM;
    if (caps != nullptr) *caps = AUDIOKIT_CAPS_OUTPUT_FORMAT_PCMFLOAT;
    if (minFrequency != nullptr) *minFrequency = 8000;
    if (maxFrequency != nullptr) *maxFrequency = 192000;
    if (speakerMode != nullptr) *speakerMode = AUDIOKIT_SPEAKERMODE_STEREO;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::setDriver(int driver)
{
    int count = 0;
    getNumDrivers(&count);
    if (driver < 0 || driver >= count) return AUDIOKIT_ERR_INVALID_PARAM;
    m_Driver = driver;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::getDriver(int* driver)
{
    if (driver == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *driver = m_Driver;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::setSpeakerMode(AUDIOKIT_SPEAKERMODE mode)
{
    if (m_Stage != Stage::Created) return AUDIOKIT_ERR_INITIALIZED;
    // The mixer writes mono or stereo only.
    if (mode != AUDIOKIT_SPEAKERMODE_MONO && mode != AUDIOKIT_SPEAKERMODE_STEREO) return AUDIOKIT_ERR_UNSUPPORTED;
    m_SpeakerMode = mode;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::getSpeakerMode(AUDIOKIT_SPEAKERMODE* mode)
{
    if (mode == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *mode = m_SpeakerMode;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::setDSPBufferSize(unsigned int length, int numBuffers)
{
    if (m_Stage != Stage::Created) return AUDIOKIT_ERR_INITIALIZED;
    if (length < 64 || length > 8192 || numBuffers < 2 || numBuffers > 16) return AUDIOKIT_ERR_INVALID_PARAM;
    m_DSPBufferLength = length;
    m_DSPBufferCount = numBuffers;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::getDSPBufferSize(unsigned int* length, int* numBuffers)
{
    if (length != nullptr) *length = m_DSPBufferLength;
    if (numBuffers != nullptr) *numBuffers = m_DSPBufferCount;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::setSoftwareFormat(int sampleRate, AUDIOKIT_SOUND_FORMAT format, int outputChannels,
                                          int maxInputChannels, AUDIOKIT_DSP_RESAMPLER resampler)
{
    if (m_Stage != Stage::Created) return AUDIOKIT_ERR_INITIALIZED;
    if (sampleRate < 8000 || sampleRate > 192000 || format != AUDIOKIT_SOUND_FORMAT_PCMFLOAT || outputChannels < 0 ||
        outputChannels > 2 || maxInputChannels < 1 || maxInputChannels > 16 ||
        (resampler != AUDIOKIT_DSP_RESAMPLER_LINEAR && resampler != AUDIOKIT_DSP_RESAMPLER_NOINTERP))
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_SampleRate = sampleRate;
    if (outputChannels != 0) m_SpeakerMode = outputChannels == 1 ? AUDIOKIT_SPEAKERMODE_MONO : AUDIOKIT_SPEAKERMODE_STEREO;
    m_MaxInputChannels = maxInputChannels;
    m_Resampler = resampler;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::getSoftwareFormat(int* sampleRate, AUDIOKIT_SOUND_FORMAT* format, int* outputChannels,
                                          int* maxInputChannels, AUDIOKIT_DSP_RESAMPLER* resampler, int* bits)
{
    if (sampleRate != nullptr) *sampleRate = m_SampleRate;
    if (format != nullptr) *format = AUDIOKIT_SOUND_FORMAT_PCMFLOAT;
    if (outputChannels != nullptr) *outputChannels = m_SpeakerMode == AUDIOKIT_SPEAKERMODE_MONO ? 1 : 2;
    if (maxInputChannels != nullptr) *maxInputChannels = m_MaxInputChannels;
    if (resampler != nullptr) *resampler = m_Resampler;
    if (bits != nullptr) *bits = 32;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::setSoftwareChannels(int count)
{
    if (m_Stage != Stage::Created) return AUDIOKIT_ERR_INITIALIZED;
    if (count < 0 || count > 4095) return AUDIOKIT_ERR_INVALID_PARAM;
    m_SoftwareChannels = count;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::getSoftwareChannels(int* count)
{
    if (count == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *count = m_SoftwareChannels;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::setStreamBufferSize(unsigned int size, AUDIOKIT_TIMEUNIT unit)
{
    if (size == 0 || (unit != AUDIOKIT_TIMEUNIT_MS && unit != AUDIOKIT_TIMEUNIT_PCM && unit != AUDIOKIT_TIMEUNIT_PCMBYTES && unit != AUDIOKIT_TIMEUNIT_RAWBYTES))
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_StreamBufferSize = size;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::init(int maxChannels, unsigned int, const void* extraDriverData)
{
    if (m_Stage != Stage::Created) return AUDIOKIT_ERR_INITIALIZED;
    if (maxChannels < 1 || maxChannels > 4095) return AUDIOKIT_ERR_INVALID_PARAM;
    AUDIOKIT_OUTPUTTYPE output = m_OutputType;
    if (output == AUDIOKIT_OUTPUTTYPE_AUTODETECT) output = m_HasHost ? AUDIOKIT_OUTPUTTYPE_WAVWRITER : AUDIOKIT_OUTPUTTYPE_UNKNOWN;
    if (output == AUDIOKIT_OUTPUTTYPE_UNKNOWN || (output == AUDIOKIT_OUTPUTTYPE_WAVWRITER && !m_HasHost))
        return AUDIOKIT_ERR_OUTPUT_NODRIVERS;
    const int outputChannels = m_SpeakerMode == AUDIOKIT_SPEAKERMODE_MONO ? 1 : 2;
    if (output == AUDIOKIT_OUTPUTTYPE_WAVWRITER)
    {
        auto writer = std::make_unique<WavWriter>();
        if (writer->Open(m_Host.wavPath, m_SampleRate, outputChannels) != AUDIOKIT_OK) return AUDIOKIT_ERR_OUTPUT_INIT;
        m_Writer = std::move(writer);
    }
    if (extraDriverData != nullptr) m_Session = *static_cast<const AUDIOKIT_IPHONE_EXTRADRIVERDATA*>(extraDriverData);
    m_OutputType = output;
    m_Channels.assign(static_cast<size_t>(maxChannels), Channel{});
    m_OutputUnit = MakeUnit(static_cast<int>(DSP::Role::Output));
    m_ReverbUnit = MakeUnit(static_cast<int>(DSP::Role::User));
    ChannelGroup* master = nullptr;
    if (m_OutputUnit == nullptr || m_ReverbUnit == nullptr || createChannelGroup("master", &master) != AUDIOKIT_OK)
    {
        close();
        return AUDIOKIT_ERR_MEMORY;
    }
    m_ReverbUnit->m_Type = AUDIOKIT_DSP_TYPE_SFXREVERB;
    std::strcpy(m_ReverbUnit->m_Description.name, "SFX Reverb");
    m_Master = master;
    m_OutputUnit->addInput(m_Master->m_Head, nullptr);
    m_OutputUnit->addInput(m_ReverbUnit, nullptr);
    m_Clock = 0;
    m_Stage = Stage::Initialised;
    m_HostStart = HostNow();
    StartMixer();
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::getSessionData(AUDIOKIT_IPHONE_EXTRADRIVERDATA* data)
{
    if (data == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *data = m_Session;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::setCallback(AUDIOKIT_SYSTEM_CALLBACK callback)
{
    m_SystemCallback = callback;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::set3DRolloffCallback(AUDIOKIT_ROLLOFF_CALLBACK callback)
{
    m_RolloffCallback = callback;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    if (!std::isfinite(dopplerScale) || !std::isfinite(distanceFactor) || !std::isfinite(rolloffScale) || dopplerScale < 0 ||
        distanceFactor <= 0 || rolloffScale < 0)
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_DopplerScale = dopplerScale;
    m_DistanceFactor = distanceFactor;
    m_RolloffScale = rolloffScale;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale)
{
    if (dopplerScale != nullptr) *dopplerScale = m_DopplerScale;
    if (distanceFactor != nullptr) *distanceFactor = m_DistanceFactor;
    if (rolloffScale != nullptr) *rolloffScale = m_RolloffScale;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::set3DListenerAttributes(int listener, const AUDIOKIT_VECTOR* position, const AUDIOKIT_VECTOR* velocity,
                                                const AUDIOKIT_VECTOR* forward, const AUDIOKIT_VECTOR* up)
{
    // One listener: the engine mixes from listener 0 alone.
    if (listener != 0 || !Finite(position) || !Finite(velocity) || !Finite(forward) || !Finite(up)) return AUDIOKIT_ERR_INVALID_PARAM;
    if (position != nullptr) m_ListenerPosition = *position;
    if (velocity != nullptr) m_ListenerVelocity = *velocity;
    if (forward != nullptr) m_ListenerForward = *forward;
    if (up != nullptr) m_ListenerUp = *up;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::get3DListenerAttributes(int listener, AUDIOKIT_VECTOR* position, AUDIOKIT_VECTOR* velocity,
                                                AUDIOKIT_VECTOR* forward, AUDIOKIT_VECTOR* up)
{
    if (listener != 0) return AUDIOKIT_ERR_INVALID_PARAM;
    if (position != nullptr) *position = m_ListenerPosition;
    if (velocity != nullptr) *velocity = m_ListenerVelocity;
    if (forward != nullptr) *forward = m_ListenerForward;
    if (up != nullptr) *up = m_ListenerUp;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::getMasterChannelGroup(ChannelGroup** group)
{
    if (group == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    if (m_Stage != Stage::Initialised) return AUDIOKIT_ERR_UNINITIALIZED;
    *group = m_Master;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::createChannelGroup(const char* name, ChannelGroup** group)
{
    if (group == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    if (m_OutputUnit == nullptr) return AUDIOKIT_ERR_UNINITIALIZED;
    ChannelGroup* made = KitNew<ChannelGroup>(this, name);
    if (made == nullptr) return AUDIOKIT_ERR_MEMORY;
    m_Groups.push_back(made);
    made->m_Target = MakeUnit(static_cast<int>(DSP::Role::GroupTarget));
    made->m_Fader = MakeUnit(static_cast<int>(DSP::Role::GroupFader));
    if (made->m_Target == nullptr || made->m_Fader == nullptr)
    {
        DestroyGroup(made);
        return AUDIOKIT_ERR_MEMORY;
    }
    made->m_Target->m_Group = made;
    made->m_Fader->m_Group = made;
    std::strcpy(made->m_Target->m_Description.name, "ChannelGroup target");
    std::strcpy(made->m_Fader->m_Description.name, "ChannelGroup");
    made->m_Fader->addInput(made->m_Target, nullptr);
    made->m_Head = made->m_Fader;
    *group = made;
    return AUDIOKIT_OK;
}

DSP* System::MakeUnit(int role)
{
    DSP* unit = KitNew<DSP>(this, static_cast<DSP::Role>(role));
    if (unit != nullptr) m_Units.push_back(unit);
    return unit;
}

AUDIOKIT_RESULT System::createSound(const char* nameOrData, AUDIOKIT_MODE mode, const AUDIOKIT_CREATESOUNDEXINFO* info, Sound** sound)
{
    if (sound == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *sound = nullptr;
    if (m_Stage != Stage::Initialised) return AUDIOKIT_ERR_UNINITIALIZED;
    if ((mode & AUDIOKIT_OPENUSER) == 0 && nameOrData == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    if ((mode & (AUDIOKIT_OPENMEMORY | AUDIOKIT_OPENUSER)) != 0 && (info == nullptr || ((mode & AUDIOKIT_OPENMEMORY) != 0 && info->length == 0)))
        return AUDIOKIT_ERR_INVALID_PARAM;
    Sound* made = KitNew<Sound>(this, mode);
    if (made == nullptr) return AUDIOKIT_ERR_MEMORY;
    // The host's record for the sound comes with the request.
    if (info != nullptr) made->m_UserData = info->userData;
    if ((mode & AUDIOKIT_NONBLOCKING) != 0)
    {
        // Opened at the next update; the caller keeps nothing alive meanwhile, so copy the request.
        if ((mode & AUDIOKIT_OPENMEMORY) != 0)
            made->m_PendingMemory.assign(reinterpret_cast<const uint8_t*>(nameOrData), reinterpret_cast<const uint8_t*>(nameOrData) + info->length);
        else if ((mode & AUDIOKIT_OPENUSER) == 0)
            made->m_PendingName = nameOrData;
        if (info != nullptr)
        {
            made->m_PendingInfo = *info;
            made->m_HasPendingInfo = true;
        }
        made->m_OpenState = AUDIOKIT_OPENSTATE_LOADING;
        PublishSound(made);
        *sound = made;
        return AUDIOKIT_OK;
    }
    if ((mode & AUDIOKIT_OPENUSER) != 0 && info->numSubSounds > 0)
    {
        // A container of host-fed sounds, each of the given format; the container plays nothing.
        if (info->numSubSounds > 1024)
        {
            DestroySound(made);
            return AUDIOKIT_ERR_INVALID_PARAM;
        }
        AUDIOKIT_CREATESOUNDEXINFO each = *info;
        each.numSubSounds = 0;
        for (int index = 0; index < info->numSubSounds; ++index)
        {
            Sound* sub = nullptr;
            const AUDIOKIT_RESULT created = createSound(nullptr, mode & ~AUDIOKIT_NONBLOCKING, &each, &sub);
            if (created != AUDIOKIT_OK)
            {
                DestroySound(made);
                return created;
            }
            sub->m_Parent = made;
            sub->m_SubSoundIndex = index;
            made->m_SubSounds.push_back(sub);
        }
        made->m_Channels = info->numChannels;
        made->m_SampleRate = info->defaultFrequency;
        made->m_Format = info->format;
        PublishSound(made);
        *sound = made;
        return AUDIOKIT_OK;
    }
    // Opened before the system lists it: a sound made on the host's loading thread is decoded
    // there while the main thread's update walks the list.
    const AUDIOKIT_RESULT opened = OpenSound(*made, nameOrData, info);
    if (opened != AUDIOKIT_OK)
    {
        DestroySound(made);
        return opened;
    }
    PublishSound(made);
    *sound = made;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::createStream(const char* nameOrData, AUDIOKIT_MODE mode, const AUDIOKIT_CREATESOUNDEXINFO* info, Sound** sound)
{
    return createSound(nameOrData, (mode & ~(AUDIOKIT_CREATESAMPLE | AUDIOKIT_CREATECOMPRESSEDSAMPLE)) | AUDIOKIT_CREATESTREAM, info, sound);
}

AUDIOKIT_RESULT System::OpenSound(Sound& sound, const char* nameOrData, const AUDIOKIT_CREATESOUNDEXINFO* info)
{
    const AUDIOKIT_MODE mode = sound.m_Mode;
    if ((mode & AUDIOKIT_OPENUSER) != 0)
    {
        if (info->numChannels < 1 || info->numChannels > kMaxSoundChannels || info->defaultFrequency < 1 ||
            (info->format != AUDIOKIT_SOUND_FORMAT_PCM16 && info->format != AUDIOKIT_SOUND_FORMAT_PCMFLOAT))
            return AUDIOKIT_ERR_INVALID_PARAM;
        sound.m_User = *info;
        sound.m_Channels = info->numChannels;
        sound.m_SampleRate = info->defaultFrequency;
        sound.m_Format = info->format;
        const unsigned int bytesPerFrame = static_cast<unsigned int>(info->numChannels) * (info->format == AUDIOKIT_SOUND_FORMAT_PCM16 ? 2u : 4u);
        sound.m_LengthFrames = info->length / bytesPerFrame;
        // A sample of the host's data needs its length; a stream may go on for ever.
        if (sound.m_LengthFrames == 0 && (mode & AUDIOKIT_CREATESTREAM) == 0) return AUDIOKIT_ERR_INVALID_PARAM;
        if (sound.m_User.decodeBufferSize == 0) sound.m_User.decodeBufferSize = 400;
        sound.m_UserBytes.resize(static_cast<size_t>(sound.m_User.decodeBufferSize) * bytesPerFrame / sizeof(float) + 1);
    }
    else
    {
        std::unique_ptr<ByteSource> source;
        if ((mode & AUDIOKIT_OPENMEMORY) != 0)
        {
            // A non-blocking sound keeps its own copy of the bytes.
            const uint8_t* bytes = sound.m_PendingMemory.empty() ? reinterpret_cast<const uint8_t*>(nameOrData) : sound.m_PendingMemory.data();
            if ((mode & AUDIOKIT_CREATESTREAM) != 0 && sound.m_PendingMemory.empty())
            {
                sound.m_PendingMemory.assign(bytes, bytes + info->length);
                bytes = sound.m_PendingMemory.data();
            }
            source = MakeMemorySource(bytes, info->length);
        }
        else
        {
            FileCallbacks files = m_Files;
            if (info != nullptr && info->fileUserOpen != nullptr)
            {
                if (info->fileUserClose == nullptr || info->fileUserRead == nullptr || info->fileUserSeek == nullptr)
                    return AUDIOKIT_ERR_INVALID_PARAM;
                files = {info->fileUserOpen, info->fileUserClose, info->fileUserRead, info->fileUserSeek};
            }
            const AUDIOKIT_RESULT opened =
                OpenFileSource(files, nameOrData, info != nullptr ? info->fileOffset : 0, info != nullptr ? info->length : 0, source);
            if (opened != AUDIOKIT_OK) return opened;
        }
        RawFormat raw;
        if ((mode & AUDIOKIT_OPENRAW) != 0)
        {
            if (info == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
            raw = {info->numChannels, info->defaultFrequency, info->format};
        }
        std::unique_ptr<Decoder> decoder;
        const AUDIOKIT_RESULT decoded = OpenDecoder(std::move(source), (mode & AUDIOKIT_OPENRAW) != 0 ? &raw : nullptr, decoder);
        if (decoded != AUDIOKIT_OK) return decoded;
        sound.m_Channels = decoder->Channels();
        sound.m_SampleRate = decoder->SampleRate();
        sound.m_Format = decoder->SourceFormat();
        sound.m_LengthFrames = decoder->LengthFrames();
        sound.m_Decoder = std::move(decoder);
    }
    if (sound.m_Channels > m_MaxInputChannels) return AUDIOKIT_ERR_FORMAT;
    if ((mode & AUDIOKIT_CREATESTREAM) == 0)
    {
        // A sample is decoded whole now; damaged data fails the creation rather than a later mix.
        uint64_t frames = 0;
        KitFloats<AUDIOKIT_MEMORY_SAMPLEDATA> samples;
        const uint64_t chunk = 4096;
        // The header's length sizes the frames at once: grown chunk by chunk, the block was copied
        // and fresh memory touched at every doubling (a fifth of a Vorbis decode's time). Only a
        // hint: a damaged header's length is capped, a refused block is grown as before, and what
        // the decode leaves unused is given back below.
        if (sound.m_Decoder != nullptr && sound.m_LengthFrames > 0)
        {
            try
            {
                samples.reserve(static_cast<size_t>((std::min(sound.m_LengthFrames, kMaxReservedFrames) + chunk) *
                                                    static_cast<uint64_t>(sound.m_Channels)));
            }
            catch (const std::bad_alloc&)
            {
            }
        }
        for (;;)
        {
            if (sound.m_LengthFrames != 0 && frames >= sound.m_LengthFrames && sound.m_Decoder == nullptr) break;
            try
            {
                samples.resize(static_cast<size_t>((frames + chunk) * static_cast<uint64_t>(sound.m_Channels)));
            }
            catch (const std::bad_alloc&)
            {
                return AUDIOKIT_ERR_MEMORY;
            }
            sound.m_WindowFrames = 0;
            uint64_t got = 0;
            AUDIOKIT_RESULT read = AUDIOKIT_OK;
            if (sound.m_Decoder != nullptr)
                read = sound.m_Decoder->Read(samples.data() + frames * static_cast<uint64_t>(sound.m_Channels), chunk, &got);
            else
            {
                sound.m_DecoderFrame = frames;
                if (!sound.FillWindow(frames)) return AUDIOKIT_ERR_FILE_BAD;
                got = std::min<uint64_t>({sound.m_WindowFrames, chunk, sound.m_LengthFrames - frames});
                std::copy_n(sound.m_Window.data(), got * static_cast<uint64_t>(sound.m_Channels),
                            samples.data() + frames * static_cast<uint64_t>(sound.m_Channels));
            }
            if (read != AUDIOKIT_OK) return read;
            frames += got;
            // A decoder ends with a short read; the host's callbacks end at the length it gave.
            if (got == 0 || (sound.m_Decoder != nullptr ? got < chunk : frames >= sound.m_LengthFrames)) break;
        }
        if (frames == 0) return AUDIOKIT_ERR_FILE_BAD;
        samples.resize(static_cast<size_t>(frames * static_cast<uint64_t>(sound.m_Channels)));
        // A header that promised more frames than came leaves its block to the sample no longer.
        if (samples.capacity() - samples.size() > static_cast<size_t>(chunk) * static_cast<size_t>(sound.m_Channels))
        {
            try
            {
                samples.shrink_to_fit();
            }
            catch (const std::bad_alloc&)
            {
            }
        }
        sound.m_Samples = std::move(samples);
        sound.m_LengthFrames = frames;
        sound.m_Decoder.reset();
        sound.m_User.pcmReadCallback = nullptr;
        sound.m_WindowFrames = 0;
    }
    else if (sound.m_LengthFrames == 0 && sound.m_User.pcmReadCallback == nullptr)
        return AUDIOKIT_ERR_FILE_BAD;
    if (sound.m_LengthFrames > 0xFFFFFFFFu) return AUDIOKIT_ERR_FORMAT;
    sound.m_LoopStart = 0;
    sound.m_LoopEnd = sound.m_LengthFrames > 0 ? static_cast<uint32_t>(sound.m_LengthFrames - 1) : 0;
    sound.m_DefaultFrequency = static_cast<float>(sound.m_SampleRate);
    sound.m_OpenState = AUDIOKIT_OPENSTATE_READY;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::playSound(Sound* sound, ChannelGroup* group, bool paused, Channel** channel)
{
    if (channel != nullptr) *channel = nullptr;
    if (m_Stage != Stage::Initialised) return AUDIOKIT_ERR_UNINITIALIZED;
    if (!OwnsSound(sound) || (group != nullptr && !OwnsGroup(group))) return AUDIOKIT_ERR_INVALID_HANDLE;
    if (sound->m_OpenState == AUDIOKIT_OPENSTATE_LOADING) return AUDIOKIT_ERR_NOTREADY;
    if (sound->m_OpenState == AUDIOKIT_OPENSTATE_ERROR) return sound->m_OpenResult;
    if (!sound->m_SubSounds.empty()) return AUDIOKIT_ERR_FORMAT;
    // A stream has one read position: a second play takes it over.
    if (sound->IsStream())
        for (Channel& other : m_Channels)
            if (other.m_Sound == sound) EndChannel(other);
    Channel* slot = nullptr;
    for (size_t n = 0; n < m_Channels.size() && slot == nullptr; ++n)
    {
        Channel& candidate = m_Channels[(m_NextSlot + n) % m_Channels.size()];
        if (!candidate.Live()) slot = &candidate;
    }
    if (slot == nullptr) return AUDIOKIT_ERR_CHANNEL_ALLOC;
    // Slots are handed out in turn, so a stale handle stays invalid for as long as possible.
    m_NextSlot = static_cast<size_t>(slot - m_Channels.data() + 1) % m_Channels.size();
    *slot = Channel{};
    slot->m_System = this;
    slot->m_Sound = sound;
    ++m_LiveChannels;
    slot->m_Group = group != nullptr ? group : m_Master;
    slot->m_StartOrder = m_NextStartOrder++;
    slot->m_Frequency = sound->m_DefaultFrequency;
    slot->m_Priority = sound->m_DefaultPriority;
    slot->m_Paused = paused;
    slot->m_Mode = sound->m_Mode;
    slot->m_Group->m_Channels.push_back(slot);
    if (sound->IsStream()) sound->m_WindowFrames = 0;
    ++sound->m_PlayingChannels;
    if (channel != nullptr) *channel = slot;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::getChannelsPlaying(int* count)
{
    if (count == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *count = static_cast<int>(std::count_if(m_Channels.begin(), m_Channels.end(), [](const Channel& c) { return c.Live(); }));
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::createDSP(const AUDIOKIT_DSP_DESCRIPTION* description, DSP** dsp)
{
    if (description == nullptr || dsp == nullptr || description->numParameters < 0 ||
        (description->numParameters > 0 && description->paramDesc == nullptr))
        return AUDIOKIT_ERR_INVALID_PARAM;
    if (m_Stage != Stage::Initialised) return AUDIOKIT_ERR_UNINITIALIZED;
    DSP* unit = MakeUnit(static_cast<int>(DSP::Role::User));
    if (unit == nullptr) return AUDIOKIT_ERR_MEMORY;
    unit->m_Description = *description;
    unit->m_Description.name[sizeof unit->m_Description.name - 1] = '\0';
    unit->m_UserData = description->userData;
    for (int n = 0; n < description->numParameters; ++n) unit->m_Parameters.push_back(description->paramDesc[n].defaultValue);
    unit->m_State = {unit, nullptr};
    if (description->create != nullptr)
    {
        const AUDIOKIT_RESULT created = description->create(&unit->m_State);
        if (created != AUDIOKIT_OK)
        {
            // Not created: no release callback either.
            unit->m_Description.release = nullptr;
            DestroyDSP(unit);
            return created;
        }
    }
    *dsp = unit;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::createDSPByType(int type, DSP** dsp)
{
    static const char* const kNames[] = {"", "Mixer", "Lowpass", "Highpass", "Echo", "Distortion", "SFX Reverb"};
    static const std::vector<float> kDefaults[] = {{}, {}, {5000.0f}, {5000.0f}, {500.0f, 0.5f, 1.0f, 1.0f}, {0.5f}, {}};
    if (dsp == nullptr || type < AUDIOKIT_DSP_TYPE_MIXER || type > AUDIOKIT_DSP_TYPE_SFXREVERB) return AUDIOKIT_ERR_INVALID_PARAM;
    if (m_Stage != Stage::Initialised) return AUDIOKIT_ERR_UNINITIALIZED;
    DSP* unit = MakeUnit(static_cast<int>(DSP::Role::User));
    if (unit == nullptr) return AUDIOKIT_ERR_MEMORY;
    unit->m_Type = static_cast<AUDIOKIT_DSP_TYPE>(type);
    std::strcpy(unit->m_Description.name, kNames[type]);
    unit->m_Parameters = kDefaults[type];
    unit->m_State = {unit, nullptr};
    *dsp = unit;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::createReverb(Reverb** reverb)
{
    if (reverb == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    if (m_Stage != Stage::Initialised) return AUDIOKIT_ERR_UNINITIALIZED;
    Reverb* made = KitNew<Reverb>(this);
    if (made == nullptr) return AUDIOKIT_ERR_MEMORY;
    m_Reverbs.push_back(made);
    *reverb = made;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::getDSPClock(unsigned int* high, unsigned int* low)
{
    if (high != nullptr) *high = static_cast<unsigned int>(m_Clock >> 32);
    if (low != nullptr) *low = static_cast<unsigned int>(m_Clock);
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::setUserData(void* userData)
{
    m_UserData = userData;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT System::getUserData(void** userData)
{
    if (userData == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *userData = m_UserData;
    return AUDIOKIT_OK;
}

double System::HostNow() const
{
    if (m_HasHost && m_Host.clock) return m_Host.clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

AUDIOKIT_RESULT System::update()
{
    if (m_Stage != Stage::Initialised) return AUDIOKIT_ERR_UNINITIALIZED;
    // The host taking its file output away (or offering one) changes the driver list. The output
    // in use keeps running: only the host's reaction to the change may replace it.
    if (HasHostOutput() != m_HostListed)
    {
        m_HostListed = !m_HostListed;
        if (m_SystemCallback != nullptr) m_SystemCallback(this, AUDIOKIT_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr);
    }
    for (Sound* sound : ListedSounds())
        if (sound->m_OpenState == AUDIOKIT_OPENSTATE_LOADING)
        {
            const AUDIOKIT_CREATESOUNDEXINFO* info = sound->m_HasPendingInfo ? &sound->m_PendingInfo : nullptr;
            const char* source = !sound->m_PendingMemory.empty() ? reinterpret_cast<const char*>(sound->m_PendingMemory.data()) : sound->m_PendingName.c_str();
            sound->m_OpenResult = OpenSound(*sound, source, info);
            if (sound->m_OpenResult != AUDIOKIT_OK) sound->m_OpenState = AUDIOKIT_OPENSTATE_ERROR;
        }
    // The rolloff callback runs here, on the caller's thread; the mix uses its gains. With no
    // channel playing, the slots (hundreds of them) are not walked at all.
    if (m_LiveChannels != 0)
        for (Channel& channel : m_Channels)
            if (channel.Live() && m_RolloffCallback != nullptr && (channel.m_Mode & AUDIOKIT_3D) != 0)
                channel.m_RolloffGain = m_RolloffCallback(&channel, MixGraph::ListenerDistance(*this, channel));
    const double elapsed = std::max(0.0, HostNow() - m_HostStart);
    // A hair of slack so that a clock of exactly n / rate seconds reaches frame n.
    const uint64_t reached = static_cast<uint64_t>(std::floor(elapsed * m_SampleRate + 1e-6));
    // Only whole DSP blocks are mixed: the hand-over to the mixing thread (two wake-ups) then
    // comes once a block, not at every frame, and every DSP callback sees a full block.
    const uint64_t target = reached - reached % m_DSPBufferLength;
    if (target > m_Clock) MixTo(target);
    if (m_LiveChannels != 0)
        for (Channel& channel : m_Channels)
            if (channel.Live() && channel.m_Ended) EndChannel(channel);
    return AUDIOKIT_OK;
}

void System::EndChannel(Channel& channel)
{
    // The callback may still ask the channel for its user data, so the slot is freed after it.
    if (channel.m_Callback != nullptr) channel.m_Callback(&channel, AUDIOKIT_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
    if (!channel.Live()) return; // the callback stopped it itself
    RemoveChannelFromGroup(channel);
    --channel.m_Sound->m_PlayingChannels;
    channel.m_Sound = nullptr;
    --m_LiveChannels;
    channel.m_Callback = nullptr;
    channel.m_UserData = nullptr;
}

void System::RemoveChannelFromGroup(Channel& channel)
{
    if (channel.m_Group == nullptr) return;
    auto& list = channel.m_Group->m_Channels;
    list.erase(std::remove(list.begin(), list.end(), &channel), list.end());
    channel.m_Group = nullptr;
}

bool System::OwnsSound(const Sound* sound) const
{
    std::lock_guard<std::mutex> lock(m_SoundsLock);
    return sound != nullptr && std::find(m_Sounds.begin(), m_Sounds.end(), sound) != m_Sounds.end();
}

AUDIOKIT_RESULT System::setChannelCallLog(std::vector<ChannelCall>* log)
{
    m_ChannelCallLog = log;
    return AUDIOKIT_OK;
}

void System::PublishSound(Sound* sound)
{
    std::lock_guard<std::mutex> lock(m_SoundsLock);
    m_Sounds.push_back(sound);
}

std::vector<Sound*> System::ListedSounds() const
{
    std::lock_guard<std::mutex> lock(m_SoundsLock);
    return m_Sounds;
}

bool System::OwnsGroup(const ChannelGroup* group) const
{
    return group != nullptr && std::find(m_Groups.begin(), m_Groups.end(), group) != m_Groups.end();
}

bool System::OwnsDSP(const DSP* dsp) const
{
    return dsp != nullptr && std::find(m_Units.begin(), m_Units.end(), dsp) != m_Units.end();
}

void System::DestroySound(Sound* sound)
{
    for (Channel& channel : m_Channels)
        if (channel.m_Sound == sound) EndChannel(channel);
    for (Sound* sub : std::vector<Sound*>(sound->m_SubSounds)) DestroySound(sub);
    if (sound->m_Parent != nullptr)
    {
        auto& siblings = sound->m_Parent->m_SubSounds;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), sound), siblings.end());
    }
    {
        std::lock_guard<std::mutex> lock(m_SoundsLock);
        m_Sounds.erase(std::remove(m_Sounds.begin(), m_Sounds.end(), sound), m_Sounds.end());
    }
    KitDelete(sound);
}

void System::DestroyGroup(ChannelGroup* group)
{
    group->Detach();
    // Its channels and sub-groups go to the master, as if they had never been grouped.
    for (Channel* channel : std::vector<Channel*>(group->m_Channels))
        channel->setChannelGroup(m_Master != group ? m_Master : nullptr);
    for (ChannelGroup* child : std::vector<ChannelGroup*>(group->m_Groups))
    {
        child->Detach();
        if (m_Master != nullptr && m_Master != group) m_Master->addGroup(child);
    }
    m_Groups.erase(std::remove(m_Groups.begin(), m_Groups.end(), group), m_Groups.end());
    DSP* target = group->m_Target;
    DSP* fader = group->m_Fader;
    if (target != nullptr) DestroyDSP(target);
    if (fader != nullptr) DestroyDSP(fader);
    KitDelete(group);
}

void System::DestroyDSP(DSP* dsp)
{
    dsp->disconnectAll(true, true);
    for (ChannelGroup* group : m_Groups)
        if (group->m_Head == dsp) group->m_Head = group->m_Fader != dsp ? group->m_Fader : nullptr;
    m_Units.erase(std::remove(m_Units.begin(), m_Units.end(), dsp), m_Units.end());
    KitDelete(dsp);
}

void System::DestroyReverb(Reverb* reverb)
{
    m_Reverbs.erase(std::remove(m_Reverbs.begin(), m_Reverbs.end(), reverb), m_Reverbs.end());
    KitDelete(reverb);
}

void System::StartMixer()
{
    m_MixQuit = false;
    m_MixRequested = false;
    m_MixThread = std::thread([this] { MixerThreadMain(); });
}

void System::StopMixer()
{
    if (!m_MixThread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_MixLock);
        m_MixQuit = true;
    }
    m_MixWake.notify_all();
    m_MixThread.join();
}

void System::MixTo(uint64_t target)
{
    std::unique_lock<std::mutex> lock(m_MixLock);
    m_MixTarget = target;
    m_MixRequested = true;
    lock.unlock();
    m_MixWake.notify_one();
    lock.lock();
    m_MixDone.wait(lock, [this] { return !m_MixRequested; });
}

void System::MixerThreadMain()
{
    const int outputChannels = m_SpeakerMode == AUDIOKIT_SPEAKERMODE_MONO ? 1 : 2;
    KitFloats<AUDIOKIT_MEMORY_DSP_BUFFER> block(static_cast<size_t>(m_DSPBufferLength) * static_cast<size_t>(outputChannels));
    std::unique_lock<std::mutex> lock(m_MixLock);
    for (;;)
    {
        m_MixWake.wait(lock, [this] { return m_MixRequested || m_MixQuit; });
        if (m_MixQuit) return;
        // The main thread waits for the hand-back, so the objects are the mixer's meanwhile.
        lock.unlock();
        while (m_Clock < m_MixTarget)
        {
            MixGraph::MixBlock(*this, block.data(), m_DSPBufferLength);
            if (m_Writer != nullptr) m_Writer->Write(block.data(), m_DSPBufferLength);
            m_Clock += m_DSPBufferLength;
        }
        lock.lock();
        m_MixRequested = false;
        lock.unlock();
        m_MixDone.notify_one();
        lock.lock();
    }
}
} // namespace audiokit
