#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "Kits/AudioKit/DSP.h"

// The binary interface of native audio effect plug-ins: plain records and callbacks a plug-in
// library hands the engine, each definition turned into a kit DSP description whose units the
// engine feeds from the process-wide DSP clock. The records keep their field order; pointers and
// the 64-bit flags take their natural 64-bit width and alignment.
struct AudioEffectState;

using AudioEffectCallback = int (*)(AudioEffectState* state);
using AudioEffectProcessCallback = int (*)(AudioEffectState* state, float* input, float* output,
                                           unsigned int length, int inChannels, int outChannels);
using AudioEffectSetPositionCallback = int (*)(AudioEffectState* state, unsigned int position);
using AudioEffectSetFloatParameterCallback = int (*)(AudioEffectState* state, int index, float value);
using AudioEffectGetFloatParameterCallback = int (*)(AudioEffectState* state, int index, float* value,
                                                     char* valueText);
using AudioEffectGetFloatBufferCallback = int (*)(AudioEffectState* state, const char* name, float* buffer,
                                                  int numSamples);
using AudioEffectDistanceAttenuationCallback = int (*)(AudioEffectState* state, float distance,
                                                       float attenuation, float* result);

enum AudioEffectDefinitionFlags : uint64_t
{
    kAudioEffectIsSideChainTarget = 1,
    kAudioEffectIsSpatializer = 2,
};

enum AudioEffectStateFlags : uint32_t
{
    kAudioEffectStateClockFlagsMask = 3, // copied from the clock block: updated, player paused
    kAudioEffectStateIsSideChainTarget = 8,
};

struct AudioEffectParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultValue;
    float displayScale;
    float displayExponent;
};

struct AudioEffectDefinition
{
    uint32_t structSize;
    uint32_t paramStructSize;
    uint32_t apiVersion;
    uint32_t pluginVersion;
    uint32_t channels;
    uint32_t numParameters;
    uint64_t flags;
    char name[32];
    AudioEffectCallback create;
    AudioEffectCallback release;
    AudioEffectCallback reset;
    AudioEffectProcessCallback process;
    AudioEffectSetPositionCallback setPosition;
    AudioEffectParameterDefinition* parameterDefinitions;
    AudioEffectSetFloatParameterCallback setFloatParameter;
    AudioEffectGetFloatParameterCallback getFloatParameter;
    AudioEffectGetFloatBufferCallback getFloatBuffer;
};

struct AudioSpatializerData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
    AudioEffectDistanceAttenuationCallback distanceAttenuationCallback;
};

// The process-wide DSP clock. The tick counter is advanced on the kit's mixing thread and read by
// every effect; the other fields are written by the audio manager on the main thread.
struct AudioDSPClock
{
    std::atomic<uint64_t> ticks{0};
    std::atomic<uint32_t> flags{0};
    std::atomic<uint32_t> sampleRate{0};
    std::atomic<uint32_t> dspBufferSize{0};
};

enum AudioDSPClockFlags : uint32_t
{
    kAudioDSPClockUpdated = 1,
    kAudioDSPClockPlayerPaused = 2,
};

AudioDSPClock& GetAudioDSPClock();

const uint32_t kAudioEffectHostAPIVersion = 0x10300;

struct AudioEffectState
{
    uint32_t structSize;
    uint32_t sampleRate;
    uint64_t currentDSPTick;
    uint64_t previousDSPTick;
    float* sideChainBuffer;
    void* effectData;
    uint32_t flags;
    void* hostData; // the DSP clock block
    AudioSpatializerData* spatializerData;
    uint32_t dspBufferSize;
    uint32_t hostAPIVersion;
};

struct AudioEffectDescription;
struct AudioEffectInstance;

// One available effect: its description, whether the last refresh found it, the kit's plug-in
// handle for kit-registered effects, and the live instances of a listed definition.
class AudioEffectFactory
{
public:
    AudioEffectFactory(const AudioEffectDefinition& definition, bool keepInstances);
    ~AudioEffectFactory();
    AudioEffectFactory(const AudioEffectFactory&) = delete;
    AudioEffectFactory& operator=(const AudioEffectFactory&) = delete;

    // A kit unit of this effect, or null; a spatializer's data is written to `spatializerData` and
    // the unit's plug-in state (valid while the unit lives) to `effectState`.
    audiokit::DSP* CreateInstance(audiokit::System* system, void* effectData, float* sideChainBuffer,
                                  AudioSpatializerData** spatializerData = nullptr,
                                  AudioEffectState** effectState = nullptr);
    const AudioEffectDefinition& GetDefinition() const;
    int GetLiveInstanceCount() const;

    AudioEffectDescription* m_Description = nullptr;
    bool m_Present = true;
    int m_KitPluginHandle = 0;
    bool m_KeepsInstances = false;
    AudioEffectInstance* m_Instances = nullptr;
};

// The registered plug-in libraries: each an array of definitions.
struct AudioPluginLibrary
{
    AudioEffectDefinition* const* definitions;
    int definitionCount;
};
void RegisterAudioPluginLibrary(const AudioPluginLibrary& library);
void UnregisterAudioPluginLibrary(const AudioEffectDefinition* const* definitions);

// Brings `factories` in line with the registered libraries: one factory per definition name,
// the first library's winning; factories whose definition went are destroyed (their units with
// them) and the last factory takes the place of each.
void RefreshAudioEffectFactories(std::vector<AudioEffectFactory*>& factories);
void DestroyAudioEffectFactories(std::vector<AudioEffectFactory*>& factories);
void CollectSpatializerFactories(std::vector<AudioEffectFactory*>& factories,
                                 std::vector<AudioEffectFactory*>& out);

// The clock unit's process function: advances the clock by each block and passes the sound on.
int DSPClockReadCallback(AudioEffectState* state, float* input, float* output, unsigned int length,
                         int inChannels, int outChannels);
// The "MasterDSP" definition of the clock unit.
const AudioEffectDefinition& GetMasterDSPDefinition();
