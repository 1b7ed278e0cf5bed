// The managed audio source and clip: what their members hand the internal calls, and the clip's
// two engine-called callbacks.
#include <gtest/gtest.h>

#include <vector>

#include "Kits/Qorvax/Exception.h"
#include "Managed/TovraEngine/Audio.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

namespace
{
namespace te = TovraEngine;

struct AudioCalls
{
    std::vector<uint64_t> playDelays;
    std::vector<float> oneShotScales;
    std::vector<te::AudioClip*> oneShotClips;
};
AudioCalls gAudioCalls;

void RecordPlay(te::AudioSource*, uint64_t delay)
{
    gAudioCalls.playDelays.push_back(delay);
}
void RecordPlayOneShot(te::AudioSource*, te::AudioClip* clip, float volumeScale)
{
    gAudioCalls.oneShotClips.push_back(clip);
    gAudioCalls.oneShotScales.push_back(volumeScale);
}

// A script's reader: counts its calls and fills the block, or raises.
class SampleReader : public qorvax::Object
{
public:
    static void Read(qorvax::Array<float>* data)
    {
        ++s_Reads;
        if (s_Raise) qorvax::RaiseByName("System", "InvalidOperationException", "reader failed");
        for (intptr_t i = 0; i < data->Length(); ++i)
            (*data)[i] = 0.25f;
    }
    static void SetPosition(int32_t position) { s_Position = position; }
    static inline int s_Reads = 0;
    static inline bool s_Raise = false;
    static inline int32_t s_Position = -1;

    QORVAX_CLASS(SampleReader, qorvax::Object, "ManagedTests.dll", "ManagedTests", "SampleReader")
    {
        c.Method("Read", &SampleReader::Read);
        c.Method("SetPosition", &SampleReader::SetPosition);
    }
};

struct AudioApi : testing::Test
{
    void SetUp() override
    {
        managed_api_tests::EnsureManagedRuntime();
        static const bool recorders = [] {
            qorvax::RegisterInternalCall("TovraEngine.AudioSource::Play(System.UInt64)", &RecordPlay);
            qorvax::RegisterInternalCall("TovraEngine.AudioSource::PlayOneShot(TovraEngine.AudioClip,System.Single)",
                                         &RecordPlayOneShot);
            return true;
        }();
        (void)recorders;
        gAudioCalls = AudioCalls();
        SampleReader::s_Reads = 0;
        SampleReader::s_Raise = false;
        SampleReader::s_Position = -1;
    }
};
} // namespace

TEST_F(AudioApi, TheShortFormsPassDelayZeroAndScaleExactlyOne)
{
    auto* source = qorvax::New<te::AudioSource>(); // the recorders stand for its native side
    auto* clip = qorvax::New<te::AudioClip>();
    source->Play();
    source->Play(uint64_t(44100));
    source->PlayOneShot(clip);
    source->PlayOneShot(clip, 0.5f);
    EXPECT_EQ(gAudioCalls.playDelays, (std::vector<uint64_t>{0, 44100}));
    EXPECT_EQ(gAudioCalls.oneShotScales, (std::vector<float>{1.0f, 0.5f}));
    EXPECT_EQ(gAudioCalls.oneShotClips, (std::vector<te::AudioClip*>{clip, clip}));
}

TEST_F(AudioApi, AClipWithoutCallbacksIgnoresTheEnginesRequests)
{
    auto* clip = qorvax::New<te::AudioClip>();
    auto* data = qorvax::NewArray<float>(4);
    clip->InvokePCMReaderCallback_Internal(data);
    clip->InvokePCMSetPositionCallback_Internal(7);
    for (intptr_t i = 0; i < data->Length(); ++i)
        EXPECT_EQ((*data)[i], 0.0f);
}

TEST_F(AudioApi, TheClipsCallbacksReceiveTheEnginesArgumentsAndAThrowPropagates)
{
    auto* clip = qorvax::New<te::AudioClip>();
    clip->pcmReaderCallback = static_cast<te::PCMReaderCallback*>(qorvax::DelegateCreate(
        qorvax::ClassOf<te::PCMReaderCallback>(), nullptr, qorvax::ClassOf<SampleReader>()->GetMethod("Read")));
    clip->pcmSetPositionCallback = static_cast<te::PCMSetPositionCallback*>(
        qorvax::DelegateCreate(qorvax::ClassOf<te::PCMSetPositionCallback>(), nullptr,
                               qorvax::ClassOf<SampleReader>()->GetMethod("SetPosition")));
    auto* data = qorvax::NewArray<float>(3);
    clip->InvokePCMReaderCallback_Internal(data);
    EXPECT_EQ(SampleReader::s_Reads, 1);
    EXPECT_EQ((*data)[2], 0.25f);
    clip->InvokePCMSetPositionCallback_Internal(4410);
    EXPECT_EQ(SampleReader::s_Position, 4410);

    SampleReader::s_Raise = true;
    EXPECT_THROW(clip->InvokePCMReaderCallback_Internal(data), qorvax::ManagedException);
}
