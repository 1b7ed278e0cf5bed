#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Audio/Tests/SoundTestSupport.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

using namespace audiokit;
using namespace sound_tests;

namespace
{
class AudioClipEndToEnd : public SoundTest
{
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        InitPathNamePersistentManager();
    }
    void TearDown() override
    {
        if (m_Loaded != nullptr) Object::DeleteObjectNow(m_Loaded);
        CleanupPersistentManager();
        SoundTest::TearDown();
    }
    Object* m_Loaded = nullptr;
};

TEST_F(AudioClipEndToEnd, AWrittenOggClipLoadsOnTheLoadingThreadAndPlaysAtItsStartClock)
{
    // The scene as the sample writer stores it: the clip, its data in "level0.resource".
    sample_audio::ToneClip toneClip;
    toneClip.name = "tone";
    toneClip.channels = 2;
    toneClip.frequency = 48000;
    toneClip.frames = 9600;
    SerializedFileWriter writer(kCurrentSerializeVersion, false);
    std::vector<uint8_t> resource(5, 0); // the clip does not start the file
    ASSERT_TRUE(sample_audio::AddSampleAudioClip(writer, 1, toneClip, resource, "level0.resource"));
    WriteResource("level0.resource", resource);
    const std::string level = m_Folder->Path() + "/level0";
    ASSERT_TRUE(writer.WriteToFile(level.c_str()));

    // The loading thread reads the file and makes the kit sound; the main thread integrates it.
    std::thread loading([&] {
        LoadProgress progress;
        EXPECT_EQ(GetPersistentManager().LoadFileCompletelyThreaded(level, nullptr, nullptr, -1, false, progress), 0);
    });
    loading.join();
    EXPECT_TRUE(Sounds().m_Loading.empty() && Sounds().m_Live.empty());
    GetPersistentManager().AwakeThreadedObjects();
    const int instanceID = GetPersistentManager().GetInstanceIDInFile(level, 1);
    AudioClip* clip = dynamic_cast<AudioClip*>(FindInstanceIDInMap(instanceID));
    ASSERT_NE(clip, nullptr);
    m_Loaded = clip;
    ASSERT_TRUE(clip->m_Sound.IsValid());
    EXPECT_EQ(Sounds().m_Loading.front(), clip->m_Sound.Get());
    EXPECT_EQ(clip->m_Resource.m_Offset, 16u);

    Frame(0.01);
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateReady);
    const uint64_t start = Manager().GetDSPClock() + 4800;
    SoundChannel channel = clip->CreateChannel(false, start);
    ASSERT_TRUE(channel.IsValid());
    unsigned int high = 1, low = 0;
    channel->GetAudioKitChannel()->getDelay(AUDIOKIT_DELAYTYPE_DSPCLOCK_START, &high, &low);
    EXPECT_EQ((uint64_t(high) << 32) | low, start);
    for (int frame = 0; frame < 20; ++frame)
        Frame(0.02);

    // What plays is libvorbisfile's decode, from the start clock on; silence before it.
    const std::string ogg = m_Folder->Path() + "/tone.ogg";
    FILE* file = std::fopen(ogg.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(resource.data() + 16, 1, resource.size() - 16, file);
    std::fclose(file);
    const std::vector<float> decoded = DecodeWithVorbisFile(ogg);
    ASSERT_EQ(decoded.size(), 2u * 9600u);
    const std::vector<float> output = ReadOutput();
    ASSERT_GE(output.size(), 2 * (start + 9600));
    for (size_t n = 0; n < 2 * start; ++n)
        ASSERT_EQ(output[n], 0.0f) << n;
    for (size_t n = 0; n < decoded.size(); ++n)
        ASSERT_NEAR(output[2 * start + n], decoded[n], 1e-6f) << n;

    // Read again from its file (as leaving play mode or a kit restart does): a sound of its own.
    SoundHandle::Instance* before = clip->m_Sound.Get();
    clip->ReloadFromDisk();
    ASSERT_TRUE(clip->m_Sound.IsValid());
    EXPECT_NE(clip->m_Sound.Get(), before);
    Frame();
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateReady);
    EXPECT_TRUE(channel.IsValid());
}
} // namespace
