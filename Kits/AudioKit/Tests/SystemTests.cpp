#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <mutex>

#include "Kits/AudioKit/MixMath.h"
#include "Kits/AudioKit/Tests/AudioKitTestSupport.h"

using namespace audiokit_test;

namespace
{
// The kit allocates on its mixing thread too: the host's callbacks must be thread-safe.
std::mutex gLiveLock;
std::map<AUDIOKIT_MEMORY_TYPE, int> gLive;
void* CountAlloc(unsigned int size, AUDIOKIT_MEMORY_TYPE type, const char*)
{
    std::lock_guard<std::mutex> lock(gLiveLock);
    ++gLive[type];
    return std::malloc(size);
}
void CountFree(void* block, AUDIOKIT_MEMORY_TYPE type, const char*)
{
    std::lock_guard<std::mutex> lock(gLiveLock);
    --gLive[type];
    std::free(block);
}

int gDeviceChanges = 0;
AUDIOKIT_RESULT CountDeviceChanges(System*, AUDIOKIT_SYSTEM_CALLBACKTYPE type, void*, void*)
{
    if (type == AUDIOKIT_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED) ++gDeviceChanges;
    return AUDIOKIT_OK;
}
} // namespace

TEST(AudioKitSystem, MemoryCallbacksTakeEveryBlockByTypeAndAreFixedWhileASystemLives)
{
    gLive.clear();
    ASSERT_EQ(Memory_Initialize(nullptr, 0, CountAlloc, nullptr, CountFree, AUDIOKIT_MEMORY_ALL), AUDIOKIT_OK);
    {
        TestSystem kit;
        EXPECT_EQ(Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, 0), AUDIOKIT_ERR_INITIALIZED);
        MakeRawSound(kit.system, Ramp(100), 1, 48000);
        kit.UpdateToFrame(100);
        std::lock_guard<std::mutex> lock(gLiveLock);
        EXPECT_GT(gLive[AUDIOKIT_MEMORY_NORMAL], 0);
        EXPECT_EQ(gLive[AUDIOKIT_MEMORY_SAMPLEDATA], 1);
        EXPECT_GT(gLive[AUDIOKIT_MEMORY_DSP_BUFFER], 0);
    }
    for (const auto& [type, live] : gLive) EXPECT_EQ(live, 0) << "type " << type;
    EXPECT_EQ(Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, 0), AUDIOKIT_OK);
}

TEST(AudioKitSystem, OutputSetUpFollowsTheHostOutput)
{
    ClearHostOutput();
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), AUDIOKIT_OK);
    int drivers = -1;
    system->getNumDrivers(&drivers);
    EXPECT_EQ(drivers, 0);
    EXPECT_EQ(system->init(16, 0, nullptr), AUDIOKIT_ERR_OUTPUT_NODRIVERS);
    EXPECT_EQ(system->setSpeakerMode(AUDIOKIT_SPEAKERMODE_5POINT1), AUDIOKIT_ERR_UNSUPPORTED);
    EXPECT_EQ(system->setSoftwareFormat(4000, AUDIOKIT_SOUND_FORMAT_PCMFLOAT, 0, 8, AUDIOKIT_DSP_RESAMPLER_LINEAR), AUDIOKIT_ERR_INVALID_PARAM);
    EXPECT_EQ(system->setSoftwareFormat(44100, AUDIOKIT_SOUND_FORMAT_PCMFLOAT, 0, 8, AUDIOKIT_DSP_RESAMPLER_LINEAR), AUDIOKIT_OK);
    ASSERT_EQ(system->setOutput(AUDIOKIT_OUTPUTTYPE_NOSOUND), AUDIOKIT_OK);
    AUDIOKIT_IPHONE_EXTRADRIVERDATA session{4, false, true};
    ASSERT_EQ(system->init(16, 0, &session), AUDIOKIT_OK);
    EXPECT_EQ(system->init(16, 0, nullptr), AUDIOKIT_ERR_INITIALIZED);
    AUDIOKIT_IPHONE_EXTRADRIVERDATA recorded{};
    system->getSessionData(&recorded);
    EXPECT_EQ(recorded.sessionCategory, 4);
    EXPECT_TRUE(recorded.forceMixWithOthers);
    // The no-sound output lists itself as the one driver.
    system->getNumDrivers(&drivers);
    EXPECT_EQ(drivers, 1);
    int rate = 0;
    system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(rate, 44100);
    system->release();

    double seconds = 0;
    SetHostOutput({::testing::TempDir() + "driver.wav", [&seconds] { return seconds; }});
    ASSERT_EQ(System_Create(&system), AUDIOKIT_OK);
    system->getNumDrivers(&drivers);
    EXPECT_EQ(drivers, 1);
    char name[16] = {};
    system->getDriverInfo(0, name, sizeof name);
    EXPECT_STREQ(name, "file");
    ASSERT_EQ(system->init(16, 0, nullptr), AUDIOKIT_OK);
    AUDIOKIT_OUTPUTTYPE output = AUDIOKIT_OUTPUTTYPE_UNKNOWN;
    system->getOutput(&output);
    EXPECT_EQ(output, AUDIOKIT_OUTPUTTYPE_WAVWRITER);
    // The host taking its output away is a device-list change, reported inside the next update.
    gDeviceChanges = 0;
    system->setCallback(CountDeviceChanges);
    system->update();
    EXPECT_EQ(gDeviceChanges, 0);
    ClearHostOutput();
    system->update();
    EXPECT_EQ(gDeviceChanges, 1);
    system->getNumDrivers(&drivers);
    EXPECT_EQ(drivers, 0);
    system->release();
}

TEST(AudioKitSystem, GraphConnectionsMixLevelsAndReverbRouting)
{
    TestSystem kit(true);
    ChannelGroup* master = nullptr;
    kit.system->getMasterChannelGroup(&master);
    DSP* head = nullptr;
    master->getDSPHead(&head);
    // What the host's reverb routing walks: the master's parent is the output, whose inputs hold
    // the reverb unit by name.
    DSP* parent = nullptr;
    ASSERT_EQ(head->getOutput(0, &parent, nullptr), AUDIOKIT_OK);
    int inputs = 0;
    parent->getNumInputs(&inputs);
    ASSERT_EQ(inputs, 2);
    DSP* reverb = nullptr;
    parent->getInput(1, &reverb, nullptr);
    char name[32] = {};
    reverb->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "SFX Reverb");
    DSP* target = nullptr;
    ASSERT_EQ(head->getInput(0, &target, nullptr), AUDIOKIT_OK);
    ASSERT_EQ(reverb->disconnectAll(false, true), AUDIOKIT_OK);
    ASSERT_EQ(target->addInput(reverb, nullptr), AUDIOKIT_OK);
    // A connection back into its own input would loop.
    EXPECT_EQ(reverb->addInput(head, nullptr), AUDIOKIT_ERR_DSP_CONNECTION);

    // A mixer unit fed at half level passes half the sound.
    DSP* mixer = nullptr;
    ASSERT_EQ(kit.system->createDSPByType(AUDIOKIT_DSP_TYPE_MIXER, &mixer), AUDIOKIT_OK);
    DSPConnection* connection = nullptr;
    ASSERT_EQ(master->addDSP(mixer, &connection), AUDIOKIT_OK);
    ASSERT_EQ(connection->setMix(0.5f), AUDIOKIT_OK);
    const std::vector<float> data = Ramp(500);
    ASSERT_EQ(kit.system->playSound(MakeRawSound(kit.system, data, 1, 48000), nullptr, false, nullptr), AUDIOKIT_OK);
    kit.UpdateToFrame(500);
    const std::vector<float> out = ReadWav(kit.wavPath);
    EXPECT_FLOAT_EQ(out[2 * 100], data[100] * MonoPanGains(0).left * 0.5f);
}

TEST(AudioKitSystem, ReverbPresetsAndTheWetSignal)
{
    const AUDIOKIT_REVERB_PROPERTIES& off = ReverbPreset(0);
    EXPECT_EQ(off.environment, -1);
    EXPECT_EQ(off.room, -10000);
    for (int row = 1; row < kReverbPresetCount; ++row)
    {
        EXPECT_EQ(ReverbPreset(row).environment, row - 1) << row;
        EXPECT_GT(ReverbPreset(row).decayTime, 0.1f) << row;
    }

    TestSystem kit(true);
    Reverb* reverb = nullptr;
    ASSERT_EQ(kit.system->createReverb(&reverb), AUDIOKIT_OK);
    const AUDIOKIT_VECTOR origin{0, 0, 0};
    ASSERT_EQ(reverb->set3DAttributes(&origin, 5, 20), AUDIOKIT_OK);
    ASSERT_EQ(reverb->setProperties(&ReverbPreset(8)), AUDIOKIT_OK); // concert hall
    reverb->setActive(true);
    std::vector<float> click(48000, 0.0f);
    click[0] = 1.0f;
    Channel* channel = nullptr;
    ASSERT_EQ(kit.system->playSound(MakeRawSound(kit.system, click, 1, 48000), nullptr, false, &channel), AUDIOKIT_OK);
    const AUDIOKIT_REVERB_CHANNELPROPERTIES send{0, 0, 0, nullptr};
    channel->setReverbProperties(&send);
    kit.UpdateToFrame(24000);
    const std::vector<float> out = ReadWav(kit.wavPath);
    // After the click the dry signal is silent: what follows is the reverb's tail.
    float tail = 0;
    for (size_t f = 2000; f < 24000; ++f) tail += std::fabs(out[2 * f]);
    EXPECT_GT(tail, 0.01f);
}

TEST(AudioKitSystem, KitFilterTypesFollowTheirFormulas)
{
    struct Case
    {
        AUDIOKIT_DSP_TYPE type;
        float parameter;
    };
    for (const Case& c : {Case{AUDIOKIT_DSP_TYPE_LOWPASS, 1000.0f}, Case{AUDIOKIT_DSP_TYPE_HIGHPASS, 1000.0f}})
    {
        TestSystem kit(true);
        DSP* filter = nullptr;
        ASSERT_EQ(kit.system->createDSPByType(c.type, &filter), AUDIOKIT_OK);
        ASSERT_EQ(filter->setParameter(0, c.parameter), AUDIOKIT_OK);
        ChannelGroup* master = nullptr;
        kit.system->getMasterChannelGroup(&master);
        master->addDSP(filter, nullptr);
        const std::vector<float> step(400, 1.0f);
        kit.system->playSound(MakeRawSound(kit.system, step, 1, 48000), nullptr, false, nullptr);
        kit.UpdateToFrame(300);
        const std::vector<float> out = ReadWav(kit.wavPath);
        // One pole: y += a (x - y), a = 1 - exp(-2 pi fc / rate); the high-pass is x - y.
        const float a = 1.0f - std::exp(-2.0f * 3.14159265358979323846f * c.parameter / 48000.0f);
        const float x = MonoPanGains(0).left;
        float y = 0;
        for (size_t f = 0; f < 300; ++f)
        {
            y += a * (x - y);
            const float expected = c.type == AUDIOKIT_DSP_TYPE_LOWPASS ? y : x - y;
            ASSERT_NEAR(out[2 * f], expected, 1e-6) << c.type << " frame " << f;
        }
    }
}
