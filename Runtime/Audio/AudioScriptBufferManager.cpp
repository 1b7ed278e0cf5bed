#include "Runtime/Audio/AudioScriptBufferManager.h"

#include <algorithm>

#include "Kits/AudioKit/System.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
ScriptingArrayPtr NewFloatArray(size_t length)
{
    ScriptingManager* scripting = GetScriptingManager();
    ScriptingClassPtr single = scripting != nullptr ? scripting->GetCommonClasses().floatSingle : nullptr;
    if (single == nullptr) return nullptr;
    return ScriptingArrayNew(single, int(sizeof(float)), length);
}
} // namespace

AudioScriptBufferManager::AudioScriptBufferManager()
{
    Init();
}

AudioScriptBufferManager::~AudioScriptBufferManager()
{
    Release();
}

void AudioScriptBufferManager::Release()
{
    // The filter lock first, as the mixing thread takes it.
    std::lock_guard<std::recursive_mutex> filterLock(m_FilterLock);
    std::lock_guard<std::recursive_mutex> pcmLock(m_PCMLock);
    Free(m_PCM);
    Free(m_Filter);
}

void AudioScriptBufferManager::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->m_DisableAudio) return;
    // The filter lock first, as the mixing thread takes it.
    std::lock_guard<std::recursive_mutex> filterLock(m_FilterLock);
    std::lock_guard<std::recursive_mutex> pcmLock(m_PCMLock);
    unsigned int blockLength = 0;
    int outputChannels = 0, maxInputChannels = 0;
    if (audiokit::System* system = manager->GetAudioKitSystem())
    {
        system->getDSPBufferSize(&blockLength, nullptr);
        system->getSoftwareFormat(nullptr, nullptr, &outputChannels, &maxInputChannels, nullptr, nullptr);
    }
    Replace(m_PCM, kPCMArrayLength);
    Replace(m_Filter, size_t(blockLength) * size_t(std::max(outputChannels, maxInputChannels)));
}

ScriptingArrayPtr AudioScriptBufferManager::Get(const SharedArray& shared, size_t length)
{
    if (shared.array != nullptr && length == shared.length) return shared.array;
    // Never the shared array of another size: a block is copied whole into what is handed out.
    return NewFloatArray(length);
}

void AudioScriptBufferManager::Replace(SharedArray& shared, size_t length)
{
    Free(shared);
    shared.array = NewFloatArray(length);
    if (shared.array == nullptr) return;
    shared.handle = ScriptingGCHandleNew(reinterpret_cast<ScriptingObjectPtr>(shared.array));
    shared.length = length;
}

void AudioScriptBufferManager::Free(SharedArray& shared)
{
    if (shared.array != nullptr) ScriptingGCHandleFree(shared.handle);
    shared = SharedArray();
}
