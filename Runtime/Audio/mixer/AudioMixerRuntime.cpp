#include "Runtime/Audio/mixer/AudioMixerRuntime.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Kits/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
using audiokit::AUDIOKIT_RESULT;
using audiokit::ChannelGroup;
using audiokit::DSP;

constexpr const char* kMixerSource = "Runtime/Audio/mixer/AudioMixerRuntime.cpp";
constexpr float kNotSet = -std::numeric_limits<float>::infinity();

// The mixer writes kit failures to the console, and goes on.
AUDIOKIT_RESULT MixerKitCall(int line, AUDIOKIT_RESULT result)
{
    if (result != audiokit::AUDIOKIT_OK)
        ConsolePrintf("AudioKit error in %s line %d: code=%s (%d)\n", kMixerSource, line,
                      (audiokit::ErrorString)(result), result);
    return result;
}
#define MIXER_KIT_CALL(expression) MixerKitCall(__LINE__, (expression))

bool IsSideChainTarget(const AudioMixerConstant& constant, const AudioMixerConstant::Effect& effect,
                       const std::vector<AudioEffectFactory*>& factories);

AudioEffectFactory* FindPluginFactory(const AudioMixerConstant& constant, const AudioMixerConstant::Effect& effect,
                                      const std::vector<AudioEffectFactory*>& factories)
{
    const std::string& name = constant.pluginNames[size_t(effect.type - AudioMixerConstant::kFirstPluginEffect)];
    for (AudioEffectFactory* factory : factories)
        if (factory->m_Present && std::strncmp(factory->GetDefinition().name, name.c_str(), 32) == 0) return factory;
    return nullptr;
}

bool IsSideChainTarget(const AudioMixerConstant& constant, const AudioMixerConstant::Effect& effect,
                       const std::vector<AudioEffectFactory*>& factories)
{
    if (effect.type == AudioMixerConstant::kDuckVolume || effect.type == AudioMixerConstant::kReceive) return true;
    if (effect.type < AudioMixerConstant::kFirstPluginEffect) return false;
    const AudioEffectFactory* factory = FindPluginFactory(constant, effect, factories);
    return factory != nullptr && (factory->GetDefinition().flags & kAudioEffectIsSideChainTarget);
}

std::vector<AudioEffectFactory*> PluginFactories()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetAudioEffectFactories() : std::vector<AudioEffectFactory*>();
}

// An internal effect's unit over `effectData`, bypassed and inserted into the group's chain.
DSP* AddInternalEffect(AudioMixerRuntime& runtime, AudioMixerInternalEffect kind, audiokit::System* system,
                       ChannelGroup* group, void* effectData, float* sideChainBuffer)
{
    DSP* unit = runtime.internalFactories[kind]->CreateInstance(system, effectData, sideChainBuffer);
    if (unit == nullptr) return nullptr;
    MIXER_KIT_CALL(unit->setBypass(true));
    MIXER_KIT_CALL(group->addDSP(unit, nullptr));
    return unit;
}

void CreateEffect(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, size_t index,
                  audiokit::System* system, float sampleRate, const std::vector<AudioEffectFactory*>& factories)
{
    const AudioMixerConstant::Effect& effect = constant.effects[index];
    AudioMixerEffectRecord& record = runtime.effects[index];
    ChannelGroup* group = runtime.groupChannelGroups[size_t(effect.group)];
    int askedType = 1;
    switch (effect.type)
    {
    case AudioMixerConstant::kEmbeddedFader:
    {
        AudioMixerFaderState& fader = runtime.faders[size_t(effect.group)];
        fader.Initialize(sampleRate);
        fader.flags.fetch_or(kAudioMixerFaderApplyGain);
        // The embedded fader now applies the group's gain.
        runtime.meters[size_t(effect.group)].flags.fetch_and(~uint32_t(kAudioMixerFaderApplyGain));
        record.unit = AddInternalEffect(runtime, kMixerEmbeddedFader, system, group, &fader, nullptr);
        break;
    }
    case AudioMixerConstant::kSend:
    {
        if (effect.target < 0) return;
        const AudioMixerEffectRecord& target = runtime.effects[size_t(effect.target)];
        if (target.sideChainBuffer == nullptr) return;
        record.sideChainBuffer = target.sideChainBuffer;
        record.unit = AddInternalEffect(runtime, kMixerSend, system, group, &record, record.sideChainBuffer);
        break;
    }
    case AudioMixerConstant::kReceive:
        record.unit = AddInternalEffect(runtime, kMixerReceive, system, group, &record, record.sideChainBuffer);
        break;
    case AudioMixerConstant::kDuckVolume:
        record.unit = AddInternalEffect(runtime, kMixerDuckVolume, system, group, &record, record.sideChainBuffer);
        break;
    default:
        if (effect.type <= AudioMixerConstant::kLastKitEffect)
        {
            askedType = effect.type;
            if (MIXER_KIT_CALL(system->createDSPByType(effect.type, &record.unit)) != audiokit::AUDIOKIT_OK)
            {
                record.unit = nullptr;
                ErrorString("Could not initialise internal audio effect");
            }
            else
                MIXER_KIT_CALL(group->addDSP(record.unit, nullptr));
            break;
        }
        askedType = 0;
        AudioEffectFactory* factory = FindPluginFactory(constant, effect, factories);
        const char* kMissing = "Audio effect %s could not be found. Check that the project contains the correct "
                               "native audio plugin libraries and that the importer settings are set up correctly.";
        if (factory == nullptr)
        {
            ErrorString(FormatString(kMissing, constant.pluginNames[size_t(effect.type - 1000)].c_str()));
            return;
        }
        record.unit = factory->CreateInstance(system, nullptr, record.sideChainBuffer, nullptr, &record.pluginState);
        if (record.unit == nullptr)
            ErrorString(FormatString(kMissing, factory->GetDefinition().name));
        else
            MIXER_KIT_CALL(group->addDSP(record.unit, nullptr));
        break;
    }
    if (record.unit == nullptr)
        ErrorString(FormatString("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not "
                           "seem to support it.\n",
                           askedType));
}

// A parallel dry path around an effect with a wet level: the unit's input feeds its output too.
void BuildDryPath(AudioMixerEffectRecord& record)
{
    DSP* below = nullptr;
    DSP* above = nullptr;
    if (MIXER_KIT_CALL(record.unit->getInput(0, &below, nullptr)) != audiokit::AUDIOKIT_OK) return;
    if (MIXER_KIT_CALL(record.unit->getOutput(0, &above, &record.wetConnection)) != audiokit::AUDIOKIT_OK) return;
    MIXER_KIT_CALL(above->addInput(below, &record.dryConnection));
}

bool AnyChannelPlaying(ChannelGroup* group)
{
    int channels = 0;
    MIXER_KIT_CALL(group->getNumChannels(&channels));
    for (int i = 0; i < channels; ++i)
    {
        audiokit::Channel* channel = nullptr;
        bool playing = false;
        if (group->getChannel(i, &channel) == audiokit::AUDIOKIT_OK && channel != nullptr &&
            channel->isPlaying(&playing) == audiokit::AUDIOKIT_OK && playing)
            return true;
    }
    int groups = 0;
    MIXER_KIT_CALL(group->getNumGroups(&groups));
    for (int i = 0; i < groups; ++i)
    {
        ChannelGroup* child = nullptr;
        if (MIXER_KIT_CALL(group->getGroup(i, &child)) == audiokit::AUDIOKIT_OK && AnyChannelPlaying(child))
            return true;
    }
    return false;
}

void ApplyEffectBypass(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, size_t index)
{
    const AudioMixerConstant::Effect& effect = constant.effects[index];
    AudioMixerEffectRecord& record = runtime.effects[index];
    if (record.unit == nullptr) return;
    const float wet = record.wetLevel.load(std::memory_order_relaxed);
    const bool bypass =
        (effect.type >= 0 && (wet == 0.0f || constant.groups[size_t(effect.group)].bypassEffects || effect.bypass)) ||
        (effect.type == AudioMixerConstant::kSend && wet == 0.0f);
    bool current = false;
    MIXER_KIT_CALL(record.unit->getBypass(&current));
    if (current != bypass) MIXER_KIT_CALL(record.unit->setBypass(bypass));
}

int InterpolationType(const AudioMixerConstant::Snapshot& snapshot, int parameter)
{
    for (const AudioMixerConstant::InterpolationOverride& entry : snapshot.overrides)
        if (entry.parameter == parameter) return entry.type;
    return snapshot.defaultInterpolation;
}
} // namespace

float AudioMixerDecibelToGain(float decibels)
{
    return decibels <= -80.0f ? 0.0f : std::pow(10.0f, decibels / 20.0f);
}

float AudioMixerInterpolate(int type, float start, float target, float t)
{
    if (start == target) return target;
    switch (type)
    {
    case 0:
        return start + t * (target - start);
    case 1:
        return start + (3.0f * t * t - 2.0f * t * t * t) * (target - start);
    case 2:
        return start + t * t * (target - start);
    case 3:
        return start + std::sqrt(t) * (target - start);
    case 4:
        return t > 1e-9f ? target : start;
    case 5:
        return t < 1.0f ? start : target;
    default:
        return 0.0f;
    }
}

AudioMixerRuntime* CreateAudioMixerRuntime(const AudioMixerConstant& constant, audiokit::System* system,
                                           MemoryLabel label, int startSnapshot, bool suspensionEnabled)
{
    const std::string fault = ValidateAudioMixerConstant(constant);
    if (!fault.empty() || system == nullptr)
    {
        if (!fault.empty()) ErrorString(FormatString("Invalid audio mixer data: %s", fault.c_str()));
        return nullptr;
    }
    AudioMixerRuntime* runtime = NewObjectWithLabel<AudioMixerRuntime>(label);
    AudioMixerRuntime& r = *runtime;
    const size_t groups = constant.groups.size();
    const size_t effects = constant.effects.size();
    const size_t parameters = size_t(constant.parameterCount);
    r.constant = &constant;
    r.groupChannelGroups.assign(groups, nullptr);
    r.groupMeterUnits.assign(groups, nullptr);
    r.faders.reset(new AudioMixerFaderState[groups]);
    r.meters.reset(new AudioMixerFaderState[groups]);
    r.effects.reset(new AudioMixerEffectRecord[effects]);
    r.parameterCount = int(parameters);
    r.changed.assign(parameters, 0);
    r.groupMuted.assign(groups, 0);
    r.currentSnapshot = std::min(std::max(startSnapshot, 0), int(constant.snapshots.size()) - 1);
    for (int kind = 0; kind < kMixerInternalEffectCount; ++kind)
        r.internalFactories[kind] = std::make_unique<AudioEffectFactory>(
            GetAudioMixerEffectDefinition(AudioMixerInternalEffect(kind)), false);

    MIXER_KIT_CALL(system->createChannelGroup("MuteGroup", &r.muteGroup));
    if (r.muteGroup != nullptr) MIXER_KIT_CALL(r.muteGroup->setMute(true));
    int sampleRate = 48000;
    int outputChannels = 8;
    if (MIXER_KIT_CALL(system->getSoftwareFormat(&sampleRate, nullptr, &outputChannels, nullptr, nullptr, nullptr)) !=
        audiokit::AUDIOKIT_OK)
    {
        sampleRate = 48000;
        outputChannels = 8;
    }
    unsigned int bufferLength = 1024;
    MIXER_KIT_CALL(system->getDSPBufferSize(&bufferLength, nullptr));

    for (size_t g = 0; g < groups; ++g)
    {
        const AudioMixerConstant::Group& group = constant.groups[g];
        MIXER_KIT_CALL(system->createChannelGroup(group.name.c_str(), &r.groupChannelGroups[g]));
        r.meters[g].flags.fetch_or(kAudioMixerFaderApplyGain);
        ChannelGroup* parent = g == 0 ? r.muteGroup : r.groupChannelGroups[size_t(group.parent)];
        if (parent != nullptr && r.groupChannelGroups[g] != nullptr)
            MIXER_KIT_CALL(parent->addGroup(r.groupChannelGroups[g]));
    }
    r.meters[0].Initialize(float(sampleRate));
    r.meters[0].flags.fetch_or(kAudioMixerFaderMeter);

    const std::vector<AudioEffectFactory*> factories = PluginFactories();
    r.sideChainLength = bufferLength * uint32_t(outputChannels);
    r.sideChainBuffers.assign(size_t(constant.sideChainBufferCount) * r.sideChainLength, 0.0f);
    size_t nextBuffer = 0;
    for (size_t e = 0; e < effects; ++e)
        if (nextBuffer < size_t(constant.sideChainBufferCount) && IsSideChainTarget(constant, constant.effects[e], factories))
        {
            r.effects[e].sideChainBuffer = r.sideChainBuffers.data() + nextBuffer++ * r.sideChainLength;
            r.effects[e].sideChainLength = r.sideChainLength;
        }
    for (size_t e = 0; e < effects; ++e)
    {
        if (r.groupChannelGroups[size_t(constant.effects[e].group)] == nullptr) continue;
        r.effects[e].sideChainLength = r.sideChainLength;
        CreateEffect(constant, r, e, system, float(sampleRate), factories);
    }
    for (size_t g = 0; g < groups; ++g)
        if (r.groupChannelGroups[g] != nullptr &&
            (r.meters[g].flags.load() & (kAudioMixerFaderApplyGain | kAudioMixerFaderMeter)))
            r.groupMeterUnits[g] =
                AddInternalEffect(r, kMixerVUFader, system, r.groupChannelGroups[g], &r.meters[g], nullptr);

    for (size_t e = 0; e < effects; ++e)
    {
        const AudioMixerConstant::Effect& effect = constant.effects[e];
        AudioMixerEffectRecord& record = r.effects[e];
        record.wetLevel.store(record.unit != nullptr ? 1.0f : 0.0f);
        const bool internalRouting = effect.type == AudioMixerConstant::kDuckVolume ||
                                     effect.type == AudioMixerConstant::kReceive ||
                                     effect.type == AudioMixerConstant::kSend;
        if (!internalRouting && record.unit != nullptr && effect.wetLevelParameter >= 0) BuildDryPath(record);
    }

    r.startValues = constant.snapshots[0].values;
    r.currentValues = r.startValues;
    r.blendTargetValues = r.startValues;
    r.previousValues.assign(parameters, kNotSet);
    r.exposedValues.assign(constant.exposedParameters.size(), kNotSet);

    for (size_t e = 0; e < effects; ++e)
        if (r.effects[e].unit != nullptr) MIXER_KIT_CALL(r.effects[e].unit->setBypass(false));
    for (DSP* unit : r.groupMeterUnits)
        if (unit != nullptr) MIXER_KIT_CALL(unit->setBypass(false));
    if (suspensionEnabled) r.meters[0].flags.fetch_or(kAudioMixerFaderSuspension, std::memory_order_release);
    UpdateAudioMixerRuntime(constant, r, 0.0f, system, 10000.0f);
    return runtime;
}

void UpdateAudioMixerRuntime(const AudioMixerConstant& constant, AudioMixerRuntime& r, float deltaTime,
                             audiokit::System* system, float suspensionThreshold)
{
    r.transitionProgress = r.transitionTime > 0.0f ? r.transitionProgress + deltaTime / r.transitionTime : 1.0f;
    r.transitionProgress = std::min(r.transitionProgress, 1.0f);
    const float t = r.transitionProgress;
    const AudioMixerConstant::Snapshot& snapshot = constant.snapshots[size_t(r.currentSnapshot)];
    for (int p = 0; p < r.parameterCount; ++p)
    {
        const float start = r.startValues[size_t(p)];
        r.currentValues[size_t(p)] =
            r.blendFlag ? start + (r.blendTargetValues[size_t(p)] - start) * t
                        : AudioMixerInterpolate(InterpolationType(snapshot, p), start, snapshot.values[size_t(p)], t);
    }
    for (size_t i = 0; i < r.exposedValues.size(); ++i)
        if (r.exposedValues[i] != kNotSet) r.currentValues[size_t(constant.exposedParameters[i])] = r.exposedValues[i];
    for (int p = 0; p < r.parameterCount; ++p)
        r.changed[size_t(p)] = r.currentValues[size_t(p)] != r.previousValues[size_t(p)];

    int sampleRate = 48000;
    MIXER_KIT_CALL(system->getSoftwareFormat(&sampleRate, nullptr, nullptr, nullptr, nullptr, nullptr));

    for (size_t g = 0; g < constant.groups.size(); ++g)
    {
        const AudioMixerConstant::Group& group = constant.groups[g];
        ChannelGroup* channelGroup = r.groupChannelGroups[g];
        if (group.volumeParameter >= 0 && r.changed[size_t(group.volumeParameter)])
        {
            // The gain is applied once, by the record's unit; the channel group keeps volume 1.
            const float gain = AudioMixerDecibelToGain(r.currentValues[size_t(group.volumeParameter)]);
            for (AudioMixerFaderState* record : {&r.meters[g], &r.faders[g]})
                if (record->flags.load(std::memory_order_relaxed) & kAudioMixerFaderApplyGain)
                    record->targetGain.store(gain, std::memory_order_relaxed);
        }
        if (group.pitchParameter >= 0 && r.changed[size_t(group.pitchParameter)] && channelGroup != nullptr)
            MIXER_KIT_CALL(channelGroup->setPitch(r.currentValues[size_t(group.pitchParameter)]));
    }

    for (size_t e = 0; e < constant.effects.size(); ++e)
    {
        const AudioMixerConstant::Effect& effect = constant.effects[e];
        AudioMixerEffectRecord& record = r.effects[e];
        if (record.unit == nullptr) continue;
        if (effect.wetLevelParameter >= 0 && r.changed[size_t(effect.wetLevelParameter)])
        {
            const float wet = AudioMixerDecibelToGain(r.currentValues[size_t(effect.wetLevelParameter)]);
            record.wetLevel.store(wet, std::memory_order_relaxed);
            if (record.wetConnection != nullptr) MIXER_KIT_CALL(record.wetConnection->setMix(wet));
            if (record.dryConnection != nullptr)
            {
                // The linked effect's stored wet level is already a gain.
                float factor = 1.0f;
                if (effect.linkedEffect >= 0 && r.effects[size_t(effect.linkedEffect)].dryConnection != nullptr)
                    factor = r.effects[size_t(effect.linkedEffect)].wetLevel.load(std::memory_order_relaxed);
                MIXER_KIT_CALL(record.dryConnection->setMix((1.0f - wet) * factor));
            }
        }
        ApplyEffectBypass(constant, r, e);
        for (size_t position = 0; position < effect.parameters.size(); ++position)
        {
            const size_t parameter = size_t(effect.parameters[position]);
            if (r.changed[parameter])
                MIXER_KIT_CALL(record.unit->setParameter(int(position), r.currentValues[parameter]));
        }
    }
    r.previousValues = r.currentValues;

    ChannelGroup* master = r.groupChannelGroups[0];
    if (master == nullptr) return;
    AudioMixerFaderState& meter = r.meters[0];
    if (AnyChannelPlaying(master))
        ResumeAudioMixer(r, false);
    else if ((meter.flags.load(std::memory_order_relaxed) & kAudioMixerFaderSuspension) &&
             suspensionThreshold > meter.level.load(std::memory_order_relaxed) &&
             meter.countdown.load(std::memory_order_relaxed) == 0)
    {
        meter.countdown.store(-1, std::memory_order_relaxed);
        ResumeAudioMixer(r, true);
    }
}

void ResumeAudioMixer(AudioMixerRuntime& runtime, bool suspend)
{
    ChannelGroup* master = runtime.groupChannelGroups[0];
    DSP* head = nullptr;
    if (master == nullptr || MIXER_KIT_CALL(master->getDSPHead(&head)) != audiokit::AUDIOKIT_OK || head == nullptr)
        return;
    bool active = false;
    MIXER_KIT_CALL(head->getActive(&active));
    if (active && !suspend)
    {
        int sampleRate = 48000;
        audiokit::System* system = nullptr;
        if (MIXER_KIT_CALL(head->getSystemObject(&system)) == audiokit::AUDIOKIT_OK && system != nullptr)
            MIXER_KIT_CALL(system->getSoftwareFormat(&sampleRate, nullptr, nullptr, nullptr, nullptr, nullptr));
        runtime.meters[0].countdown.store(sampleRate, std::memory_order_relaxed);
    }
    MIXER_KIT_CALL(head->setActive(!suspend));
}

bool IsAudioMixerSuspended(const AudioMixerRuntime& runtime)
{
    DSP* head = nullptr;
    bool active = true;
    if (runtime.groupChannelGroups[0] != nullptr && runtime.groupChannelGroups[0]->getDSPHead(&head) == 0 &&
        head != nullptr)
        head->getActive(&active);
    return !active;
}

void ReleaseAudioMixerRuntime(AudioMixerRuntime* runtime, const AudioMixerConstant& constant, audiokit::System*,
                              MemoryLabel label)
{
    if (runtime == nullptr) return;
    for (size_t e = 0; e < constant.effects.size(); ++e)
        if (runtime->effects[e].unit != nullptr) MIXER_KIT_CALL(runtime->effects[e].unit->release());
    for (size_t g = 0; g < constant.groups.size(); ++g)
    {
        if (runtime->groupMeterUnits[g] != nullptr) MIXER_KIT_CALL(runtime->groupMeterUnits[g]->release());
        if (runtime->groupChannelGroups[g] != nullptr) MIXER_KIT_CALL(runtime->groupChannelGroups[g]->release());
    }
    if (runtime->muteGroup != nullptr) MIXER_KIT_CALL(runtime->muteGroup->release());
    DeleteObjectWithLabel(runtime, label);
}

audiokit::ChannelGroup* GetAudioMixerGroupChannelGroup(const AudioMixerConstant& constant,
                                                       const AudioMixerRuntime& runtime, const uint8_t guid[16])
{
    for (size_t g = 0; g < constant.groups.size(); ++g)
        if (std::memcmp(constant.groups[g].guid, guid, 16) == 0)
            return runtime.groupMuted[g] ? runtime.muteGroup : runtime.groupChannelGroups[g];
    return nullptr;
}

void SetAudioMixerGroupMute(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, int group, bool muted)
{
    runtime.groupMuted[size_t(group)] = muted;
    for (size_t e = 0; e < constant.effects.size(); ++e)
    {
        AudioEffectState* state = runtime.effects[e].pluginState;
        if (constant.effects[e].group != group || constant.effects[e].type < 0 || state == nullptr) continue;
        state->flags = muted ? state->flags | 4u : state->flags & ~4u;
    }
}

void ApplyAudioMixerEffectBypass(const AudioMixerConstant& constant, AudioMixerRuntime& runtime)
{
    for (size_t e = 0; e < constant.effects.size(); ++e)
        ApplyEffectBypass(constant, runtime, e);
}

void ConnectAudioMixerOutput(AudioMixerRuntime& runtime, audiokit::ChannelGroup* target)
{
    if (target != nullptr && runtime.groupChannelGroups[0] != nullptr)
        MIXER_KIT_CALL(target->addGroup(runtime.groupChannelGroups[0]));
}

void TransitionAudioMixerToSnapshot(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, int snapshot,
                                    float seconds)
{
    runtime.startValues = runtime.currentValues;
    runtime.currentSnapshot = std::min(std::max(snapshot, 0), int(constant.snapshots.size()) - 1);
    runtime.blendFlag = 0;
    runtime.transitionTime = seconds;
    runtime.transitionProgress = 0.0f;
}
