#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Clips/AnimationClipCurves.h"
#include "Runtime/Animation/Clips/AnimationClipRange.h"
#include "Runtime/Animation/Clips/AnimationEvent.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"

namespace
{
struct LegacyClipData
{
    float m_SampleRate = 60;
    std::vector<QuaternionCurve> m_RotationCurves;
    std::vector<Vector3Curve> m_EulerCurves, m_PositionCurves, m_ScaleCurves;
    std::vector<FloatCurve> m_FloatCurves;
    std::vector<PPtrCurve> m_PPtrCurves;
    std::vector<AnimationEvent> m_Events;
};

void AddEvent(LegacyClipData& clip, float time)
{
    clip.m_Events.emplace_back();
    clip.m_Events.back().time = time;
}

// Writes record and reads it into a fresh one; the byte count written goes to `size`.
template <class Record>
Record RoundTripRecord(Record& record, size_t& size)
{
    dynamic_array<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer write(0);
    write.SetupWrite(writer);
    write.Transfer(record, "record");
    write.CompleteWriting();
    size = bytes.size();
    Record read;
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.SetupRead(reader, 0, bytes.size());
    transfer.Transfer(read, "record");
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    return read;
}
} // namespace

TEST(AnimationClipRange, SpansCurvesObjectFramesAndEvents)
{
    LegacyClipData empty;
    EXPECT_EQ(ComputeAnimationClipRange(empty), std::make_pair(0.0f, 1.0f));

    LegacyClipData sprites;
    sprites.m_SampleRate = 10;
    sprites.m_PPtrCurves.emplace_back();
    sprites.m_PPtrCurves.back().curve.push_back(PPtrKeyframe{0.0f, {}});
    sprites.m_PPtrCurves.back().curve.push_back(PPtrKeyframe{2.0f, {}});
    EXPECT_EQ(ComputeAnimationClipRange(sprites), std::make_pair(0.0f, 2.0f + 1.0f / 10.0f));

    LegacyClipData moving;
    moving.m_PositionCurves.emplace_back();
    moving.m_PositionCurves.back().curve.AddKey(VectorAnimationCurve::Key(1.0f, Vector3f(0, 0, 0)));
    moving.m_PositionCurves.back().curve.AddKey(VectorAnimationCurve::Key(2.0f, Vector3f(1, 0, 0)));
    AddEvent(moving, 0.5f);
    AddEvent(moving, 3.0f);
    EXPECT_EQ(ComputeAnimationClipRange(moving), std::make_pair(0.5f, 3.0f));

    LegacyClipData keyless; // curves without keys do not count
    keyless.m_RotationCurves.emplace_back();
    keyless.m_FloatCurves.emplace_back();
    keyless.m_FloatCurves.back().curve.AddKey(Keyframe(-1.0f, 0.0f));
    EXPECT_EQ(ComputeAnimationClipRange(keyless), std::make_pair(-1.0f, -1.0f));
}

TEST(AnimationClipCurves, StoredRecordsRoundTrip)
{
    Vector3Curve position;
    EXPECT_EQ(position.curve.GetPreInfinity(), 2);
    EXPECT_EQ(position.curve.GetRotationOrder(), 4);
    VectorAnimationCurve::Key key(0.5f, Vector3f(1, 2, 3));
    key.inSlope = Vector3f(4, 5, 6);
    position.curve.AddKey(key);
    position.path = "Root/Arm";
    size_t size = 0;
    const Vector3Curve readPosition = RoundTripRecord(position, size);
    // count, one key of 10 floats, three ints, then the path padded to 4.
    EXPECT_EQ(size, 4u + 40u + 12u + 4u + 8u);
    ASSERT_EQ(readPosition.curve.GetKeyCount(), 1);
    EXPECT_EQ(readPosition.curve.GetKey(0).inSlope.z, 6.0f);
    EXPECT_EQ(readPosition.path, "Root/Arm");

    FloatCurve weight;
    weight.curve.AddKey(Keyframe(1.0f, 0.25f));
    weight.attribute = "m_Weight";
    weight.path = "Body";
    weight.classID = 95;
    const FloatCurve readWeight = RoundTripRecord(weight, size);
    EXPECT_EQ(readWeight.curve.GetKey(0).value, 0.25f);
    EXPECT_EQ(readWeight.attribute, "m_Weight");
    EXPECT_EQ(readWeight.classID, 95);

    PPtrCurve sprites;
    sprites.curve.push_back(PPtrKeyframe{0.75f, {}});
    sprites.attribute = "m_Sprite";
    sprites.classID = 212;
    const PPtrCurve readSprites = RoundTripRecord(sprites, size);
    ASSERT_EQ(readSprites.curve.size(), 1u);
    EXPECT_EQ(readSprites.curve[0].time, 0.75f);
    EXPECT_EQ(readSprites.classID, 212);
}
