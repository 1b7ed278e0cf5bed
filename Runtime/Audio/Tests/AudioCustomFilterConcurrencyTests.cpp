#include <atomic>
#include <thread>

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/Tests/ScriptedAudioTestSupport.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

using namespace audio_tests;

namespace
{
class AudioCustomFilterConcurrency : public ScriptedAudioTest
{
};

// The kit's mixing thread runs the filters of every block while the main thread switches one of
// them off and on and collects, and a thread of its own collects all the while.
TEST_F(AudioCustomFilterConcurrency, FiltersRunOnTheMixingThreadWhileTheirComponentsChangeAndTheRuntimeCollects)
{
    const int rate = 48000, block = 1024, frames = 24;
    Tovra::GameObject& head = NewGameObject("Head");
    Add<AudioListener>(head);
    QorvaxBehaviour& gain = AddGainFilter(head, 2.0f);
    QorvaxBehaviour& counter = AddScript(head, ClassNamed("AudioTests.dll", "AudioTests", "CountingFilter"));
    Play(NewRawSound(std::vector<float>(size_t(block) * (frames + 1), 0.25f)), Manager().GetChannelGroup_FX_UseVolume());

    std::atomic<bool> done{false};
    std::thread collector(
        [&done]
        {
            ScriptingThreadPtr thread = ScriptingThreadAttach(ScriptingGetRootDomain());
            while (!done.load()) ScriptingGCCollect();
            ScriptingThreadDetach(thread);
        });
    int counted = 0;
    for (int i = 0; i < frames; ++i)
    {
        const bool on = i % 2 == 0;
        counter.SetEnabled(on);
        gain.SetEnabled(!on);
        ScriptingGCCollect();
        Frame(double(block) / rate);
        counted += on ? 1 : 0;
    }
    done = true;
    // Joined as a native wait, or the collector's last collection waits for this thread forever.
    ScriptingRunBlocking([](void* thread) { static_cast<std::thread*>(thread)->join(); }, &collector);
    EXPECT_EQ(CountingFilter::Blocks().load(), counted);
}
} // namespace
