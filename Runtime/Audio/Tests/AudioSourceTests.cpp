#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

using namespace audio_tests;

namespace
{
// The fields data of version 1 stored, in their order.
struct SourceVersion1
{
    PPtr<Tovra::GameObject> gameObject;
    UInt8 enabled = 1;
    PPtr<AudioClip> clip;
    bool playOnAwake = true;
    float volume = 1.0f;
    float pitch = 1.0f;
    float minVolume = 0.0f;
    float maxVolume = 1.0f;
    float rolloffFactor = 1.0f;
    bool loop = false;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(clip, "m_audioClip");
        transfer.Transfer(playOnAwake, "m_PlayOnAwake");
        transfer.Align();
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(pitch, "m_Pitch");
        transfer.Transfer(minVolume, "m_MinVolume");
        transfer.Transfer(maxVolume, "m_MaxVolume");
        transfer.Transfer(rolloffFactor, "m_RolloffFactor");
        transfer.Transfer(loop, "Loop");
        transfer.Align();
    }
};

template <class T> std::vector<UInt8> WriteLayout(T& data)
{
    dynamic_array<UInt8> buffer(kMemTempAlloc);
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    transfer.TransferRoot(data, "AudioSource");
    transfer.CompleteWriting();
    return std::vector<UInt8>(buffer.begin(), buffer.end());
}

// A type-tree read of `bytes` laid out as `tree`, ending with the load's consistency pass.
void ReadWithTree(AudioSource& source, const TypeTree& tree, const std::vector<UInt8>& bytes)
{
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    source.TransferTypeTreeRead(transfer);
    EXPECT_EQ(transfer.EndReading(), data.size());
    source.CheckConsistency();
}

// The current layout, marked as written by an older version.
void ReadAsVersion(AudioSource& source, int version, const std::vector<UInt8>& bytes)
{
    TypeTree tree;
    GenerateTypeTree(source, "AudioSource", tree, 0);
    tree.GetNode(0).m_Version = SInt16(version);
    ReadWithTree(source, tree, bytes);
}

std::vector<std::pair<float, float>> KeysOf(const AnimationCurve& curve)
{
    std::vector<std::pair<float, float>> keys;
    for (int i = 0; i < curve.GetKeyCount(); ++i)
        keys.emplace_back(curve.GetKey(i).time, curve.GetKey(i).value);
    return keys;
}

class AudioSourceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Objects)
            Object::DeleteObjectNow(object);
    }
    template <class T> T& Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object);
        return *object;
    }
    AudioClip& MakeClip(bool legacy3D)
    {
        AudioClip& clip = Make<AudioClip>();
        clip.m_Legacy3D = legacy3D;
        return clip;
    }
    std::vector<Object*> m_Objects;
};

TEST_F(AudioSourceTest, ResetGivesTheDefaultsAndTheCurvesTheirDefaultKeys)
{
    AudioSource& source = Make<AudioSource>();
    source.m_Pitch = 2.0f;
    source.Priority = 3;
    source.rolloffCustomCurve.AddKey(Keyframe(0.5f, 0.5f));
    source.Reset();
    EXPECT_EQ(source.m_Pitch, 1.0f);
    EXPECT_EQ(source.m_Volume, 1.0f);
    EXPECT_EQ(source.Priority, 128);
    EXPECT_EQ(source.DopplerLevel, 1.0f);
    EXPECT_EQ(source.MinDistance, 1.0f);
    EXPECT_EQ(source.MaxDistance, 500.0f);
    EXPECT_EQ(source.rolloffMode, int(AudioSource::kRolloffLogarithmic));
    EXPECT_TRUE(source.m_PlayOnAwake);
    EXPECT_FALSE(source.Loop || source.Mute || source.Spatialize || source.BypassEffects ||
                 source.BypassListenerEffects || source.BypassReverbZones);
    using Keys = std::vector<std::pair<float, float>>;
    EXPECT_EQ(KeysOf(source.rolloffCustomCurve), (Keys{{0.0f, 1.0f}, {1.0f, 0.0f}}));
    EXPECT_EQ(KeysOf(source.panLevelCustomCurve), (Keys{{0.0f, 0.0f}}));
    EXPECT_EQ(KeysOf(source.spreadCustomCurve), (Keys{{0.0f, 0.0f}}));
    EXPECT_EQ(KeysOf(source.reverbZoneMixCustomCurve), (Keys{{0.0f, 1.0f}}));
}

TEST_F(AudioSourceTest, StoredSettingsAreClampedAndNaNTakesTheDefault)
{
    struct Case
    {
        const char* name;
        void (*store)(AudioSource&);
        void (*check)(const AudioSource&);
    };
    const Case cases[] = {
        {"pitch 7", [](AudioSource& s) { s.m_Pitch = 7.0f; }, [](const AudioSource& s) { EXPECT_EQ(s.m_Pitch, 3.0f); }},
        {"pitch -9", [](AudioSource& s) { s.m_Pitch = -9.0f; }, [](const AudioSource& s) { EXPECT_EQ(s.m_Pitch, -3.0f); }},
        {"priority -5", [](AudioSource& s) { s.Priority = -5; }, [](const AudioSource& s) { EXPECT_EQ(s.Priority, 0); }},
        {"priority 300", [](AudioSource& s) { s.Priority = 300; }, [](const AudioSource& s) { EXPECT_EQ(s.Priority, 256); }},
        {"volume 2", [](AudioSource& s) { s.m_Volume = 2.0f; }, [](const AudioSource& s) { EXPECT_EQ(s.m_Volume, 1.0f); }},
        {"doppler 9", [](AudioSource& s) { s.DopplerLevel = 9.0f; }, [](const AudioSource& s) { EXPECT_EQ(s.DopplerLevel, 5.0f); }},
        {"max below min",
         [](AudioSource& s) {
             s.MinDistance = 2.0f;
             s.MaxDistance = 0.5f;
         },
         [](const AudioSource& s) {
             EXPECT_EQ(s.MinDistance, 2.0f);
             EXPECT_FLOAT_EQ(s.MaxDistance, 2.000001f);
         }},
        {"negative min", [](AudioSource& s) { s.MinDistance = -4.0f; }, [](const AudioSource& s) { EXPECT_EQ(s.MinDistance, 0.0f); }},
        {"spread key 1.5",
         [](AudioSource& s) { s.spreadCustomCurve.GetKey(0).value = 1.5f; },
         [](const AudioSource& s) { EXPECT_EQ(s.spreadCustomCurve.GetKey(0).value, 1.0f); }},
        {"reverb mix key 1.5",
         [](AudioSource& s) { s.reverbZoneMixCustomCurve.GetKey(0).value = 1.5f; },
         [](const AudioSource& s) { EXPECT_FLOAT_EQ(s.reverbZoneMixCustomCurve.GetKey(0).value, 1.1f); }},
        {"rolloff key -1",
         [](AudioSource& s) {
             s.rolloffCustomCurve.RemoveKeys(1, 2);
             s.rolloffCustomCurve.GetKey(0).value = -1.0f;
         },
         [](const AudioSource& s) { EXPECT_EQ(s.rolloffCustomCurve.GetKey(0).value, 0.0f); }},
        {"NaN everywhere",
         [](AudioSource& s) {
             const float n = std::numeric_limits<float>::quiet_NaN();
             s.m_Volume = s.m_Pitch = s.DopplerLevel = s.MinDistance = s.MaxDistance = s.Pan2D = n;
         },
         [](const AudioSource& s) {
             EXPECT_EQ(s.m_Volume, 1.0f);
             EXPECT_EQ(s.m_Pitch, 1.0f);
             EXPECT_EQ(s.DopplerLevel, 1.0f);
             EXPECT_EQ(s.MinDistance, 1.0f);
             EXPECT_EQ(s.MaxDistance, 500.0f);
             EXPECT_EQ(s.Pan2D, 0.0f);
         }},
        {"NaN keys",
         [](AudioSource& s) {
             const float n = std::numeric_limits<float>::quiet_NaN();
             s.panLevelCustomCurve.GetKey(0).value = n;
             s.rolloffCustomCurve.GetKey(0).time = n;
             s.rolloffCustomCurve.GetKey(1).value = n;
         },
         [](const AudioSource& s) {
             EXPECT_EQ(KeysOf(s.panLevelCustomCurve), (std::vector<std::pair<float, float>>{{0.0f, 0.0f}}));
             EXPECT_EQ(KeysOf(s.rolloffCustomCurve), (std::vector<std::pair<float, float>>{{0.0f, 1.0f}, {1.0f, 0.0f}}));
         }},
    };
    AudioSource& written = Make<AudioSource>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        written.Reset();
        c.store(written);
        // Stored as written, clamped as loaded.
        const std::vector<UInt8> bytes = WriteStoredForm(written);
        AudioSource& loaded = Make<AudioSource>();
        EXPECT_EQ(ReadStoredForm(loaded, bytes), bytes.size());
        loaded.CheckConsistency();
        c.check(loaded);
    }
}

TEST_F(AudioSourceTest, WriteReadWriteIsByteIdentical)
{
    AudioSource& source = Make<AudioSource>();
    source.m_Volume = 0.25f;
    source.m_Pitch = -1.5f;
    source.Loop = source.Spatialize = source.BypassReverbZones = true;
    source.Priority = 7;
    source.Pan2D = -0.5f;
    source.rolloffMode = AudioSource::kRolloffCustom;
    source.spreadCustomCurve.AddKey(Keyframe(0.5f, 0.75f));
    source.m_audioClip = PPtr<AudioClip>(&MakeClip(true));
    const std::vector<UInt8> first = WriteStoredForm(source);
    AudioSource& copy = Make<AudioSource>();
    EXPECT_EQ(ReadStoredForm(copy, first), first.size());
    EXPECT_EQ(WriteStoredForm(copy), first);
    EXPECT_FALSE(copy.IsFromOlderData());

    // The same through a type tree of the current version.
    AudioSource& current = Make<AudioSource>();
    ReadAsVersion(current, 4, first);
    EXPECT_EQ(WriteStoredForm(current), first);
}

TEST_F(AudioSourceTest, VersionOneBuildsTheLegacyRolloffCurveOverTheMaximumDistance)
{
    SourceVersion1 stored;
    stored.pitch = 0.5f;
    stored.loop = true;
    TypeTree tree;
    GenerateTypeTree(stored, "AudioSource", tree, 0);
    tree.GetNode(0).m_Version = 1;
    AudioSource& source = Make<AudioSource>();
    ReadWithTree(source, tree, WriteLayout(stored));

    EXPECT_TRUE(source.IsFromOlderData());
    EXPECT_EQ(source.m_Pitch, 0.5f);
    EXPECT_TRUE(source.Loop);
    EXPECT_EQ(source.rolloffMode, int(AudioSource::kRolloffCustom));
    // Distances 0, 0.1, 0.2, 0.4, ..., 409.6, then the maximum, over 500.
    std::vector<float> distances{0.0f};
    for (float t = 0.1f; t < 500.0f; t *= 2.0f)
        distances.push_back(t);
    distances.push_back(500.0f);
    ASSERT_EQ(distances.size(), 15u);
    EXPECT_FLOAT_EQ(distances[13], 409.6f);
    ASSERT_EQ(source.rolloffCustomCurve.GetKeyCount(), int(distances.size()));
    for (size_t i = 0; i < distances.size(); ++i)
    {
        SCOPED_TRACE(distances[i]);
        const Keyframe& key = source.rolloffCustomCurve.GetKey(int(i));
        const float d = distances[i];
        // gain = 1 / (t - 1 + 1) = 1 / t, held at most 1; 1 where the denominator is not above 0.
        auto gain = [](float t) { return t > 0.0f ? std::min(1.0f / t, 1.0f) : 1.0f; };
        EXPECT_FLOAT_EQ(key.time, d / 500.0f);
        EXPECT_FLOAT_EQ(key.value, gain(d));
        if (i == 0 || i + 1 == distances.size())
        {
            EXPECT_EQ(key.inSlope, 0.0f);
            EXPECT_EQ(key.outSlope, 0.0f);
        }
        else
        {
            const float dt = d / 10.0f;
            EXPECT_NEAR(key.inSlope, (gain(d) - gain(d - dt)) / dt * 500.0f, 1e-3f * std::fabs(key.inSlope) + 1e-4f);
            EXPECT_NEAR(key.outSlope, (gain(d + dt) - gain(d)) / dt * 500.0f, 1e-3f * std::fabs(key.outSlope) + 1e-4f);
        }
    }
    EXPECT_FLOAT_EQ(source.rolloffCustomCurve.GetKey(14).value, 1.0f / 500.0f);
}

TEST_F(AudioSourceTest, LegacyGainIsHeldBetweenTheVolumeLimits)
{
    AudioSource& source = Make<AudioSource>();
    source.m_Volume = 0.8f;
    source.MaxDistance = 10.0f;
    source.BuildLegacyRolloffCurve(0.2f, 0.5f, 2.0f);
    // 0.8 / (2 (t - 1) + 1): at 0 the denominator is -1, so 0.8, lowered to 0.5; at 10 it is
    // 0.8 / 19, raised to 0.2; at 1.6 it is 0.8 / 2.2.
    const AnimationCurve& curve = source.rolloffCustomCurve;
    ASSERT_EQ(curve.GetKeyCount(), 9); // 0, 0.1 ... 6.4, 10
    EXPECT_FLOAT_EQ(curve.GetKey(0).value, 0.5f);
    EXPECT_FLOAT_EQ(curve.GetKey(5).time, 1.6f / 10.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(5).value, 0.8f / 2.2f);
    EXPECT_FLOAT_EQ(curve.GetKey(8).time, 1.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(8).value, 0.2f);
}

TEST_F(AudioSourceTest, VersionTwoCurvesAreNormalisedToTheMaximumDistance)
{
    AudioSource& written = Make<AudioSource>();
    written.MaxDistance = 200.0f;
    written.rolloffCustomCurve.RemoveKeys(0, written.rolloffCustomCurve.GetKeyCount());
    Keyframe middle(100.0f, 0.5f);
    middle.inSlope = -0.01f;
    middle.outSlope = -0.02f;
    written.rolloffCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
    written.rolloffCustomCurve.AddKey(middle);
    written.rolloffCustomCurve.AddKey(Keyframe(200.0f, 0.0f));
    written.panLevelCustomCurve.AddKey(Keyframe(50.0f, 1.0f));
    written.spreadCustomCurve.AddKey(Keyframe(200.0f, 1.0f));
    written.reverbZoneMixCustomCurve.AddKey(Keyframe(100.0f, 0.5f));
    const std::vector<UInt8> bytes = WriteStoredForm(written);

    AudioSource& source = Make<AudioSource>();
    ReadAsVersion(source, 2, bytes);
    EXPECT_TRUE(source.IsFromOlderData());
    using Keys = std::vector<std::pair<float, float>>;
    EXPECT_EQ(KeysOf(source.rolloffCustomCurve), (Keys{{0.0f, 1.0f}, {0.5f, 0.5f}, {1.0f, 0.0f}}));
    EXPECT_FLOAT_EQ(source.rolloffCustomCurve.GetKey(1).inSlope, -2.0f);
    EXPECT_FLOAT_EQ(source.rolloffCustomCurve.GetKey(1).outSlope, -4.0f);
    EXPECT_EQ(KeysOf(source.panLevelCustomCurve), (Keys{{0.0f, 0.0f}, {0.25f, 1.0f}}));
    EXPECT_EQ(KeysOf(source.spreadCustomCurve), (Keys{{0.0f, 0.0f}, {1.0f, 1.0f}}));
    // The reverb send was never over distance.
    EXPECT_EQ(KeysOf(source.reverbZoneMixCustomCurve), (Keys{{0.0f, 1.0f}, {100.0f, 0.5f}}));

    // Version 3 is older too, but its curves already ran over normalised distance.
    AudioSource& three = Make<AudioSource>();
    ReadAsVersion(three, 3, bytes);
    EXPECT_TRUE(three.IsFromOlderData());
    EXPECT_EQ(three.rolloffCustomCurve.GetKey(1).time, 100.0f);
}

TEST_F(AudioSourceTest, OlderDataOfA2DClipPlays2DAndVersionFourIsNeverConverted)
{
    struct Case
    {
        int version;
        bool clip3D;
        float blend;
        float reverbMix;
    };
    const Case cases[] = {
        {3, false, 0.0f, 0.0f}, // older and 2D: converted
        {3, true, 0.75f, 1.0f}, // older but 3D
        {4, false, 0.75f, 1.0f}, // current data is what it says
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.clip3D);
        AudioSource& written = Make<AudioSource>();
        written.panLevelCustomCurve.GetKey(0).value = 0.75f;
        written.m_audioClip = PPtr<AudioClip>(&MakeClip(c.clip3D));
        const std::vector<UInt8> bytes = WriteStoredForm(written);
        AudioSource& source = Make<AudioSource>();
        ReadAsVersion(source, c.version, bytes);
        EXPECT_EQ(source.panLevelCustomCurve.GetKey(0).value, c.blend);
        EXPECT_EQ(source.reverbZoneMixCustomCurve.GetKey(0).value, c.reverbMix);
    }

    // A curve of more than one key is a shape the data chose: it stays.
    AudioSource& written = Make<AudioSource>();
    written.panLevelCustomCurve.AddKey(Keyframe(1.0f, 1.0f));
    written.m_audioClip = PPtr<AudioClip>(&MakeClip(false));
    AudioSource& source = Make<AudioSource>();
    ReadAsVersion(source, 3, WriteStoredForm(written));
    EXPECT_EQ(source.panLevelCustomCurve.GetKey(1).value, 1.0f);
    EXPECT_EQ(source.reverbZoneMixCustomCurve.GetKey(0).value, 1.0f);
}
} // namespace
