#include "Runtime/Audio/AudioCustomFilter.h"

#include <cstring>
#include <mutex>

#include "Kits/AudioKit/System.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Qorvax/ScriptThreadAttachment.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Threads/MainThread.h"

template <>
const char* SoundUserDataGeneric<AudioCustomFilter>::GetUserDataString()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = AudioCustomFilter]";
}

namespace
{
const char* const kFilterSourcePath = "Runtime/Audio/AudioCustomFilter";
} // namespace

AudioCustomFilter::AudioCustomFilter(QorvaxBehaviour& owner)
    : m_Owner(owner), m_UserData(SoundUserDataGeneric<AudioCustomFilter>::Make(this))
{
    Init();
}

AudioCustomFilter::~AudioCustomFilter()
{
    Release();
}

void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->m_DisableAudio) return;
    audiokit::System* system = manager->GetAudioKitSystem();
    if (m_DSP == nullptr && system != nullptr)
    {
        audiokit::AUDIOKIT_DSP_DESCRIPTION dspdesc;
        std::memset(&dspdesc, 0, sizeof dspdesc);
        dspdesc.read = &AudioCustomFilter::ReadCallback;
        dspdesc.userData = &m_UserData;
        if (AUDIOKIT_CHECK_CALL(kFilterSourcePath, system->createDSP(&dspdesc, &m_DSP)) != audiokit::AUDIOKIT_OK)
            m_DSP = nullptr;
        // Bypassed until its script component joins its managers.
        if (m_DSP != nullptr) m_DSP->setBypass(true);
    }
    m_RootDomain = ScriptingGetRootDomain();
}

audiokit::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr) Init();
    return m_DSP;
}

void AudioCustomFilter::Release()
{
    if (m_DSP == nullptr) return;
    // Stopping the source unhooks its filter units and clears this link.
    if (AudioSource* source = m_AttachedSource) source->Stop(true);
    m_AttachedSource = nullptr;
    AUDIOKIT_CHECK_CALL(kFilterSourcePath, m_DSP->release());
    m_DSP = nullptr;
}

AudioCustomFilter* AudioCustomFilter::FromDSP(audiokit::DSP* dsp)
{
    void* userData = nullptr;
    if (dsp == nullptr || dsp->getUserData(&userData) != audiokit::AUDIOKIT_OK) return nullptr;
    return SoundUserDataGeneric<AudioCustomFilter>::OwnerOf(userData);
}

audiokit::AUDIOKIT_RESULT AudioCustomFilter::ReadCallback(audiokit::AUDIOKIT_DSP_STATE* state, float* inBuffer,
                                                          float* outBuffer, unsigned int length, int inChannels,
                                                          int /*outChannels*/)
{
    AudioCustomFilter* filter = FromDSP(state->instance);
    if (filter != nullptr && inChannels > 0 && length > 0)
        filter->Process(inBuffer, outBuffer, size_t(length) * size_t(inChannels), inChannels);
    // The kit hears success whatever the script did; an untouched output passes the block on.
    return audiokit::AUDIOKIT_OK;
}

void AudioCustomFilter::Process(const float* inBuffer, float* outBuffer, size_t count, int channels)
{
    if (!m_Owner.GetEnabled()) return;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr) return;
    ScriptThreadAttachment attachment(m_RootDomain);
    AudioScriptBufferManager& buffers = manager->GetAudioScriptBufferManager();
    std::lock_guard<std::recursive_mutex> lock(buffers.GetFilterLock());
    ScriptingArrayPtr array = buffers.GetFilterArray(count);
    if (array == nullptr || ScriptingArrayLength(array) != count) return;
    float* samples = static_cast<float*>(ScriptingArrayElementAddress(array, 0, sizeof(float)));
    std::memcpy(samples, inBuffer, count * sizeof(float));
    ScriptingObjectPtr instance = m_Owner.GetInstance();
    if (instance == nullptr) return;
    ScriptingInvocation invocation(m_Owner.GetMethod(kScriptMethodAudioFilterRead));
    invocation.object = instance;
    invocation.logContext = m_Owner.GetInstanceID();
    invocation.AddObject(reinterpret_cast<ScriptingObjectPtr>(array));
    invocation.AddInt(channels);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    if (exception == nullptr) std::memcpy(outBuffer, samples, count * sizeof(float));
}
