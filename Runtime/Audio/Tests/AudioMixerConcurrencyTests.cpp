// The mixer's records shared by the two threads: the main thread runs snapshot transitions,
// suspension and resumption while another thread runs the internal effects' blocks over the same
// fader, meter and send records, as the kit's mixing thread does.
#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Audio/Tests/AudioMixerTestSupport.h"
#include "Runtime/Audio/Tests/SoundTestSupport.h"
#include "Runtime/Audio/mixer/AudioMixer.h"

using namespace audio_tests;

namespace
{
using AudioMixerConcurrency = sound_tests::SoundTest;

// Runs one internal effect's process callback over a record, as a kit unit would.
void RunBlock(AudioMixerInternalEffect kind, void* record, float* sideChain, std::vector<float>& block)
{
    AudioEffectState state{};
    state.structSize = sizeof state;
    state.sampleRate = 48000;
    state.effectData = record;
    state.sideChainBuffer = sideChain;
    std::vector<float> output(block.size());
    GetAudioMixerEffectDefinition(kind).process(&state, block.data(), output.data(), unsigned(block.size() / 2), 2, 2);
}

TEST_F(AudioMixerConcurrency, SnapshotTransitionsRunWhileTheMixingThreadProcesses)
{
    AudioMixerConstant constant = MixerOfThree();
    const int sendLevel = AddParameter(constant, 0.0f);
    AudioMixerConstant::Effect fader;
    fader.type = AudioMixerConstant::kEmbeddedFader;
    fader.group = 1;
    constant.effects = {fader};
    AddSendAndReceive(constant, 1, 2, sendLevel);
    const float quiet[kMixerParameterCount] = {-30.0f, -12.0f, -80.0f, 0.5f};
    const int other = AddSnapshot(constant, quiet, 1);
    constant.snapshots[size_t(other)].values[size_t(sendLevel)] = -20.0f;

    AudioMixer mixer("Shared", constant);
    mixer.m_EnableSuspend = true;
    mixer.m_SuspendThreshold = -200.0f;
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioMixerRuntime& runtime = *mixer.GetRuntime();

    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    std::thread mixing(
        [&runtime, &done, &blocks]
        {
            std::vector<float> block(2 * 256, 0.5f);
            while (!done.load(std::memory_order_acquire))
            {
                RunBlock(kMixerVUFader, &runtime.meters[0], nullptr, block);
                RunBlock(kMixerVUFader, &runtime.meters[2], nullptr, block);
                RunBlock(kMixerEmbeddedFader, &runtime.faders[1], nullptr, block);
                RunBlock(kMixerSend, &runtime.effects[2], runtime.effects[2].sideChainBuffer, block);
                blocks.fetch_add(1, std::memory_order_relaxed);
            }
        });
    for (int step = 0; step < 400 || blocks.load(std::memory_order_relaxed) < 50; ++step)
    {
        if (step % 40 == 0) mixer.TransitionToSnapshot((step / 40) % 2 == 0 ? other : 0, 0.05f);
        if (step % 25 == 0) mixer.Resume();
        mixer.Update(0.005f);
        (void)runtime.meters[0].meters[kAudioMixerMeterPeak].load(std::memory_order_relaxed);
    }
    done.store(true, std::memory_order_release);
    mixing.join();

    // Settled on the last target: one more block lands the fader on its gain.
    mixer.TransitionToSnapshot(other, 0.0f);
    mixer.Update(0.0f);
    std::vector<float> block(2 * 64, 1.0f);
    RunBlock(kMixerEmbeddedFader, &runtime.faders[1], nullptr, block);
    EXPECT_EQ(runtime.faders[1].currentGain, AudioMixerDecibelToGain(-12.0f));
    EXPECT_EQ(runtime.effects[2].wetLevel.load(), AudioMixerDecibelToGain(-20.0f));
    EXPECT_GE(runtime.meters[0].countdown.load(), -1);
}
} // namespace
