#include <cstring>
#include <string>
#include <vector>

#include "Kits/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioEffectPlugin.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"

using namespace audio_tests;

namespace
{
// What the test plug-in saw, kept by the effect data the host hands every instance.
struct PluginLog
{
    std::vector<std::string> calls;
    std::vector<bool> sideChainClearAtProcess;
    bool identityBeforeCreate = false;
    uint32_t apiVersion = 0;
};

PluginLog& LogOf(AudioEffectState* state)
{
    return *static_cast<PluginLog*>(state->effectData);
}

int Create(AudioEffectState* state)
{
    LogOf(state).calls.push_back("create");
    LogOf(state).apiVersion = state->hostAPIVersion;
    if (state->spatializerData != nullptr)
        LogOf(state).identityBeforeCreate = state->spatializerData->listenerMatrix[0] == 1.0f &&
                                            state->spatializerData->listenerMatrix[5] == 1.0f &&
                                            state->spatializerData->sourceMatrix[15] == 1.0f &&
                                            state->spatializerData->sourceMatrix[1] == 0.0f;
    return 0;
}

int Release(AudioEffectState* state)
{
    LogOf(state).calls.push_back("release");
    return 0;
}

// Records whether the side chain was clear on entry, then writes into it.
int Process(AudioEffectState* state, float* input, float* output, unsigned int length, int inChannels, int)
{
    std::memcpy(output, input, sizeof(float) * length * inChannels);
    bool clear = true;
    for (unsigned int i = 0; i < length * inChannels; ++i)
        clear = clear && state->sideChainBuffer[i] == 0.0f;
    LogOf(state).sideChainClearAtProcess.push_back(clear);
    for (unsigned int i = 0; i < length * inChannels; ++i)
        state->sideChainBuffer[i] = 5.0f;
    return 0;
}

int FailingSetParameter(AudioEffectState*, int, float)
{
    return 1;
}

AudioEffectDefinition Definition(const char* name, uint64_t flags = 0)
{
    AudioEffectDefinition definition{};
    definition.structSize = sizeof definition;
    std::strcpy(definition.name, name);
    definition.flags = flags;
    definition.create = &Create;
    definition.release = &Release;
    definition.process = &Process;
    definition.setFloatParameter = &FailingSetParameter;
    return definition;
}

class AudioEffectPluginTest : public AudioManagerTest
{
protected:
    void TearDown() override
    {
        for (const AudioEffectDefinition* const* library : m_Libraries)
            UnregisterAudioPluginLibrary(library);
        AudioManagerTest::TearDown();
    }
    void Register(AudioEffectDefinition* const* definitions, int count)
    {
        RegisterAudioPluginLibrary({definitions, count});
        m_Libraries.push_back(definitions);
    }
    std::vector<const AudioEffectDefinition* const*> m_Libraries;
};
} // namespace

TEST_F(AudioEffectPluginTest, DuplicateNamesGiveOneFactoryAndAVanishedLibraryTakesItsUnits)
{
    Load();
    AudioEffectDefinition echo = Definition("Echo"), otherEcho = Definition("Echo"),
                          gate = Definition("Gate");
    AudioEffectDefinition* first[] = {&echo, &gate};
    AudioEffectDefinition* second[] = {&otherEcho};
    Register(first, 2);
    Register(second, 1);
    std::vector<AudioEffectFactory*>& factories = Manager().GetAudioEffectFactories();
    RefreshAudioEffectFactories(factories);
    ASSERT_EQ(factories.size(), 2u);
    EXPECT_STREQ(factories[0]->GetDefinition().name, "Echo");

    PluginLog log;
    AudioEffectFactory* gateFactory = factories[1];
    ASSERT_NE(gateFactory->CreateInstance(Manager().GetAudioKitSystem(), &log, nullptr), nullptr);
    EXPECT_EQ(gateFactory->GetLiveInstanceCount(), 1);
    EXPECT_EQ(log.apiVersion, kAudioEffectHostAPIVersion);

    // The first library goes: "Echo" stays (the second offers it), "Gate" goes with its unit.
    UnregisterAudioPluginLibrary(first);
    RefreshAudioEffectFactories(factories);
    ASSERT_EQ(factories.size(), 1u);
    EXPECT_STREQ(factories[0]->GetDefinition().name, "Echo");
    EXPECT_EQ(log.calls, (std::vector<std::string>{"create", "release"}));
}

TEST_F(AudioEffectPluginTest, ASpatializerHasIdentityMatricesBeforeItsCreateAndIsFoundByName)
{
    Manager().m_SpatializerPlugin = "Spatial";
    Load();
    AudioEffectDefinition spatial = Definition("Spatial", kAudioEffectIsSpatializer);
    AudioEffectDefinition plain = Definition("Plain");
    AudioEffectDefinition* library[] = {&plain, &spatial};
    Register(library, 2);
    AudioEffectFactory* factory = Manager().GetSpatializerEffect();
    ASSERT_NE(factory, nullptr);
    EXPECT_STREQ(factory->GetDefinition().name, "Spatial");

    PluginLog log;
    AudioSpatializerData* data = nullptr;
    audiokit::DSP* unit = factory->CreateInstance(Manager().GetAudioKitSystem(), &log, nullptr, &data);
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(log.identityBeforeCreate);
    EXPECT_NE(data, nullptr);
    // A plug-in without a reset succeeds; one whose setter fails is unsupported.
    EXPECT_EQ(unit->reset(), audiokit::AUDIOKIT_OK);
    EXPECT_EQ(unit->setParameter(0, 1.0f), audiokit::AUDIOKIT_ERR_INVALID_PARAM); // no parameters declared
    unit->release();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"create", "release"}));
    EXPECT_EQ(factory->GetLiveInstanceCount(), 0);
}

TEST_F(AudioEffectPluginTest, ASideChainIsClearedBeforeAfterAGapAndAfterProcessingWhenContiguous)
{
    Load();
    PluginLog log;
    std::vector<float> sideChain(1024 * 8, 7.0f);
    AudioEffectDefinition target = Definition("Ducker", kAudioEffectIsSideChainTarget);
    AudioEffectFactory factory(target, true);
    audiokit::DSP* unit = factory.CreateInstance(Manager().GetAudioKitSystem(), &log, sideChain.data());
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(Manager().GetChannelGroup_FX_UseVolume()->addDSP(unit, nullptr), audiokit::AUDIOKIT_OK);

    // Two blocks of 1024 frames: the first follows no block (cleared first), the second follows
    // the first (kept through processing, cleared after).
    m_Seconds = 2048.0 / 48000.0;
    Manager().Update();
    ASSERT_EQ(log.sideChainClearAtProcess.size(), 2u);
    EXPECT_TRUE(log.sideChainClearAtProcess[0]);
    EXPECT_FALSE(log.sideChainClearAtProcess[1]);
    EXPECT_EQ(sideChain[0], 0.0f);
    EXPECT_EQ(sideChain[1024 * 2 - 1], 0.0f);
}
