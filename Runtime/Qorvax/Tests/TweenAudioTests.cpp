// Audio and one-shot tweens of both classes on live objects at 0.25 s frames, over the engine's
// audio sources and a running audio kit (its output a file nobody plays): volume and pitch to
// and from values, the missing-source refusals, the damped step, and one-shots that play their
// clip once and last as long as it plays.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Kits/AudioKit/HostOutput.h"
#include "Managed/TovraEngine/Audio.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TempDirectory.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/Tests/TweenTestWorld.h"
#include "tools/serialized_file_writer/SampleAudioClips.h"

namespace tween_tests
{
namespace
{
template <class Component> class TweenAudio : public TweenFamilyWorld<Component>
{
protected:
    void SetUp() override
    {
        TweenFamilyWorld<Component>::SetUp();
        // Clips name their resource files relative to the data folder, the current directory.
        m_MadeFileSystem = GetFileSystemIfExists() == nullptr;
        if (m_MadeFileSystem) CreateFileSystem();
        ASSERT_FALSE(m_Folder.Path().empty());
        m_PreviousDirectory = SetCurrentDirectory(m_Folder.Path().c_str());
        audiokit::SetHostOutput({m_Folder.Path() + "/output.wav", [] { return 0.0; }});
        m_Audio = static_cast<AudioManager*>(
            Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManagerSlot(kAudioManager, m_Audio);
        m_Audio->CheckConsistency();
        m_Audio->AwakeAfterLoad(0);
        ASSERT_NE(m_Audio->GetAudioKitSystem(), nullptr);
    }
    void TearDown() override
    {
        TweenFamilyWorld<Component>::TearDown();
        for (AudioClip* clip : m_Clips)
            Object::DeleteObjectNow(clip);
        SetGlobalManagerSlot(kAudioManager, nullptr);
        Object::DeleteObjectNow(m_Audio);
        audiokit::ClearHostOutput();
        SetCurrentDirectory(m_PreviousDirectory.c_str());
        if (m_MadeFileSystem) DestroyFileSystem();
    }

    // A mono clip of silence, `seconds` long, in a WAV file of its own.
    te::AudioClip* NewClip(float seconds)
    {
        sample_audio::ToneClip tone;
        tone.name = "clip" + std::to_string(m_Clips.size());
        tone.encoding = sample_audio::kWav;
        tone.channels = 1;
        tone.frequency = 8000;
        tone.frames = int(std::lround(seconds * float(tone.frequency)));
        const std::vector<uint8_t> bytes = sample_audio::EncodeWav(
            std::vector<float>(size_t(tone.frames), 0.0f), tone.channels, tone.frequency);
        const std::string file = tone.name + ".resource";
        FILE* out = std::fopen((m_Folder.Path() + "/" + file).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        auto* clip = static_cast<AudioClip*>(
            Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        sample_audio::DescribeClip(*clip, tone, file, 0, bytes.size());
        m_Clips.push_back(clip);
        return reinterpret_cast<te::AudioClip*>(GetOrCreateScriptingWrapper(clip));
    }
    te::AudioSource* AddSource(te::GameObject* target, float volume, float pitch)
    {
        te::AudioSource* source = target->AddComponent<te::AudioSource>();
        source->set_volume(volume);
        source->set_pitch(pitch);
        return source;
    }
    static AudioSource& Native(te::AudioSource* source)
    {
        return *dynamic_cast<AudioSource*>(
            ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(source)));
    }

private:
    TempDirectory m_Folder{"tween-audio"};
    std::string m_PreviousDirectory;
    bool m_MadeFileSystem = false;
    AudioManager* m_Audio = nullptr;
    std::vector<AudioClip*> m_Clips;
};
TYPED_TEST_SUITE(TweenAudio, BothTweenClasses);

float FloatIn(qorvax::Hashtable* table, const char* key)
{
    return qorvax::UnboxValue<float>(Game::TweenArguments::Get(table, key));
}

TYPED_TEST(TweenAudio, TheFromFormSoundsItsStartAtOnceAndTweensBack)
{
    using Tween = TypeParam;
    te::GameObject* target = this->NewTarget("Speaker");
    te::AudioSource* source = this->AddSource(target, 0.8f, 1.2f);
    Tween::TweenAudioFrom(target, Args({{"volume", Number(0)}, {"time", Number(1)}}));
    EXPECT_FLOAT_EQ(source->get_volume(), 0);
    EXPECT_FLOAT_EQ(source->get_pitch(), 1.2f);
    qorvax::Hashtable* table = NewestTable<Tween>();
    EXPECT_FLOAT_EQ(FloatIn(table, "volume"), 0.8f);
    EXPECT_FLOAT_EQ(FloatIn(table, "pitch"), 1.2f);
    // The default curve is the linear one: a fifth of 0.8 a frame.
    for (float volume : {0.0f, 0.2f, 0.4f, 0.6f, 0.8f})
    {
        SCOPED_TRACE(volume);
        this->Frames(1);
        EXPECT_NEAR(source->get_volume(), volume, 1e-6f);
        EXPECT_FLOAT_EQ(source->get_pitch(), 1.2f);
    }
    EXPECT_EQ(Tween::CountTweens(), 0);
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});
}

TYPED_TEST(TweenAudio, ToTweensEaseAndEndExactly)
{
    using Tween = TypeParam;
    struct Case
    {
        const char* name;
        std::initializer_list<Pair> keys;
        Game::EaseType ease;
        float volume, pitch;
    };
    const Case cases[] = {
        {"both", {{"volume", Number(0.1f)}, {"pitch", Number(2)}}, Game::EaseType::Linear, 0.1f, 2},
        {"the pitch alone", {{"pitch", Number(0.5f)}}, Game::EaseType::Linear, 1, 0.5f},
        // A curve short of its end at 1: the end values are set themselves.
        {"an easing of its own",
         {{"volume", Number(0.3f)}, {"ease_type", Text("easeOutExpo")}},
         Game::EaseType::EaseOutExpo,
         0.3f,
         1},
        {"a source given",
         {{"audio_source", nullptr}, {"volume", Number(0.25f)}},
         Game::EaseType::Linear,
         0.25f,
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* target = this->NewTarget("Speaker");
        te::AudioSource* source = this->AddSource(target, 1, 1);
        auto* table = Args(c.keys);
        te::GameObject* tweened = target;
        // The source may sit on another object than the tween's.
        if (table->ContainsKey(qorvax::StringNew("audio_source")))
        {
            table->set_Item(qorvax::StringNew("audio_source"), source);
            tweened = this->NewTarget("Elsewhere");
        }
        table->Add(qorvax::StringNew("time"), Number(0.5f));
        Tween::TweenAudioTo(tweened, table);
        this->Frames(1);
        EXPECT_EQ(tweened->GetComponent<Tween>()->ease_type, c.ease);
        this->Frames(3);
        EXPECT_EQ(Tween::CountTweens(), 0);
        EXPECT_EQ(source->get_volume(), c.volume);
        EXPECT_EQ(source->get_pitch(), c.pitch);
    }
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});
}

TYPED_TEST(TweenAudio, WithoutASourceEachFormLogsItsOwnErrorAndAddsNothing)
{
    using Tween = TypeParam;
    te::GameObject* silent = this->NewTarget("Silent");
    std::vector<std::string> errors;
    auto onlyError = [&]
    {
        const std::vector<std::string> log = this->TakeLog();
        EXPECT_EQ(log.size(), 1u);
        if (!log.empty()) errors.push_back(log.front());
    };
    Tween::TweenAudioFrom(silent, 0.0f, 1.0f, 1.0f);
    onlyError();
    EXPECT_EQ(Components<Tween>(silent), 0);
    Tween::StepAudio(silent, 0.0f, 1.0f, 1.0f);
    onlyError();
    // The to form looks when it begins, retires, and never steps.
    Tween::TweenAudioTo(silent, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(Tween::CountTweens(), 1);
    this->Frames(1);
    onlyError();
    EXPECT_EQ(Tween::CountTweens(), 0);
    this->Frames(1);
    EXPECT_EQ(Components<Tween>(silent), 0);
    EXPECT_EQ(silent->GetComponent<te::AudioSource>(), nullptr);
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0], errors[1]);
    EXPECT_NE(errors[1], errors[2]);
    EXPECT_NE(errors[0], errors[2]);

    // A given source must be one.
    EXPECT_EQ(Raised(
                  [&] {
                      Tween::TweenAudioFrom(silent, Args({{"audio_source", silent}}));
                  }),
              "System.InvalidCastException");
    EXPECT_EQ(Raised(
                  [&] {
                      Tween::StepAudio(silent, Args({{"audio_source", nullptr}}));
                  }),
              "System.NullReferenceException");
}

TYPED_TEST(TweenAudio, StepAudioDampsVolumeAndPitchFromRest)
{
    using Tween = TypeParam;
    te::GameObject* target = this->NewTarget("Speaker");
    te::AudioSource* source = this->AddSource(target, 1, 1);
    const double dt = te::Time::get_deltaTime();
    struct Case
    {
        const char* name;
        std::initializer_list<Pair> keys;
        float volume, pitch;
        double smoothing;
    };
    const Case cases[] = {
        {"time 2", {{"volume", Number(0)}, {"pitch", Number(3)}, {"time", Number(2)}}, 0, 3, 0.1},
        {"no time", {{"volume", Number(0)}, {"pitch", Number(3)}}, 0, 3, 0.05},
        // Far from an angle: the plain damping, no wrap by whole turns.
        {"a large pitch step", {{"pitch", Number(400)}}, 1, 400, 0.05},
        {"keys are read as written", {{"Volume", Number(0)}}, 1, 1, 0.05},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* table = Args(c.keys);
        for (int call = 0; call < 2; ++call)
        {
            source->set_volume(1);
            source->set_pitch(1);
            Tween::StepAudio(target, table);
            EXPECT_NEAR(source->get_volume(), DampedFromRest(1, c.volume, c.smoothing, dt), 1e-4);
            EXPECT_NEAR(source->get_pitch(), DampedFromRest(1, c.pitch, c.smoothing, dt), 1e-4);
        }
    }
}

TYPED_TEST(TweenAudio, AOneShotPlaysOnceAndLastsAsLongAsItsClipPlays)
{
    using Tween = TypeParam;
    te::AudioClip* clip = this->NewClip(2);
    ASSERT_FLOAT_EQ(clip->get_length(), 2);
    te::GameObject* target = this->NewTarget("Speaker");
    target->AddComponent<TweenListener>();
    // Pitch before volume, both before the clip plays; the time given counts for nothing.
    Tween::TweenOneShot(target, Args({{"audio_clip", clip},
                                      {"pitch", Number(2)},
                                      {"volume", Number(0.5f)},
                                      {"time", Number(10)},
                                      {"oncomplete", Text("Completed")}}));
    this->Frames(1);
    te::AudioSource* added = target->GetComponent<te::AudioSource>();
    ASSERT_NE(added, nullptr);
    AudioSource& native = this->Native(added);
    EXPECT_FALSE(native.m_PlayOnAwake);
    EXPECT_EQ(added->get_clip(), clip);
    EXPECT_FLOAT_EQ(added->get_pitch(), 2);
    EXPECT_FLOAT_EQ(added->get_volume(), 0.5f);
    EXPECT_EQ(native.GetOneShotCount(), 1);
    EXPECT_FLOAT_EQ(target->GetComponent<Tween>()->time, 1);
    // 2 s at pitch 2: four steps of 0.25 s, then the end.
    this->Take();
    this->Frames(3);
    EXPECT_EQ(Tween::CountTweens(), 1);
    this->Frames(1);
    EXPECT_EQ(Tween::CountTweens(), 0);
    EXPECT_EQ(this->Take(), (std::vector<std::string>{"|", "|", "|", "Completed", "|"}));
    EXPECT_EQ(native.GetOneShotCount(), 1);

    // A second one reuses the added source and follows its pitch.
    Tween::TweenOneShot(target, Args({{"audio_clip", clip}, {"pitch", Number(0.5f)}}));
    this->Frames(1);
    EXPECT_EQ(target->GetComponents<te::AudioSource>()->Length(), 1);
    EXPECT_FLOAT_EQ(target->GetComponent<Tween>()->time, 4);
    EXPECT_EQ(native.GetOneShotCount(), 2);
    Tween::StopTweens();
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});
}

TYPED_TEST(TweenAudio, AOneShotThatWouldNeverEndEndsAtOnce)
{
    using Tween = TypeParam;
    te::AudioClip* clip = this->NewClip(1);
    struct Case
    {
        const char* name;
        std::initializer_list<Pair> keys;
    };
    const Case cases[] = {
        {"pitch 0", {{"audio_clip", clip}, {"pitch", Number(0)}}},
        {"no clip", {{"pitch", Number(1)}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* target = this->NewTarget("Speaker");
        Tween::TweenOneShot(target, Args(c.keys));
        this->Frames(1);
        EXPECT_EQ(this->TakeLog().size(), 1u);
        EXPECT_FLOAT_EQ(target->GetComponent<Tween>()->time, 0);
        this->Frames(1);
        EXPECT_EQ(Tween::CountTweens(), 0);
    }

    // Another object's source plays with its own clip and pitch.
    te::GameObject* speaker = this->NewTarget("Speaker");
    te::AudioSource* remote = this->AddSource(speaker, 1, 0.25f);
    te::GameObject* caller = this->NewTarget("Caller");
    Tween::TweenOneShot(caller, Args({{"audio_clip", clip}, {"audio_source", remote}}));
    this->Frames(1);
    EXPECT_FLOAT_EQ(caller->GetComponent<Tween>()->time, 4);
    EXPECT_EQ(caller->GetComponent<te::AudioSource>(), nullptr);
    EXPECT_EQ(this->Native(remote).GetOneShotCount(), 1);
    Tween::StopTweens();
}
} // namespace
} // namespace tween_tests
