#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Tests/ScriptedAudioTestSupport.h"
#include "Runtime/Audio/Tests/SoundTestSupport.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "tools/serialized_file_writer/SampleCanvas.h"

using namespace audio_tests;
using sample_canvas::StoredReference;

namespace
{
inline constexpr char kClipReference[] = "PPtr<AudioClip>";
inline constexpr char kMixerGroupReference[] = "PPtr<AudioMixerGroup>";

struct StoredTransform
{
    StoredReference<sample_canvas::kGameObjectReference> gameObject;
    Quaternionf localRotation = Quaternionf::identity();
    Vector3f localPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f localScale = Vector3f(1.0f, 1.0f, 1.0f);
    std::vector<StoredReference<sample_canvas::kTransformReference>> children;
    StoredReference<sample_canvas::kTransformReference> father;
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
        transfer.Transfer(localRotation, "m_LocalRotation");
        transfer.Transfer(localPosition, "m_LocalPosition");
        transfer.Transfer(localScale, "m_LocalScale");
        transfer.Transfer(children, "m_Children", 0x10041);
        transfer.Transfer(father, "m_Father", 0x10001);
    }
};

// A behaviour's stored part: its game object and its switch.
struct StoredBehaviour
{
    StoredReference<sample_canvas::kGameObjectReference> gameObject;
    UInt8 enabled = 1;
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
    }
};

// A source as version 2 wrote it: its curves over absolute distance.
struct StoredVersion2Source : StoredBehaviour
{
    StoredReference<kMixerGroupReference> output;
    StoredReference<kClipReference> clip;
    bool playOnAwake = false;
    float volume = 0.5f, pitch = 9.0f;
    bool loop = false, mute = false, spatialize = false;
    int32_t priority = 400;
    float doppler = 1.0f, minDistance = 1.0f, maxDistance = 50.0f, pan = 0.0f;
    int32_t rolloffMode = 2;
    bool bypassEffects = false, bypassListenerEffects = false, bypassReverbZones = false;
    AnimationCurve rolloff, panLevel, spread, reverbMix;

    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        StoredBehaviour::Transfer(transfer);
        transfer.Transfer(output, "OutputAudioMixerGroup");
        transfer.Transfer(clip, "m_audioClip");
        transfer.Transfer(playOnAwake, "m_PlayOnAwake");
        transfer.Align();
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(pitch, "m_Pitch");
        transfer.Transfer(loop, "Loop");
        transfer.Transfer(mute, "Mute");
        transfer.Transfer(spatialize, "Spatialize");
        transfer.Align();
        transfer.Transfer(priority, "Priority");
        transfer.Transfer(doppler, "DopplerLevel");
        transfer.Transfer(minDistance, "MinDistance");
        transfer.Transfer(maxDistance, "MaxDistance");
        transfer.Transfer(pan, "Pan2D");
        transfer.Transfer(rolloffMode, "rolloffMode");
        transfer.Transfer(bypassEffects, "BypassEffects");
        transfer.Transfer(bypassListenerEffects, "BypassListenerEffects");
        transfer.Transfer(bypassReverbZones, "BypassReverbZones");
        transfer.Align();
        transfer.Transfer(rolloff, "rolloffCustomCurve");
        transfer.Transfer(panLevel, "panLevelCustomCurve");
        transfer.Transfer(spread, "spreadCustomCurve");
        transfer.Transfer(reverbMix, "reverbZoneMixCustomCurve");
    }
};

class AudioFilterEndToEnd : public ScriptedAudioTest
{
protected:
    void SetUp() override
    {
        ScriptedAudioTest::SetUp();
        InitPathNamePersistentManager();
    }
    void TearDown() override
    {
        for (auto it = m_Loaded.rbegin(); it != m_Loaded.rend(); ++it)
            if (Object* object = FindInstanceIDInMap(*it)) DestroyObjectWithChecks(object, true);
        CleanupPersistentManager();
        ScriptedAudioTest::TearDown();
    }
    std::vector<int> m_Loaded;
};

TEST_F(AudioFilterEndToEnd, AWrittenSceneUpgradesItsSourceAndTheListenersFilterDoublesWhatIsHeard)
{
    enum : SInt64
    {
        kClip = 1,
        kHead,
        kHeadTransform,
        kListener,
        kSpeaker,
        kSpeakerTransform,
        kSource
    };
    sample_audio::ToneClip toneClip;
    toneClip.name = "tone";
    toneClip.channels = 2;
    toneClip.frequency = 48000;
    toneClip.frames = 4800;
    SerializedFileWriter writer(kCurrentSerializeVersion, false);
    std::vector<uint8_t> resource;
    ASSERT_TRUE(sample_audio::AddSampleAudioClip(writer, kClip, toneClip, resource, "level0.resource"));
    WriteResource("level0.resource", resource);

    auto addGameObject = [&writer](SInt64 pathID, const char* name, std::vector<std::pair<int, SInt64>> components)
    {
        sample_canvas::StoredGameObject gameObject;
        gameObject.name = name;
        for (const auto& [classID, componentID] : components)
        {
            sample_canvas::StoredComponentEntry entry;
            entry.classID = classID;
            entry.component = StoredReference<sample_canvas::kComponentReference>(componentID);
            gameObject.components.push_back(entry);
        }
        writer.AddObjectFromTransfer(pathID, kGameObjectClassID, gameObject, "GameObject");
    };
    addGameObject(kHead, "Head", {{kTransformClassID, kHeadTransform}, {AudioListener::kClassID, kListener}});
    addGameObject(kSpeaker, "Speaker", {{kTransformClassID, kSpeakerTransform}, {AudioSource::kClassID, kSource}});
    StoredTransform headTransform, speakerTransform;
    headTransform.gameObject = StoredReference<sample_canvas::kGameObjectReference>(kHead);
    speakerTransform.gameObject = StoredReference<sample_canvas::kGameObjectReference>(kSpeaker);
    writer.AddObjectFromTransfer(kHeadTransform, kTransformClassID, headTransform, "Transform");
    writer.AddObjectFromTransfer(kSpeakerTransform, kTransformClassID, speakerTransform, "Transform");
    StoredBehaviour listener;
    listener.gameObject = StoredReference<sample_canvas::kGameObjectReference>(kHead);
    writer.AddObjectFromTransfer(kListener, AudioListener::kClassID, listener, "AudioListener");
    StoredVersion2Source source;
    source.gameObject = StoredReference<sample_canvas::kGameObjectReference>(kSpeaker);
    source.clip = StoredReference<kClipReference>(kClip);
    source.rolloff.AddKey(Keyframe(0.0f, 1.0f));
    source.rolloff.AddKey(Keyframe(25.0f, 0.5f));
    source.rolloff.AddKey(Keyframe(50.0f, 0.0f));
    source.panLevel.AddKey(Keyframe(0.0f, 0.6f));
    writer.AddObjectFromTransfer(kSource, AudioSource::kClassID, source, "AudioSource");
    const std::string level = m_Folder->Path() + "/level0";
    ASSERT_TRUE(writer.WriteToFile(level.c_str()));

    LoadProgress progress;
    ASSERT_EQ(GetPersistentManager().LoadFileCompletelyThreaded(level, nullptr, nullptr, -1, false, progress), 0);
    GetPersistentManager().AwakeThreadedObjects();
    auto loaded = [&](SInt64 pathID)
    {
        const int instanceID = GetPersistentManager().GetInstanceIDInFile(level, pathID);
        m_Loaded.push_back(instanceID);
        return FindInstanceIDInMap(instanceID);
    };
    AudioClip* clip = dynamic_cast<AudioClip*>(loaded(kClip));
    Tovra::GameObject* head = dynamic_cast<Tovra::GameObject*>(loaded(kHead));
    Tovra::GameObject* speaker = dynamic_cast<Tovra::GameObject*>(loaded(kSpeaker));
    AudioSource* upgraded = dynamic_cast<AudioSource*>(loaded(kSource));
    ASSERT_TRUE(clip != nullptr && head != nullptr && speaker != nullptr && upgraded != nullptr);
    AudioListener* ears = static_cast<AudioListener*>(head->QueryComponentExactClassID(AudioListener::kClassID));
    ASSERT_NE(ears, nullptr);
    // Into the world as a scene's objects: no longer the file's, then woken active.
    for (SInt64 pathID = kHead; pathID <= kSource; ++pathID)
        GetPersistentManager().MakeObjectUnpersistent(GetPersistentManager().GetInstanceIDInFile(level, pathID), 0);
    head->ActivateAwakeRecursively(0);
    speaker->ActivateAwakeRecursively(0);
    EXPECT_EQ(Manager().GetActiveAudioListener(), ears);

    // The source: clamped, its distance curves over 50 brought to 0..1, the 2D clip's blend and
    // send set to 0.
    EXPECT_TRUE(upgraded->IsFromOlderData());
    EXPECT_EQ(upgraded->m_Pitch, 3.0f);
    EXPECT_EQ(upgraded->Priority, 256);
    EXPECT_EQ(upgraded->m_Volume, 0.5f);
    ASSERT_EQ(upgraded->rolloffCustomCurve.GetKeyCount(), 3);
    EXPECT_FLOAT_EQ(upgraded->rolloffCustomCurve.GetKey(1).time, 0.5f);
    EXPECT_FLOAT_EQ(upgraded->rolloffCustomCurve.GetKey(2).time, 1.0f);
    EXPECT_EQ(upgraded->panLevelCustomCurve.GetKey(0).value, 0.0f);
    EXPECT_EQ(upgraded->reverbZoneMixCustomCurve.GetKey(0).value, 0.0f);

    // The listener's filter, gain 2, joins as the game adds it; the clip plays on a kit channel.
    AddGainFilter(*head, 2.0f);
    Frame(0.01);
    ASSERT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateReady);
    // The source plays it at its own pitch and full volume, 2D: through its groups into the
    // effects tree the listener's filter heads, unpaused by the next update before that update mixes.
    upgraded->SetPitch(1.0f);
    upgraded->SetVolume(1.0f);
    upgraded->Play(0.0);
    ASSERT_NE(upgraded->GetMainChannel(), nullptr);
    const uint64_t start = Manager().GetDSPClock();
    for (int frame = 0; frame < 8; ++frame)
        Frame(0.02);

    const std::string ogg = m_Folder->Path() + "/tone.ogg";
    FILE* file = std::fopen(ogg.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(resource.data() + clip->m_Resource.m_Offset, 1, resource.size() - clip->m_Resource.m_Offset, file);
    std::fclose(file);
    const std::vector<float> decoded = sound_tests::DecodeWithVorbisFile(ogg);
    ASSERT_EQ(decoded.size(), 2u * 4800u);
    const std::vector<float> output = ReadOutput();
    ASSERT_GE(output.size(), 2 * start + decoded.size());
    for (size_t n = 0; n < 2 * start; ++n)
        ASSERT_EQ(output[n], 0.0f) << n;
    for (size_t n = 0; n < decoded.size(); ++n)
        ASSERT_NEAR(output[2 * start + n], 2.0f * decoded[n], 2e-6f) << n;
}
} // namespace
