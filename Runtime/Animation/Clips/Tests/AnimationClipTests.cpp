#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Animation/Clips/Tests/ClipTestSupport.h"
#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"
#include "Runtime/Animation/Evaluation/HumanCurveNames.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Serialize/FieldRenameRegistry.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

using namespace clip_tests;

namespace
{
void AddRotationCurve(AnimationClip& clip, const char* path, std::initializer_list<float> times)
{
    QuaternionCurve record;
    record.path = path;
    for (float t : times)
    {
        QuaternionAnimationCurve::Key key(t, Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
        key.inSlope = key.outSlope = Quaternionf(0.0f, 1.0f, 0.0f, 0.0f);
        record.curve.AddKey(key);
    }
    clip.m_RotationCurves.push_back(record);
}

void AddFloatCurve(AnimationClip& clip, const char* attribute, int classID)
{
    FloatCurve record;
    record.attribute = attribute;
    record.classID = classID;
    record.curve.AddKey(Keyframe(0.0f, 1.0f));
    clip.m_FloatCurves.push_back(record);
}

// The stored layout of an older clip: its name, the animation type of version 5 and before, and
// its float curves; every other field is absent.
struct OlderClip
{
    std::string name = "Old";
    int animationType = 2;
    bool withAnimationType = true;
    std::vector<FloatCurve> floatCurves;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        if (withAnimationType)
            transfer.Transfer(animationType, "m_AnimationType");
        transfer.Transfer(floatCurves, "m_FloatCurves");
    }
};

void ReadOlderClip(AnimationClip& clip, OlderClip& older, int version)
{
    TypeTree tree;
    GenerateTypeTree(older, "AnimationClip", tree, 0);
    tree.GetNode(0).m_Version = SInt16(version);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    transfer.TransferRoot(older, "AnimationClip");
    transfer.CompleteWriting();
    ReadStoredLayout(clip, std::vector<UInt8>(bytes.begin(), bytes.end()), tree);
}

uint32_t WordAt(const std::vector<UInt8>& bytes, size_t at)
{
    uint32_t word;
    std::memcpy(&word, &bytes[at], 4);
    return word;
}

// Where a clip named with `nameLength` characters stores its rotation-curve count: after the
// padded name and the three flags.
size_t RotationCountOffset(size_t nameLength)
{
    return 4 + (nameLength + 3) / 4 * 4 + 4;
}
} // namespace

TEST_F(ClipWorld, RangeSpansCurvesObjectFramesAndEventsAndIsCachedUntilLoad)
{
    AnimationClip& empty = NewClip();
    EXPECT_EQ(empty.GetRange(), std::make_pair(0.0f, 1.0f)); // a new clip, before any load

    AnimationClip& sprites = NewClip();
    sprites.m_SampleRate = 10;
    PPtrCurve frames;
    frames.curve.push_back(PPtrKeyframe{0.0f, {}});
    frames.curve.push_back(PPtrKeyframe{2.0f, {}});
    sprites.m_PPtrCurves.push_back(frames);
    EXPECT_EQ(sprites.GetRange(), std::make_pair(0.0f, 2.1f));

    AnimationClip& moving = NewClip();
    Vector3Curve position;
    position.curve.AddKey(VectorAnimationCurve::Key(1.0f, Vector3f(0, 0, 0)));
    position.curve.AddKey(VectorAnimationCurve::Key(2.0f, Vector3f(1, 0, 0)));
    moving.m_PositionCurves.push_back(position);
    for (float t : {0.5f, 3.0f})
    {
        AnimationEvent event;
        event.time = t;
        moving.m_Events.push_back(event);
    }
    EXPECT_EQ(moving.GetRange(), std::make_pair(0.5f, 3.0f));

    // Cached: a change is seen after the next load only.
    moving.m_Events.clear();
    EXPECT_EQ(moving.GetRange(), std::make_pair(0.5f, 3.0f));
    moving.AwakeAfterLoad(0);
    EXPECT_EQ(moving.GetRange(), std::make_pair(1.0f, 2.0f));
}

TEST_F(ClipWorld, UsersHearOfLoadsRenamesAndDeletion)
{
    AnimationClip& clip = NewClip("Walk");
    Object& first = NewUser();
    Object& second = NewUser();
    PeerLinkList firstList(&first), secondList(&second);
    clip.AddUser(firstList);
    clip.AddUser(secondList);

    clip.SetName("Walk");
    EXPECT_TRUE(ReceivedMotionMessages().empty());
    clip.SetName("Run");
    clip.AwakeAfterLoad(0);
    const std::vector<ReceivedMessage> expected = {
        {second.GetInstanceID(), "OnDidModifyMotion"}, {first.GetInstanceID(), "OnDidModifyMotion"},
        {second.GetInstanceID(), "OnDidModifyMotion"}, {first.GetInstanceID(), "OnDidModifyMotion"}};
    EXPECT_EQ(ReceivedMotionMessages(), expected);

    ReceivedMotionMessages().clear();
    DestroyObjectWithChecks(&clip, true);
    EXPECT_EQ(ReceivedMotionMessages(),
              (std::vector<ReceivedMessage>{{second.GetInstanceID(), "OnDidDeleteMotion"},
                                            {first.GetInstanceID(), "OnDidDeleteMotion"}}));
    EXPECT_EQ(firstList.size(), 0u);
    EXPECT_EQ(secondList.size(), 0u);
}

TEST_F(ClipWorld, TheChangedCallbackHearsLoadsAndTheClipsEnd)
{
    static std::vector<std::pair<AnimationClip*, AnimationStateList*>> calls;
    calls.clear();
    AnimationClip::SetClipChangedCallback(
        [](AnimationClip* clip, AnimationStateList& states) { calls.push_back({clip, &states}); });
    AnimationClip& clip = NewClip();
    AnimationStateList* states = &clip.GetAnimationStates();
    clip.AwakeAfterLoad(0);
    DestroyObjectWithChecks(&clip, true);
    AnimationClip::SetClipChangedCallback(nullptr);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(&clip, states));
    EXPECT_EQ(calls[1].first, nullptr);
    EXPECT_EQ(calls[1].second, states);
}

TEST_F(ClipWorld, ALoadedLegacyClipHasADefaultRuntimeFormInOneBlock)
{
    AnimationClip& source = NewClip("Legacy");
    source.m_Legacy = true;
    AnimationClip& clip = NewClip();
    const std::vector<UInt8> bytes = WriteStoredForm(source);
    EXPECT_EQ(ReadStoredForm(clip, bytes), bytes.size());
    EXPECT_TRUE(clip.IsLegacy());
    EXPECT_EQ(clip.GetRuntimeAsset(), nullptr);
    ASSERT_NE(clip.GetMuscleClip(), nullptr);
    EXPECT_EQ(clip.GetArena().GetFirstBlock()->capacity, 4096u);
    EXPECT_EQ(clip.GetAverageDuration(), 1.0f);
    EXPECT_FALSE(clip.IsLooping());
    EXPECT_EQ(clip.GetApparentSpeed(), 0.0f);
    EXPECT_EQ(clip.GetAnimationClips().size(), 1u);
    EXPECT_EQ(clip.GetAnimationClips()[0].GetInstanceID(), clip.GetInstanceID());
}

TEST_F(ClipWorld, HumanMotionAndApparentSpeed)
{
    AnimationClip& root = NewClip();
    AddFloatCurve(root, "RootT.y", 95);
    EXPECT_FALSE(root.IsHumanMotion()); // the root transforms are not muscles
    AnimationClip& muscle = NewClip();
    AddFloatCurve(muscle, GetHumanCurveName(20), 95);
    EXPECT_TRUE(muscle.IsHumanMotion());
    AnimationClip& other = NewClip();
    AddFloatCurve(other, GetHumanCurveName(20), 108);
    EXPECT_FALSE(other.IsHumanMotion());

    // An animator binding counts once the clip has a runtime form.
    GenericBinding binding;
    binding.classID = 95;
    other.m_ClipBindingConstant.genericBindings.push_back(binding);
    EXPECT_FALSE(other.IsHumanMotion());
    AnimationClip& loaded = NewClip();
    ReadStoredForm(loaded, WriteStoredForm(other));
    EXPECT_TRUE(loaded.IsHumanMotion());

    // |v| × (1 + (w / 2)²) with v = (3, 0, 4), w = 2: 5 × 2.
    AnimationClip& moving = NewClip();
    ReadStoredForm(moving, WriteStoredForm(moving));
    ClipMuscleConstant* constant = const_cast<ClipMuscleConstant*>(moving.GetMuscleClip());
    constant->m_AverageSpeed = float4{3, 0, 4, 0};
    constant->m_AverageAngularSpeed = 2;
    EXPECT_EQ(moving.GetApparentSpeed(), 10.0f);
    EXPECT_EQ(moving.GetAverageSpeed().z, 4.0f);
}

// A clip whose root turns 60 degrees clockwise about y (seen from above) between 0.5 s and 2.5 s:
// its stored average angular speed is the turn over the duration, -pi/6 rad/s, and the motion
// reports it as it is, through a stored form whose neighbouring fields all differ. The apparent
// speed is |v| (1 + (w / 2)^2).
TEST_F(ClipWorld, TheAverageAngularSpeedIsTheClipsTurnOverItsDuration)
{
    const double pi = 3.14159265358979323846;
    const double halfTurn = -pi / 6.0; // half of -60 degrees
    const float4 turned{0.0f, float(std::sin(halfTurn)), 0.0f, float(std::cos(halfTurn))};
    const float start = 0.5f, stop = 2.5f;
    const float angularSpeed =
        float(2.0 * std::atan2(double(turned.y), double(turned.w)) / double(stop - start));

    AnimationClip& turning = NewClip();
    ReadStoredForm(turning, WriteStoredForm(turning));
    ClipMuscleConstant* constant = const_cast<ClipMuscleConstant*>(turning.GetMuscleClip());
    ASSERT_NE(constant, nullptr);
    constant->m_DeltaPose.m_RootX.q = turned;
    constant->m_StartTime = start;
    constant->m_StopTime = stop;
    constant->m_AverageSpeed = float4{1.0f, 0.0f, 2.0f, 9.0f};
    constant->m_OrientationOffsetY = 0.25f;
    constant->m_Level = 0.75f;
    constant->m_CycleOffset = 0.125f;
    constant->m_AverageAngularSpeed = angularSpeed;

    AnimationClip& loaded = NewClip();
    ReadStoredForm(loaded, WriteStoredForm(turning));
    for (const AnimationClip* clip : {&turning, &loaded})
    {
        SCOPED_TRACE(clip == &loaded ? "loaded" : "built");
        EXPECT_FLOAT_EQ(clip->GetAverageAngularSpeed(), float(-pi / 6.0));
        EXPECT_EQ(clip->GetAverageDuration(), 2.0f);
        EXPECT_EQ(clip->GetAverageSpeed(), Vector3f(1.0f, 0.0f, 2.0f));
        const double w = double(angularSpeed) * 0.5;
        EXPECT_FLOAT_EQ(clip->GetApparentSpeed(), float(std::sqrt(5.0) * (1.0 + w * w)));
    }
}

TEST_F(ClipWorld, OlderLayoutsRenameRootCurvesAndTakeTheAnimationType)
{
    struct Case
    {
        const char* name;
        int version;
        bool withAnimationType;
        int animationType;
        bool muscleCurve;
        const char* attribute;
        bool legacy;
    };
    const Case cases[] = {
        {"version 4 renames", 4, true, 2, false, "RootT.y", false},
        {"a muscle keeps the names", 4, true, 2, true, "MotionT.y", false},
        {"version 5 keeps the names", 5, true, 3, false, "MotionT.y", false},
        {"absent type is legacy", 5, false, 0, false, "MotionT.y", true},
        {"version 6 has no type", 6, true, 2, false, "MotionT.y", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OlderClip older;
        older.withAnimationType = c.withAnimationType;
        older.animationType = c.animationType;
        FloatCurve motion;
        motion.attribute = "MotionT.y";
        motion.classID = 95;
        older.floatCurves.push_back(motion);
        FloatCurve other = motion;
        other.classID = 108; // another class's curve of that name stays
        older.floatCurves.push_back(other);
        if (c.muscleCurve)
        {
            FloatCurve muscle = motion;
            muscle.attribute = GetHumanCurveName(30);
            older.floatCurves.push_back(muscle);
        }
        AnimationClip& clip = NewClip();
        ReadOlderClip(clip, older, c.version);
        EXPECT_STREQ(clip.GetName(), "Old");
        ASSERT_GE(clip.m_FloatCurves.size(), 2u);
        EXPECT_EQ(clip.m_FloatCurves[0].attribute, c.attribute);
        EXPECT_EQ(clip.m_FloatCurves[1].attribute, "MotionT.y");
        EXPECT_EQ(clip.m_Legacy, c.legacy);
    }
}

TEST_F(ClipWorld, OlderValueBindingsBecomeGenericBindingsOnAStoredLayoutRead)
{
    AnimationClip& source = NewClip();
    ReadStoredForm(source, WriteStoredForm(source)); // gives it a runtime form
    pravik::memory::ChainedAllocator& arena = source.GetArena();
    ClipMuscleConstant* constant = const_cast<ClipMuscleConstant*>(source.GetMuscleClip());
    ValueArrayConstant* values = arena.AllocateRecord<ValueArrayConstant>();
    const uint32_t position = Crc32OfString("PositionX"), rotation = Crc32OfString("QuaternionX");
    const ValueConstant list[] = {{77, position, 6, 0}, {77, Crc32OfString("PositionY"), 6, 1},
                                  {77, Crc32OfString("PositionZ"), 6, 2}, {78, rotation, 7, 0},
                                  {78, 0, 7, 1},  {78, 0, 7, 2}, {78, 0, 7, 3}, {501, 5, 1, 0}, {502, 5, 1, 1}};
    values->m_Count = 9;
    values->m_ValueArray = arena.AllocateArray<ValueConstant>(9, 4);
    std::copy(std::begin(list), std::end(list), values->m_ValueArray.Get());
    constant->m_Clip->m_Binding = values;
    const std::vector<UInt8> bytes = WriteStoredForm(source);

    AnimationClip& binary = NewClip();
    ReadStoredForm(binary, bytes);
    EXPECT_TRUE(binary.m_ClipBindingConstant.genericBindings.empty()); // the binary read converts nothing

    AnimationClip& stored = NewClip();
    TypeTree tree;
    GenerateTypeTree(source, "AnimationClip", tree, 0);
    ReadStoredLayout(stored, bytes, tree);
    const dynamic_array<GenericBinding>& bindings = stored.m_ClipBindingConstant.genericBindings;
    ASSERT_EQ(bindings.size(), 4u);
    const uint32_t expected[4][3] = {{77, 1, 4}, {78, 2, 4}, {0, 501, 95}, {0, 502, 95}};
    for (int b = 0; b < 4; ++b)
    {
        EXPECT_EQ(bindings[b].path, expected[b][0]) << b;
        EXPECT_EQ(bindings[b].attribute, expected[b][1]) << b;
        EXPECT_EQ(bindings[b].classID, expected[b][2]) << b;
    }
}

TEST_F(ClipWorld, CompressedRotationsTravelInTheirOwnField)
{
    AnimationClip& source = NewClip("C");
    source.m_Compressed = true;
    AddRotationCurve(source, "Body", {0.0f, 0.5f, 1.25f});
    AddRotationCurve(source, "Body/Head", {0.0f, 1.0f});
    const std::vector<UInt8> bytes = WriteStoredForm(source);
    EXPECT_EQ(WordAt(bytes, RotationCountOffset(1)), 0u);     // m_RotationCurves: empty
    EXPECT_EQ(WordAt(bytes, RotationCountOffset(1) + 4), 2u); // m_CompressedRotationCurves

    AnimationClip& read = NewClip();
    EXPECT_EQ(ReadStoredForm(read, bytes), bytes.size());
    EXPECT_TRUE(read.m_Compressed);
    ASSERT_EQ(read.m_RotationCurves.size(), 2u);
    EXPECT_EQ(read.m_RotationCurves[1].path, "Body/Head");
    const QuaternionAnimationCurve& curve = read.m_RotationCurves[0].curve;
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(2).time, 1.25f);
    EXPECT_NEAR(curve.GetKey(1).value.y, 0.6f, 0.002f);
    EXPECT_EQ(curve.GetKey(1).inSlope.y, 1.0f);

    // Flag 0x2000000 leaves the compressed curves out: they are lost on the way.
    const std::vector<UInt8> without = WriteStoredForm(source, kTransferLeaveOutCompressedCurves);
    EXPECT_EQ(WordAt(without, RotationCountOffset(1) + 4), 0u); // straight on to the Euler curves
    AnimationClip& lost = NewClip();
    EXPECT_EQ(ReadStoredForm(lost, without, kTransferLeaveOutCompressedCurves), without.size());
    EXPECT_TRUE(lost.m_Compressed);
    EXPECT_TRUE(lost.m_RotationCurves.empty());
}

TEST_F(ClipWorld, RotationsWithNegativeKeysAreStoredUncompressed)
{
    AnimationClip& source = NewClip("N");
    source.m_Compressed = true;
    AddRotationCurve(source, "Body", {-0.5f, 0.0f, 1.0f});
    LogCapture log;
    const std::vector<UInt8> bytes = WriteStoredForm(source);
    EXPECT_EQ(log.Count("Animation Clip N contains negative time keys. This may cause your animation to look wrong, as "
                        "negative time keys are not supported in compressed animation clips!"),
              1);
    EXPECT_TRUE(source.m_Compressed);
    EXPECT_EQ(WordAt(bytes, RotationCountOffset(1)), 1u);
    EXPECT_EQ(WordAt(bytes, RotationCountOffset(1) - 4) & 0xFF00u, 0u); // m_Compressed stored false

    AnimationClip& read = NewClip();
    ReadStoredForm(read, bytes);
    EXPECT_FALSE(read.m_Compressed);
    ASSERT_EQ(read.m_RotationCurves.size(), 1u);
    EXPECT_EQ(read.m_RotationCurves[0].curve.GetKey(0).time, -0.5f); // kept exactly
}

TEST_F(ClipWorld, DamagedDataIsReportedAndLeavesTheClipEmpty)
{
    AnimationClip& source = NewClip("D");
    source.m_Compressed = true;
    AddRotationCurve(source, "A", {0.0f, 1.0f});
    AnimationEvent event;
    event.functionName = "Step";
    source.m_Events.push_back(event);
    AddFloatCurve(source, "m_Intensity", 108);
    const std::vector<UInt8> good = WriteStoredForm(source);

    // The compressed record: path "A" (8 bytes), then the times' item count, data and bit size.
    const size_t record = RotationCountOffset(1) + 8;
    const size_t timesData = WordAt(good, record + 8 + 4);
    const size_t valuesCount = record + 8 + 4 + 4 + (timesData + 3) / 4 * 4 + 4;
    ASSERT_EQ(WordAt(good, valuesCount), 2u);
    std::vector<UInt8> bad = good;
    const uint32_t three = 3;
    std::memcpy(&bad[valuesCount], &three, 4);

    AnimationClip& clip = NewClip();
    LogCapture log;
    EXPECT_EQ(ReadStoredForm(clip, bad), bad.size()); // the rest is read in step
    EXPECT_EQ(log.Count("The animation clip 'D' cannot be loaded: a compressed rotation curve's values or slopes do "
                        "not match its key count. It is left empty."),
              1);
    EXPECT_TRUE(clip.m_RotationCurves.empty());
    EXPECT_TRUE(clip.m_FloatCurves.empty());
    EXPECT_TRUE(clip.m_Events.empty());
    EXPECT_EQ(clip.GetRuntimeAsset(), nullptr);
    ASSERT_NE(clip.GetMuscleClip(), nullptr);
    EXPECT_EQ(clip.GetAverageDuration(), 1.0f);

    // A fixed-capacity array of the runtime form stored with more entries than it holds.
    AnimationClip& human = NewClip("H");
    ReadStoredForm(human, WriteStoredForm(human));
    AddFloatCurve(human, "m_Intensity", 108);
    human.SetMuscleClip(const_cast<ClipMuscleConstant*>(human.GetMuscleClip()), 0x7ABC);
    std::vector<UInt8> goals = WriteStoredForm(human);
    size_t size = 0;
    while (WordAt(goals, size) != 0x7ABC)
        size += 4;
    const size_t goalCount = size + 4 + 48 + 32; // m_MuscleClipSize, m_RootX, two float4s
    ASSERT_EQ(WordAt(goals, goalCount), 4u);
    const uint32_t five = 5;
    std::memcpy(&goals[goalCount], &five, 4);
    AnimationClip& damaged = NewClip();
    ReadStoredForm(damaged, goals); // the fifth goal takes bytes of what follows
    EXPECT_EQ(log.Count("The animation clip 'H' cannot be loaded: a fixed-size array holds more entries than it can."),
              1);
    EXPECT_TRUE(damaged.m_FloatCurves.empty());
    EXPECT_EQ(damaged.GetMuscleClipSize(), 0u);
}

// The animation area's start-up (run with the clip class's) registers the controller records'
// former field names.
TEST_F(ClipWorld, TheControllerRecordsFormerNamesAreRegisteredAtStartUp)
{
    const FieldRenameTable& renames = GetFieldRenameRegistry();
    EXPECT_TRUE(renames.IsFormerName("ControllerConstant", "m_LayerCount", "m_HumanLayerCount"));
    EXPECT_TRUE(renames.IsFormerName("ControllerConstant", "m_LayerArray", "m_HumanLayerArray"));
    EXPECT_TRUE(renames.IsFormerName("StateConstant", "m_PathID", "m_ID"));
}
