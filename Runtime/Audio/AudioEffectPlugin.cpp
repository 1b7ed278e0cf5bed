#include "Runtime/Audio/AudioEffectPlugin.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Kits/AudioKit/System.h"
#include "Runtime/Memory/MemoryManager.h"

// The host's record around a definition: the kit description every unit is made from, private
// copies of the definition and of its parameters, and a count of the factory and the instances
// that hold it.
struct AudioEffectDescription
{
    audiokit::AUDIOKIT_DSP_DESCRIPTION kit{};
    AudioEffectDefinition definition{};
    std::vector<AudioEffectParameterDefinition> parameters;
    std::vector<audiokit::AUDIOKIT_DSP_PARAMETERDESC> kitParameters;
    std::vector<char*> texts;
    int references = 1;

    void Release();
};

// One unit of a listed effect: the state handed to the plug-in, its description and the list links.
struct AudioEffectInstance
{
    AudioEffectState state{};
    AudioEffectDescription* description = nullptr;
    AudioEffectFactory* factory = nullptr;
    AudioEffectInstance* previous = nullptr;
    AudioEffectInstance* next = nullptr;
    audiokit::DSP* unit = nullptr;
};

namespace
{
using audiokit::AUDIOKIT_DSP_STATE;
using audiokit::AUDIOKIT_RESULT;

std::mutex gPluginLibraryLock;
std::vector<AudioPluginLibrary>& PluginLibraries()
{
    static std::vector<AudioPluginLibrary> libraries;
    return libraries;
}

char* CopyText(const char* text)
{
    if (text == nullptr) return nullptr;
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MallocWithLabel(size, 16, kMemAudio));
    std::memcpy(copy, text, size);
    return copy;
}

void Link(AudioEffectInstance& instance, AudioEffectFactory& factory)
{
    instance.factory = &factory;
    instance.next = factory.m_Instances;
    if (factory.m_Instances != nullptr) factory.m_Instances->previous = &instance;
    factory.m_Instances = &instance;
}

void Unlink(AudioEffectInstance& instance)
{
    if (instance.factory == nullptr) return;
    if (instance.previous != nullptr)
        instance.previous->next = instance.next;
    else
        instance.factory->m_Instances = instance.next;
    if (instance.next != nullptr) instance.next->previous = instance.previous;
    instance.factory = nullptr;
    instance.previous = instance.next = nullptr;
}

void RefreshFromClock(AudioEffectState& state)
{
    const AudioDSPClock& clock = *static_cast<const AudioDSPClock*>(state.hostData);
    state.flags = (state.flags & ~uint32_t(kAudioEffectStateClockFlagsMask)) |
                  (clock.flags.load(std::memory_order_relaxed) & kAudioEffectStateClockFlagsMask);
    state.currentDSPTick = clock.ticks.load(std::memory_order_relaxed);
    state.sampleRate = clock.sampleRate.load(std::memory_order_relaxed);
    state.dspBufferSize = clock.dspBufferSize.load(std::memory_order_relaxed);
}

// The instance behind a kit unit, or the kit's error; a unit without one is an invalid handle.
AUDIOKIT_RESULT InstanceOf(AUDIOKIT_DSP_STATE* kitState, AudioEffectInstance** instance)
{
    void* userData = nullptr;
    const AUDIOKIT_RESULT result = kitState->instance->getUserData(&userData);
    if (result != audiokit::AUDIOKIT_OK) return result;
    *instance = static_cast<AudioEffectInstance*>(userData);
    return *instance == nullptr ? audiokit::AUDIOKIT_ERR_INVALID_HANDLE : audiokit::AUDIOKIT_OK;
}

AUDIOKIT_RESULT PluginResult(int result)
{
    return result == 0 ? audiokit::AUDIOKIT_OK : audiokit::AUDIOKIT_ERR_UNSUPPORTED;
}

AUDIOKIT_RESULT AudioEffectCreateCallback(AUDIOKIT_DSP_STATE* kitState)
{
    AudioEffectInstance* instance = nullptr;
    if (AUDIOKIT_RESULT error = InstanceOf(kitState, &instance)) return error;
    RefreshFromClock(instance->state);
    const AudioEffectDefinition& definition = instance->description->definition;
    if (definition.flags & kAudioEffectIsSpatializer)
    {
        auto* data =
            static_cast<AudioSpatializerData*>(MallocWithLabel(sizeof(AudioSpatializerData), 16, kMemAudio));
        std::memset(data, 0, sizeof *data);
        for (int i = 0; i < 4; ++i)
            data->listenerMatrix[i * 5] = data->sourceMatrix[i * 5] = 1.0f;
        instance->state.spatializerData = data;
    }
    const int result = definition.create != nullptr ? definition.create(&instance->state) : 0;
    kitState->plugindata = instance;
    return PluginResult(result);
}

AUDIOKIT_RESULT AudioEffectReleaseCallback(AUDIOKIT_DSP_STATE* kitState)
{
    AudioEffectInstance* instance = nullptr;
    if (AUDIOKIT_RESULT error = InstanceOf(kitState, &instance)) return error;
    kitState->instance->setUserData(nullptr);
    const AudioEffectDefinition& definition = instance->description->definition;
    const int result = definition.release != nullptr ? definition.release(&instance->state) : 0;
    if (instance->state.spatializerData != nullptr) FreeWithLabel(instance->state.spatializerData, kMemAudio);
    Unlink(*instance);
    instance->description->Release();
    DeleteObjectWithLabel(instance, kMemAudio);
    return PluginResult(result);
}

AUDIOKIT_RESULT AudioEffectResetCallback(AUDIOKIT_DSP_STATE* kitState)
{
    AudioEffectInstance* instance = nullptr;
    if (AUDIOKIT_RESULT error = InstanceOf(kitState, &instance)) return error;
    const AudioEffectDefinition& definition = instance->description->definition;
    return PluginResult(definition.reset != nullptr ? definition.reset(&instance->state) : 0);
}

AUDIOKIT_RESULT AudioEffectReadCallback(AUDIOKIT_DSP_STATE* kitState, float* input, float* output,
                                        unsigned int length, int inChannels, int outChannels)
{
    AudioEffectInstance* instance = nullptr;
    if (AUDIOKIT_RESULT error = InstanceOf(kitState, &instance)) return error;
    AudioEffectState& state = instance->state;
    RefreshFromClock(state);
    const size_t sideChainBytes = size_t(length) * size_t(inChannels) * sizeof(float);
    const bool clearsSideChain =
        state.sideChainBuffer != nullptr && (state.flags & kAudioEffectStateIsSideChainTarget);
    // A block that follows the last without a gap keeps what the side chain wrote for it.
    const bool contiguous = state.currentDSPTick - state.previousDSPTick == length;
    if (clearsSideChain && !contiguous) std::memset(state.sideChainBuffer, 0, sideChainBytes);
    const AudioEffectDefinition& definition = instance->description->definition;
    const int result = definition.process != nullptr
                           ? definition.process(&state, input, output, length, inChannels, outChannels)
                           : 0;
    if (clearsSideChain && contiguous) std::memset(state.sideChainBuffer, 0, sideChainBytes);
    state.previousDSPTick = state.currentDSPTick;
    return PluginResult(result);
}

AUDIOKIT_RESULT AudioEffectSetPositionCallback(AUDIOKIT_DSP_STATE* kitState, unsigned int position)
{
    AudioEffectInstance* instance = nullptr;
    if (AUDIOKIT_RESULT error = InstanceOf(kitState, &instance)) return error;
    const AudioEffectDefinition& definition = instance->description->definition;
    return PluginResult(definition.setPosition != nullptr ? definition.setPosition(&instance->state, position)
                                                          : 0);
}

AUDIOKIT_RESULT AudioEffectSetParameterCallback(AUDIOKIT_DSP_STATE* kitState, int index, float value)
{
    AudioEffectInstance* instance = nullptr;
    if (AUDIOKIT_RESULT error = InstanceOf(kitState, &instance)) return error;
    const AudioEffectDefinition& definition = instance->description->definition;
    return PluginResult(definition.setFloatParameter != nullptr
                            ? definition.setFloatParameter(&instance->state, index, value)
                            : 0);
}

AUDIOKIT_RESULT AudioEffectGetParameterCallback(AUDIOKIT_DSP_STATE* kitState, int index, float* value,
                                                char* valueText)
{
    AudioEffectInstance* instance = nullptr;
    if (AUDIOKIT_RESULT error = InstanceOf(kitState, &instance)) return error;
    const AudioEffectDefinition& definition = instance->description->definition;
    return PluginResult(definition.getFloatParameter != nullptr
                            ? definition.getFloatParameter(&instance->state, index, value, valueText)
                            : 0);
}

AudioEffectDescription* MakeDescription(const AudioEffectDefinition& definition)
{
    AudioEffectDescription* description = NewObjectWithLabel<AudioEffectDescription>(kMemAudio);
    description->definition = definition;
    const uint32_t count = definition.parameterDefinitions != nullptr ? definition.numParameters : 0;
    description->parameters.assign(definition.parameterDefinitions, definition.parameterDefinitions + count);
    description->kitParameters.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const AudioEffectParameterDefinition& from = description->parameters[i];
        audiokit::AUDIOKIT_DSP_PARAMETERDESC& to = description->kitParameters[i];
        to.min = from.min;
        to.max = from.max;
        to.defaultValue = from.defaultValue;
        std::memcpy(to.name, from.name, sizeof to.name);
        to.name[sizeof to.name - 1] = '\0';
        std::memcpy(to.label, from.unit, sizeof to.label);
        to.label[sizeof to.label - 1] = '\0';
        to.description = CopyText(from.description);
        if (to.description != nullptr) description->texts.push_back(const_cast<char*>(to.description));
    }
    description->definition.parameterDefinitions = description->parameters.data();
    audiokit::AUDIOKIT_DSP_DESCRIPTION& kit = description->kit;
    std::memcpy(kit.name, definition.name, sizeof kit.name);
    kit.name[sizeof kit.name - 1] = '\0';
    kit.numParameters = int(count);
    kit.paramDesc = description->kitParameters.data();
    kit.create = &AudioEffectCreateCallback;
    kit.release = &AudioEffectReleaseCallback;
    kit.reset = &AudioEffectResetCallback;
    kit.read = &AudioEffectReadCallback;
    kit.setPosition = &AudioEffectSetPositionCallback;
    kit.setParameter = &AudioEffectSetParameterCallback;
    kit.getParameter = &AudioEffectGetParameterCallback;
    return description;
}

bool SameName(const AudioEffectDefinition& a, const AudioEffectDefinition& b)
{
    return std::strncmp(a.name, b.name, sizeof a.name) == 0;
}
} // namespace

void AudioEffectDescription::Release()
{
    if (--references > 0) return;
    for (char* text : texts)
        FreeWithLabel(text, kMemAudio);
    DeleteObjectWithLabel(this, kMemAudio);
}

AudioDSPClock& GetAudioDSPClock()
{
    static AudioDSPClock clock;
    return clock;
}

AudioEffectFactory::AudioEffectFactory(const AudioEffectDefinition& definition, bool keepInstances)
    : m_Description(MakeDescription(definition)), m_KeepsInstances(keepInstances)
{
}

AudioEffectFactory::~AudioEffectFactory()
{
    // Each release runs the release callback, which unlinks the instance.
    while (m_Instances != nullptr)
    {
        AudioEffectInstance* instance = m_Instances;
        audiokit::DSP* unit = instance->unit;
        Unlink(*instance);
        if (unit != nullptr) unit->release();
    }
    m_Description->Release();
}

const AudioEffectDefinition& AudioEffectFactory::GetDefinition() const
{
    return m_Description->definition;
}

int AudioEffectFactory::GetLiveInstanceCount() const
{
    int count = 0;
    for (const AudioEffectInstance* instance = m_Instances; instance != nullptr; instance = instance->next)
        ++count;
    return count;
}

audiokit::DSP* AudioEffectFactory::CreateInstance(audiokit::System* system, void* effectData,
                                                  float* sideChainBuffer,
                                                  AudioSpatializerData** spatializerData,
                                                  AudioEffectState** effectState)
{
    audiokit::DSP* unit = nullptr;
    if (m_KitPluginHandle != 0)
        return system->createDSPByType(m_KitPluginHandle, &unit) == audiokit::AUDIOKIT_OK ? unit : nullptr;

    AudioEffectInstance* instance = NewObjectWithLabel<AudioEffectInstance>(kMemAudio);
    AudioEffectState& state = instance->state;
    state.structSize = sizeof(AudioEffectState);
    state.effectData = effectData;
    state.sideChainBuffer = sideChainBuffer;
    state.hostData = &GetAudioDSPClock();
    state.hostAPIVersion = kAudioEffectHostAPIVersion;
    if (GetDefinition().flags & kAudioEffectIsSideChainTarget)
        state.flags |= kAudioEffectStateIsSideChainTarget;
    instance->description = m_Description;
    ++m_Description->references;
    if (m_KeepsInstances) Link(*instance, *this);

    m_Description->kit.userData = instance;
    if (system->createDSP(&m_Description->kit, &unit) == audiokit::AUDIOKIT_OK && unit != nullptr)
    {
        instance->unit = unit;
        if (spatializerData != nullptr && state.spatializerData != nullptr)
            *spatializerData = state.spatializerData;
        if (effectState != nullptr) *effectState = &state;
        return unit;
    }
    // A refused create released nothing: the record is still ours.
    if (state.spatializerData != nullptr) FreeWithLabel(state.spatializerData, kMemAudio);
    Unlink(*instance);
    m_Description->Release();
    DeleteObjectWithLabel(instance, kMemAudio);
    return nullptr;
}

void RegisterAudioPluginLibrary(const AudioPluginLibrary& library)
{
    std::lock_guard<std::mutex> lock(gPluginLibraryLock);
    PluginLibraries().push_back(library);
}

void UnregisterAudioPluginLibrary(const AudioEffectDefinition* const* definitions)
{
    std::lock_guard<std::mutex> lock(gPluginLibraryLock);
    std::vector<AudioPluginLibrary>& libraries = PluginLibraries();
    libraries.erase(std::remove_if(libraries.begin(), libraries.end(),
                                   [definitions](const AudioPluginLibrary& library)
                                   { return library.definitions == definitions; }),
                    libraries.end());
}

void RefreshAudioEffectFactories(std::vector<AudioEffectFactory*>& factories)
{
    for (AudioEffectFactory* factory : factories)
        factory->m_Present = factory->m_KitPluginHandle != 0;
    std::vector<AudioPluginLibrary> libraries;
    {
        std::lock_guard<std::mutex> lock(gPluginLibraryLock);
        libraries = PluginLibraries();
    }
    for (const AudioPluginLibrary& library : libraries)
        for (int i = 0; i < library.definitionCount; ++i)
        {
            const AudioEffectDefinition* definition = library.definitions[i];
            if (definition == nullptr) continue;
            auto found = std::find_if(factories.begin(), factories.end(),
                                      [definition](AudioEffectFactory* factory)
                                      { return SameName(factory->GetDefinition(), *definition); });
            if (found != factories.end())
                (*found)->m_Present = true;
            else
                factories.push_back(NewObjectWithLabel<AudioEffectFactory>(kMemAudio, *definition, true));
        }
    for (size_t i = 0; i < factories.size();)
    {
        if (factories[i]->m_Present)
        {
            ++i;
            continue;
        }
        DeleteObjectWithLabel(factories[i], kMemAudio);
        factories[i] = factories.back();
        factories.pop_back();
    }
}

void DestroyAudioEffectFactories(std::vector<AudioEffectFactory*>& factories)
{
    for (AudioEffectFactory* factory : factories)
        DeleteObjectWithLabel(factory, kMemAudio);
    factories.clear();
}

void CollectSpatializerFactories(std::vector<AudioEffectFactory*>& factories,
                                 std::vector<AudioEffectFactory*>& out)
{
    RefreshAudioEffectFactories(factories);
    for (AudioEffectFactory* factory : factories)
        if (factory->GetDefinition().flags & kAudioEffectIsSpatializer) out.push_back(factory);
}

int DSPClockReadCallback(AudioEffectState* state, float* input, float* output, unsigned int length,
                         int inChannels, int)
{
    static_cast<AudioDSPClock*>(state->hostData)->ticks.fetch_add(length, std::memory_order_relaxed);
    std::memcpy(output, input, size_t(length) * size_t(inChannels) * sizeof(float));
    return 0;
}

const AudioEffectDefinition& GetMasterDSPDefinition()
{
    static const AudioEffectDefinition definition = []
    {
        AudioEffectDefinition made{};
        made.structSize = sizeof(AudioEffectDefinition);
        made.paramStructSize = sizeof(AudioEffectParameterDefinition);
        std::strcpy(made.name, "MasterDSP");
        made.process = &DSPClockReadCallback;
        return made;
    }();
    return definition;
}
