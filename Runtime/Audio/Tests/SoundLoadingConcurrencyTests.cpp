#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Audio/Tests/SoundTestSupport.h"

using namespace audiokit;
using namespace sound_tests;

namespace
{
class SoundLoadingConcurrency : public SoundTest
{
};

// The loading thread decodes clips into kit sounds while the main thread keeps the kit updating
// and mixing a playing sound; every clip is then integrated at its awake.
TEST_F(SoundLoadingConcurrency, ClipsPreparedOnTheLoadingThreadWhileTheKitMixes)
{
    sample_audio::ToneClip toneClip;
    toneClip.name = "playing";
    toneClip.frames = 48000;
    AudioClip* playing = NewClip(toneClip);
    playing->AwakeAfterLoad(0);
    ASSERT_TRUE(playing->CreateChannel(false, 0).IsValid());

    std::vector<AudioClip*> clips;
    for (int i = 0; i < 8; ++i)
    {
        toneClip.name = "clip" + std::to_string(i);
        toneClip.encoding = i % 2 == 0 ? sample_audio::kOggVorbis : sample_audio::kWav;
        toneClip.frames = 4800 + 480 * i;
        clips.push_back(NewClip(toneClip));
    }
    std::atomic<bool> done{false};
    std::thread loading([&] {
        for (AudioClip* clip : clips)
            clip->AwakeAfterLoadThreaded();
        done = true;
    });
    int frames = 0;
    while (!done || frames < 3)
    {
        Frame(0.005);
        ++frames;
    }
    loading.join();
    for (AudioClip* clip : clips)
        clip->AwakeAfterLoad(3);
    Frame(0.005);
    for (size_t i = 0; i < clips.size(); ++i)
    {
        ASSERT_EQ(clips[i]->GetLoadState(), SoundHandle::kLoadStateReady) << i;
        EXPECT_FLOAT_EQ(clips[i]->m_Sound->GetLengthMS(), 100.0f + 10.0f * float(i)) << i;
    }
}
} // namespace
