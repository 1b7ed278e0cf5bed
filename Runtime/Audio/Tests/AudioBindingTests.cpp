// Scripts' audio calls through the managed classes into the sources and clips.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Kits/Qorvax/Exception.h"
#include "Managed/TovraEngine/Audio.h"
#include "Runtime/Audio/AudioScriptingClasses.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Tests/ScriptedAudioTestSupport.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

using namespace audio_tests;
namespace te = TovraEngine;

namespace
{
std::string RaisedAudioError(void (*call)(te::AudioSource*), te::AudioSource* source)
{
    try
    {
        call(source);
    }
    catch (const qorvax::ManagedException& e)
    {
        return e.Get()->GetClass()->GetFullName() + ": " + static_cast<qorvax::Exception*>(e.Get())->GetMessage();
    }
    return {};
}

class AudioBindingTest : public ScriptedAudioTest
{
protected:
    void SetUp() override
    {
        ScriptedAudioTest::SetUp();
        RegisterAllInternalCalls();
        sample_audio::ToneClip tone;
        tone.name = "tone";
        m_Clip = NewClip(tone);
        Tovra::GameObject& gameObject = NewGameObject("Speaker", false);
        m_Source = &Add<AudioSource>(gameObject);
        m_Source->m_PlayOnAwake = false;
        gameObject.Activate();
        m_Managed = reinterpret_cast<te::AudioSource*>(GetOrCreateScriptingWrapper(m_Source));
        m_ManagedClip = reinterpret_cast<te::AudioClip*>(GetOrCreateScriptingWrapper(m_Clip));
    }

    AudioClip* m_Clip = nullptr;
    AudioSource* m_Source = nullptr;
    te::AudioSource* m_Managed = nullptr;
    te::AudioClip* m_ManagedClip = nullptr;
};

TEST_F(AudioBindingTest, ASampleDelayCountsAt44100AndWarnsWhileNoDelayIsQuiet)
{
    m_Managed->set_clip(m_ManagedClip);
    EXPECT_EQ(m_Managed->get_clip(), m_ManagedClip);
    Frame(0.01);
    int rate = 0;
    Kit().getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    {
        LogCapture log;
        m_Managed->Play();
        EXPECT_EQ(log.Total(), 0u);
    }
    Frame(0.0);
    EXPECT_FALSE(m_Source->HasScheduledStart()) << "no delay: no start clock";
    EXPECT_TRUE(m_Managed->get_isPlaying());

    const uint64_t now = Manager().GetDSPClock();
    LogCapture log;
    m_Managed->Play(uint64_t(44100));
    EXPECT_EQ(log.Count("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"), 1);
    Frame(0.0);
    ASSERT_NE(m_Source->GetMainChannel(), nullptr);
    unsigned int high = 0, low = 0;
    m_Source->GetMainChannel()->getDelay(audiokit::AUDIOKIT_DELAYTYPE_DSPCLOCK_START, &high, &low);
    // One second of the output clock, whatever its rate.
    EXPECT_EQ((uint64_t(high) << 32) | low, now + uint64_t(rate));
}

TEST_F(AudioBindingTest, NonFinitePitchesAreIgnoredWithTheirWarnings)
{
    m_Managed->set_pitch(1.5f);
    LogCapture log;
    m_Managed->set_pitch(std::numeric_limits<float>::infinity());
    m_Managed->set_pitch(-std::numeric_limits<float>::infinity());
    m_Managed->set_pitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(log.Count("Attempt to set pitch to infinite value from script ignored!"), 2);
    EXPECT_EQ(log.Count("Attempt to set pitch to NaN value from script ignored!"), 1);
    EXPECT_EQ(m_Managed->get_pitch(), 1.5f);
}

TEST_F(AudioBindingTest, AMissingClipIsNullAndPlaysNothingOnce)
{
    EXPECT_EQ(m_Managed->get_clip(), nullptr);
    m_Managed->PlayOneShot(nullptr);
    EXPECT_EQ(m_Source->GetOneShotCount(), 0);
    // A clip whose native object is gone plays nothing and raises nothing either.
    sample_audio::ToneClip tone;
    tone.name = "gone";
    AudioClip* gone = NewClip(tone);
    auto* managedGone = reinterpret_cast<te::AudioClip*>(GetOrCreateScriptingWrapper(gone));
    m_Clips.erase(std::find(m_Clips.begin(), m_Clips.end(), gone));
    DestroyObjectWithChecks(gone, true);
    m_Managed->PlayOneShot(managedGone, 1.0f);
    EXPECT_EQ(m_Source->GetOneShotCount(), 0);
    m_Managed->PlayOneShot(m_ManagedClip, 0.5f);
    EXPECT_EQ(m_Source->GetOneShotCount(), 1);
    m_Managed->set_volume(0.25f);
    EXPECT_EQ(m_Managed->get_volume(), 0.25f);
    EXPECT_EQ(m_ManagedClip->get_length(), m_Clip->GetLength());
    m_Managed->Stop();
    EXPECT_EQ(m_Source->GetOneShotCount(), 0);
}

TEST_F(AudioBindingTest, AReaderThatRaisesReachesTheEnginesInvocationWhichLogsIt)
{
    const AudioScriptingClasses& classes = GetAudioScriptingClasses();
    ASSERT_TRUE(classes.invokePCMReaderCallbackFound);
    m_ManagedClip->pcmReaderCallback = static_cast<te::PCMReaderCallback*>(qorvax::DelegateCreate(
        qorvax::ClassOf<te::PCMReaderCallback>(), nullptr, qorvax::ClassOf<ThrowingReader>()->GetMethod("Read")));
    ScriptingInvocation invocation(classes.invokePCMReaderCallback);
    invocation.object = reinterpret_cast<ScriptingObjectPtr>(m_ManagedClip);
    invocation.AddArray(reinterpret_cast<ScriptingArrayPtr>(qorvax::NewArray<float>(16)));
    LogCapture log;
    invocation.InvokeDefault();
    EXPECT_NE(invocation.exception, nullptr);
    EXPECT_EQ(log.Count("reader failed"), 1);
    m_ManagedClip->pcmReaderCallback = nullptr;
}

TEST_F(AudioBindingTest, AScriptFedClipWhoseReaderRaisesKeepsTheKitsBuffer)
{
    const AudioScriptingClasses& classes = GetAudioScriptingClasses();
    ASSERT_TRUE(classes.invokePCMReaderCallbackFound);
    AudioClip* fed = AudioClip::CreateScriptFed("fed", 4410, 1, 44100, true, classes.invokePCMReaderCallback,
                                                classes.invokePCMSetPositionCallback);
    ASSERT_NE(fed, nullptr);
    m_Clips.push_back(fed);
    ASSERT_TRUE(fed->m_Sound.IsValid());
    auto* managed = reinterpret_cast<te::AudioClip*>(GetOrCreateScriptingWrapper(fed));
    managed->pcmReaderCallback = static_cast<te::PCMReaderCallback*>(qorvax::DelegateCreate(
        qorvax::ClassOf<te::PCMReaderCallback>(), nullptr, qorvax::ClassOf<ThrowingReader>()->GetMethod("Read")));
    std::vector<float> buffer(64, 0.5f);
    LogCapture log;
    EXPECT_EQ(AudioClip::ScriptPCMReadCallback(fed->m_Sound->GetKitSound(), buffer.data(), 256), audiokit::AUDIOKIT_OK);
    EXPECT_EQ(log.Count("reader failed"), 1);
    EXPECT_EQ(buffer, std::vector<float>(64, 0.5f));
    managed->pcmReaderCallback = nullptr;
    // No length: no clip.
    EXPECT_EQ(AudioClip::CreateScriptFed("bad", 0, 1, 44100, true, classes.invokePCMReaderCallback,
                                         classes.invokePCMSetPositionCallback),
              nullptr);
}

TEST_F(AudioBindingTest, AScriptFedClipMixesWhatItsReaderWritesReadOnAKitThread)
{
    const AudioScriptingClasses& classes = GetAudioScriptingClasses();
    ASSERT_TRUE(classes.invokePCMReaderCallbackFound);
    int rate = 0;
    Kit().getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    SineReader::Reset(2, rate);
    AudioClip* fed = AudioClip::CreateScriptFed("sine", rate, 2, rate, true, classes.invokePCMReaderCallback,
                                                classes.invokePCMSetPositionCallback);
    ASSERT_NE(fed, nullptr);
    m_Clips.push_back(fed);
    auto* managed = reinterpret_cast<te::AudioClip*>(GetOrCreateScriptingWrapper(fed));
    managed->pcmReaderCallback = static_cast<te::PCMReaderCallback*>(qorvax::DelegateCreate(
        qorvax::ClassOf<te::PCMReaderCallback>(), nullptr, qorvax::ClassOf<SineReader>()->GetMethod("Read")));
    managed->pcmSetPositionCallback = static_cast<te::PCMSetPositionCallback*>(
        qorvax::DelegateCreate(qorvax::ClassOf<te::PCMSetPositionCallback>(), nullptr,
                               qorvax::ClassOf<SineReader>()->GetMethod("SetPosition")));
    SoundChannel channel = fed->CreateChannel(false, 0);
    ASSERT_TRUE(channel.IsValid());
    for (int frame = 0; frame < 20 && ReadOutput().size() < size_t(rate); ++frame)
        Frame(0.02);
    EXPECT_GT(SineReader::OffMainThreadBlocks().load(), 0);
    channel->Stop();
    managed->pcmReaderCallback = nullptr;
    managed->pcmSetPositionCallback = nullptr;

    // The output is the reader's 440 Hz sine at one gain per side, whatever phase the voice
    // started at: every frame follows from the two before it (x[n+1] = 2 cos(w) x[n] - x[n-1]).
    const std::vector<float> output = ReadOutput();
    size_t start = 0;
    while (start < output.size() && output[start] == 0.0f) ++start;
    start -= start % 2;
    ASSERT_GT(output.size(), start + 2 * 4096);
    const double twoCos = 2.0 * std::cos(2.0 * M_PI * SineReader::kSineHz / double(rate));
    for (int side = 0; side < 2; ++side)
    {
        float peak = 0.0f;
        for (size_t n = 2; n < 4000; ++n)
        {
            const size_t at = start + 2 * n + size_t(side);
            peak = std::max(peak, std::fabs(output[at]));
            ASSERT_NEAR(output[at + 2], twoCos * output[at] - output[at - 2], 1e-4) << side << " " << n;
        }
        EXPECT_GT(peak, 0.25f) << side;
    }
}

TEST_F(AudioBindingTest, ADestroyedSourceRaisesNullReference)
{
    DestroyObjectWithChecks(m_Source, true);
    m_Source = nullptr;
    EXPECT_EQ(RaisedAudioError([](te::AudioSource* s) { s->Stop(); }, m_Managed), "System.NullReferenceException: ");
    EXPECT_EQ(RaisedAudioError([](te::AudioSource* s) { s->PlayOneShot(nullptr, 1.0f); }, m_Managed),
              "System.NullReferenceException: ");
    EXPECT_EQ(RaisedAudioError([](te::AudioSource* s) { s->Pause(); }, m_Managed), "System.NullReferenceException: ");
}
} // namespace
