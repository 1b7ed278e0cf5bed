// End to end: the writer's sample clips are stored in a file, loaded as a scene loads its objects,
// and every curve, sampled at 20 times, equals the value worked out here from its keys and
// tangents (dense curves: linear between their frames).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/Clips/Tests/ClipTestSupport.h"
#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TempDirectory.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Serialize/StoredByteOrder.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "tools/serialized_file_writer/SampleClips.h"

using namespace clip_tests;
using namespace sample_clips;

namespace
{
constexpr int kSamples = 20;

float SampleTime(int i, float start, float stop)
{
    return start + (stop - start) * float(i) / float(kSamples - 1);
}

// Component c of a Hermite curve through the keys, held at the first and last key outside them.
float HermiteValue(const SampleCurve& curve, int c, float t)
{
    const std::vector<SampleKey>& keys = curve.keys;
    if (t <= keys.front().time)
        return keys.front().value[c];
    if (t >= keys.back().time)
        return keys.back().value[c];
    size_t k = 1;
    while (keys[k].time < t)
        ++k;
    const SampleKey& a = keys[k - 1];
    const SampleKey& b = keys[k];
    const double dx = b.time - a.time;
    const double u = (t - a.time) / dx;
    const double u2 = u * u, u3 = u2 * u;
    return float((2 * u3 - 3 * u2 + 1) * a.value[c] + (u3 - 2 * u2 + u) * a.outSlope[c] * dx +
                 (u3 - u2) * b.inSlope[c] * dx + (3 * u2 - 2 * u3) * b.value[c]);
}

void ExpectCurveComponents(const float* sampled, int components, const SampleCurve& source, float t, float tolerance)
{
    for (int c = 0; c < components; ++c)
        EXPECT_NEAR(sampled[c], HermiteValue(source, c, t), tolerance) << source.path << " component " << c << " at " << t;
}

template <class Curve>
void ExpectKeyedCurve(const Curve& curve, int components, const SampleCurve& source, float tolerance)
{
    for (int i = 0; i < kSamples; ++i)
    {
        const float t = SampleTime(i, -0.25f, 1.5f); // past both ends too
        const auto value = curve.EvaluateClamp(t);
        ExpectCurveComponents(reinterpret_cast<const float*>(&value), components, source, t, tolerance);
    }
}

class ClipFile : public ClipWorld
{
protected:
    void SetUp() override
    {
        ClipWorld::SetUp();
        m_OwnFileSystem = GetFileSystemIfExists() == nullptr;
        if (m_OwnFileSystem)
            CreateFileSystem();
        m_OwnManager = GetPersistentManagerPtr() == nullptr;
        if (m_OwnManager)
            InitPathNamePersistentManager();
    }
    void TearDown() override
    {
        ClipWorld::TearDown();
        if (!m_Path.empty())
            GetPersistentManager().UnloadFile(m_Path, false);
        if (m_OwnManager)
            CleanupPersistentManager();
        if (m_OwnFileSystem)
            DestroyFileSystem();
    }

    // Writes the sample clips at path identifiers 1 to 3 and loads them; the clips by sample.
    std::vector<AnimationClip*> LoadSampleClips(const TempDirectory& folder)
    {
        m_Path = folder.Path() + "/clips.assets";
        SerializedFileWriter writer(kCurrentSerializeVersion, false);
        AddSampleClips(writer, 1);
        EXPECT_TRUE(writer.WriteToFile(m_Path.c_str()));
        std::vector<SInt64> localIDs = {1, 2, 3};
        std::vector<int> instanceIDs(localIDs.size());
        LoadProgress progress;
        EXPECT_EQ(GetPersistentManager().LoadFileCompletelyThreaded(m_Path, localIDs.data(), instanceIDs.data(),
                                                                    int(localIDs.size()), true, progress),
                  0);
        GetPersistentManager().AwakeThreadedObjects();
        std::vector<AnimationClip*> clips;
        for (int id : instanceIDs)
        {
            clips.push_back(dynamic_cast<AnimationClip*>(PPtrToObject(id)));
            m_Objects.push_back(id);
        }
        return clips;
    }

    bool m_OwnFileSystem = false;
    bool m_OwnManager = false;
    std::string m_Path;
};
} // namespace

TEST_F(ClipFile, TheWritersClipsLoadAndSampleAsTheirKeysSay)
{
    const TempDirectory folder("AnimationClips");
    ASSERT_FALSE(folder.Path().empty());
    LogCapture log;
    const std::vector<AnimationClip*> clips = LoadSampleClips(folder);
    EXPECT_EQ(log.Total(), 0u);
    ASSERT_EQ(clips.size(), 3u);
    for (int k = 0; k < kSampleClipCount; ++k)
    {
        ASSERT_NE(clips[k], nullptr) << k;
        EXPECT_STREQ(clips[k]->GetName(), kClipNames[k]);
    }

    // Walk: a curve of every legacy kind, each sampled as its keys and tangents say.
    AnimationClip& walk = *clips[kWalk];
    EXPECT_TRUE(walk.IsLegacy());
    EXPECT_EQ(walk.m_SampleRate, kWalkSampleRate);
    EXPECT_EQ(walk.m_WrapMode, 2);
    EXPECT_EQ(walk.m_Bounds.m_Center.y, 1.0f);
    ASSERT_EQ(walk.m_RotationCurves.size(), 1u);
    ASSERT_EQ(walk.m_EulerCurves.size(), 1u);
    ASSERT_EQ(walk.m_PositionCurves.size(), 1u);
    ASSERT_EQ(walk.m_ScaleCurves.size(), 1u);
    ASSERT_EQ(walk.m_FloatCurves.size(), 1u);
    EXPECT_EQ(walk.m_RotationCurves[0].path, "Body");
    EXPECT_EQ(walk.m_EulerCurves[0].path, "Body/Head");
    ExpectKeyedCurve(walk.m_RotationCurves[0].curve, 4, WalkRotation(), 1e-5f);
    ExpectKeyedCurve(walk.m_EulerCurves[0].curve, 3, WalkEuler(), 1e-4f);
    ExpectKeyedCurve(walk.m_PositionCurves[0].curve, 3, WalkPosition(), 1e-5f);
    ExpectKeyedCurve(walk.m_ScaleCurves[0].curve, 3, WalkScale(), 1e-5f);
    const FloatCurve& intensity = walk.m_FloatCurves[0];
    EXPECT_EQ(intensity.attribute, "m_Intensity");
    EXPECT_EQ(intensity.classID, 108);
    for (int i = 0; i < kSamples; ++i)
    {
        const float t = SampleTime(i, -0.25f, 1.5f);
        const float value = intensity.curve.Evaluate(t);
        ExpectCurveComponents(&value, 1, WalkIntensity(), t, 1e-5f);
    }
    // The sprite curve steps from key to key; its keys are the file's other clips.
    ASSERT_EQ(walk.m_PPtrCurves.size(), 1u);
    const PPtrCurve& sprites = walk.m_PPtrCurves[0];
    ASSERT_EQ(sprites.curve.size(), 2u);
    for (int key = 0; key < 2; ++key)
    {
        EXPECT_EQ(sprites.curve[key].time, kWalkSpriteTimes[key]);
        EXPECT_EQ(sprites.curve[key].value.Resolve(), clips[kWalkSpriteTargets[key]]);
    }
    EXPECT_EQ(walk.GetRange(), std::make_pair(0.0f, 1.0f)); // the sprite frame ends at 0.5 + 1/30
    ASSERT_EQ(walk.m_Events.size(), 2u);
    EXPECT_EQ(walk.m_Events[0].functionName, "Step");
    EXPECT_EQ(walk.m_Events[0].floatParameter, 0.5f);
    EXPECT_EQ(walk.m_Events[1].data, "left");
    EXPECT_EQ(walk.m_Events[1].intParameter, 2);
    EXPECT_EQ(walk.GetRuntimeAsset(), nullptr);

    // Turn: the compressed rotations come back within their packing: a quaternion component
    // truncated to 9 bits is off by less than one step, 2 / 511; key times and slopes are exact.
    AnimationClip& turn = *clips[kTurn];
    EXPECT_TRUE(turn.m_Compressed);
    const std::vector<SampleCurve> rotations = TurnRotations();
    ASSERT_EQ(turn.m_RotationCurves.size(), rotations.size());
    for (size_t r = 0; r < rotations.size(); ++r)
    {
        EXPECT_EQ(turn.m_RotationCurves[r].path, rotations[r].path);
        ExpectKeyedCurve(turn.m_RotationCurves[r].curve, 4, rotations[r], 2.0f / 511.0f);
    }
    EXPECT_EQ(turn.GetRange(), std::make_pair(0.0f, 1.25f));

    // Run: the runtime form's streamed, dense and constant curves, in curve index order.
    AnimationClip& run = *clips[kRun];
    EXPECT_FALSE(run.IsLegacy());
    const ClipMuscleConstant* constant = run.GetRuntimeAsset();
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(run.GetArena().GetFirstBlock()->capacity, run.GetMuscleClipSize());
    EXPECT_EQ(run.GetArena().GetFirstBlock()->next, nullptr); // the stored size holds everything
    EXPECT_TRUE(run.IsLooping());
    EXPECT_EQ(run.GetAverageDuration(), kRunStopTime);
    EXPECT_FLOAT_EQ(run.GetApparentSpeed(), std::sqrt(1.25f) * 2.0f);
    EXPECT_TRUE(run.IsHumanMotion()); // it drives animator values
    const Clip& curves = *constant->m_Clip;
    ASSERT_EQ(GetClipCurveCount(curves), 6u);
    ASSERT_EQ(run.m_ClipBindingConstant.genericBindings.size(), 6u);
    for (int c = 0; c < 6; ++c)
    {
        const GenericBinding& binding = run.m_ClipBindingConstant.genericBindings[c];
        EXPECT_EQ(binding.path, RunBinding(c).path);
        EXPECT_EQ(binding.attribute, RunBinding(c).attribute);
        EXPECT_EQ(binding.classID, RunBinding(c).classID);
    }
    const std::vector<SampleCurve> streamed = RunStreamed(), dense = RunDense();
    ASSERT_EQ(curves.m_StreamedClip.m_CurveCount, streamed.size());
    pravik::memory::PravikAllocator allocator;
    StreamedClipMemory memory;
    InitStreamedClipMemory(curves.m_StreamedClip, memory, allocator);
    const DenseClip& frames = curves.m_DenseClip;
    ASSERT_EQ(frames.m_CurveCount, dense.size());
    for (int i = 0; i < kSamples; ++i)
    {
        const float t = SampleTime(i, 0.0f, kRunStopTime);
        float values[2];
        StreamedClipSampleAll(curves.m_StreamedClip, memory, t, values);
        for (size_t c = 0; c < streamed.size(); ++c)
            ExpectCurveComponents(&values[c], 1, streamed[c], t, 1e-5f);

        const float position = (t - frames.m_BeginTime) * frames.m_SampleRate;
        const int frame = std::min(int(position), frames.m_FrameCount - 2);
        const float u = position - float(frame);
        for (size_t c = 0; c < dense.size(); ++c)
        {
            const float a = frames.m_SampleArray[frame * frames.m_CurveCount + c];
            const float b = frames.m_SampleArray[(frame + 1) * frames.m_CurveCount + c];
            EXPECT_NEAR(a + u * (b - a), LinearValue(dense[c], t), 1e-5f) << "dense " << c << " at " << t;
        }
        float constants[2];
        ConstantClipSampleAll(curves.m_ConstantClip, 2, constants);
        EXPECT_EQ(constants[0], kRunConstants[0]);
        EXPECT_EQ(constants[1], kRunConstants[1]);
    }
    ReleaseStreamedClipMemory(memory, allocator);
    ASSERT_EQ(constant->m_ValueArrayDeltaCount, 6u);
    EXPECT_EQ(constant->m_ValueArrayDelta[5].m_Stop, 5.5f);
    ASSERT_EQ(run.m_Events.size(), 1u);
    EXPECT_EQ(run.m_Events[0].functionName, "Land");
}

TEST_F(ClipFile, TheOtherByteOrderReadsTheSameClips)
{
    for (int k = 0; k < kSampleClipCount; ++k)
    {
        SCOPED_TRACE(kClipNames[k]);
        AnimationClip& source = NewClip();
        FillSampleClip(source, SampleClip(k));
        const std::vector<UInt8> little = WriteStoredForm(source);
        TypeTree tree;
        GenerateTypeTree(source, "AnimationClip", tree, 0);
        std::vector<UInt8> big = little;
        ASSERT_TRUE(SwapStoredBytes(tree, big));

        AnimationClip& fromLittle = NewClip();
        EXPECT_EQ(ReadStoredForm(fromLittle, little), little.size());
        AnimationClip& fromBig = NewClip();
        EXPECT_EQ(ReadSwappedStoredForm(fromBig, big), big.size());

        // Both loads store the same bytes again (the compressed clip loses the same precision).
        const std::vector<UInt8> again = WriteStoredForm(fromLittle);
        const std::vector<UInt8> swapped = WriteStoredForm(fromBig);
        EXPECT_TRUE(again.size() == swapped.size() && std::equal(again.begin(), again.end(), swapped.begin()));
        if (k != kTurn)
        {
            EXPECT_TRUE(again.size() == little.size() && std::equal(again.begin(), again.end(), little.begin()));
        }
    }
}
