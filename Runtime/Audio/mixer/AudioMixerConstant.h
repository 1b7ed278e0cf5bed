#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A mixer's read-only description: its group tree (master first, every parent before its
// children), its effects in processing order, its snapshots and exposed parameters. The runtime
// reads nothing else of a mixer. Values are floats; volumes and levels are in decibels.
struct AudioMixerConstant
{
    enum EffectType : int32_t
    {
        kDuckVolume = -5,
        kReceive = -4,
        kSend = -3,
        kEmbeddedFader = -2,
        kFirstKitEffect = 1,
        kLastKitEffect = 999,
        kFirstPluginEffect = 1000,
    };

    struct Group
    {
        int32_t parent = -1;
        int32_t volumeParameter = -1;
        int32_t pitchParameter = -1;
        uint8_t mute = 0;
        uint8_t solo = 0;
        uint8_t bypassEffects = 0;
        uint8_t guid[16] = {};
        std::string name;
    };

    struct Effect
    {
        int32_t type = 0;
        int32_t group = 0;
        int32_t target = -1;          // sends: the effect whose side-chain buffer they feed
        int32_t wetLevelParameter = -1; // -1: none
        int32_t linkedEffect = -1;
        uint8_t bypass = 0;
        std::vector<int32_t> parameters; // parameter indices, by the unit's parameter position
    };

    struct InterpolationOverride
    {
        int32_t parameter = 0;
        int32_t type = 0;
    };

    struct Snapshot
    {
        std::vector<float> values; // one per parameter
        int32_t defaultInterpolation = 0;
        std::vector<InterpolationOverride> overrides;
    };

    int32_t parameterCount = 0;
    std::vector<Group> groups;
    std::vector<Effect> effects;
    std::vector<Snapshot> snapshots;
    std::vector<int32_t> exposedParameters;
    int32_t sideChainBufferCount = 0;
    std::vector<std::string> pluginNames;
};

// Empty when the data can be run; otherwise why not (an index out of range, an unknown effect
// type, a snapshot of the wrong size).
std::string ValidateAudioMixerConstant(const AudioMixerConstant& constant);

// The stored form (little-endian): "TMXC", version 1, then the groups, their names as
// NUL-separated strings, the effects, the parameter count, the snapshots, the exposed parameters,
// the side-chain buffer count and the plug-in names. A read fails on counts beyond the bytes or
// data that does not validate.
std::vector<uint8_t> WriteAudioMixerConstant(const AudioMixerConstant& constant);
bool ReadAudioMixerConstant(const uint8_t* bytes, size_t size, AudioMixerConstant& constant);
