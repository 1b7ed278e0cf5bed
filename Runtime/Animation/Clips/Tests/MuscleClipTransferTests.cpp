#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Runtime/Animation/Clips/MuscleClipTransfer.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

using pravik::memory::ChainedAllocator;

namespace
{
uint32_t FloatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, 4);
    return word;
}

// A muscle clip with one streamed, two dense (three frames) and one constant curve and an older
// binding description.
ClipMuscleConstant* MakeMuscleClip(ChainedAllocator& arena)
{
    ClipMuscleConstant* constant = CreateClipMuscleConstant(arena);
    Clip* clip = arena.AllocateRecord<Clip>();
    constant->m_Clip = clip;
    const uint32_t stream[] = {FloatWord(0), 1, 0, 0, 0, FloatWord(0.5f), FloatWord(1),
                               FloatWord(std::numeric_limits<float>::infinity()), 0};
    uint32_t* words = arena.AllocateArray<uint32_t>(9);
    std::memcpy(words, stream, sizeof(stream));
    clip->m_StreamedClip.m_DataSize = 9;
    clip->m_StreamedClip.m_Data = words;
    clip->m_StreamedClip.m_CurveCount = 1;
    clip->m_DenseClip = {3, 2, 30.0f, 0.25f, 6, {}};
    float* samples = arena.AllocateArray<float>(6);
    for (int i = 0; i < 6; ++i)
        samples[i] = float(i);
    clip->m_DenseClip.m_SampleArray = samples;
    clip->m_ConstantClip.m_DataSize = 1;
    clip->m_ConstantClip.m_Data = arena.AllocateArray<float>(1);
    clip->m_ConstantClip.m_Data[0] = 7.0f;
    ValueArrayConstant* binding = arena.AllocateRecord<ValueArrayConstant>();
    binding->m_Count = 1;
    binding->m_ValueArray = arena.AllocateArray<ValueConstant>(1);
    binding->m_ValueArray[0] = {11, 12, 1, 0};
    clip->m_Binding = binding;
    constant->m_IndexArray[3] = 2;
    constant->m_StopTime = 2.5f;
    constant->m_LoopTime = true;
    constant->m_DeltaPose.m_DoFArray[51] = 0.75f;
    constant->m_ValueArrayDeltaCount = 4;
    constant->m_ValueArrayDelta = arena.AllocateArray<ValueDelta>(4);
    constant->m_ValueArrayDelta[3] = {1.0f, 2.0f};
    return constant;
}

dynamic_array<UInt8> Write(ClipMuscleConstant* constant, uint32_t size)
{
    ChainedAllocator unused;
    dynamic_array<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    EXPECT_EQ(TransferMuscleClip(transfer, unused, size, constant), nullptr);
    transfer.CompleteWriting();
    return bytes;
}

struct ReadResult
{
    const char* error;
    uint32_t size;
    ClipMuscleConstant* constant = nullptr;
};

ReadResult Read(const dynamic_array<UInt8>& bytes, ChainedAllocator& arena)
{
    ReadResult result{nullptr, 0};
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.SetupRead(reader, 0, bytes.size());
    result.error = TransferMuscleClip(transfer, arena, result.size, result.constant);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    return result;
}

void PutWord(dynamic_array<UInt8>& bytes, size_t at, uint32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}
} // namespace

TEST(MuscleClipTransfer, RoundTripsIntoAReservedArena)
{
    ChainedAllocator source;
    const dynamic_array<UInt8> bytes = Write(MakeMuscleClip(source), 2000);

    ChainedAllocator arena;
    const ReadResult read = Read(bytes, arena);
    ASSERT_EQ(read.error, nullptr);
    EXPECT_EQ(read.size, 2000u);
    EXPECT_EQ(arena.GetFirstBlock()->capacity, 2000u);
    const ClipMuscleConstant& c = *read.constant;
    EXPECT_EQ(c.m_StopTime, 2.5f);
    EXPECT_TRUE(c.m_LoopTime);
    EXPECT_EQ(c.m_DeltaPose.m_DoFArray[51], 0.75f);
    EXPECT_EQ(c.m_IndexArray[3], 2);
    EXPECT_EQ(c.m_IndexArray[4], -1);
    ASSERT_EQ(c.m_ValueArrayDeltaCount, 4u);
    EXPECT_EQ(c.m_ValueArrayDelta[3].m_Stop, 2.0f);
    ASSERT_FALSE(c.m_Clip.IsNull());
    const Clip& clip = *c.m_Clip;
    EXPECT_EQ(GetClipCurveCount(clip), 4u);
    EXPECT_EQ(clip.m_StreamedClip.m_DataSize, 9u);
    EXPECT_EQ(clip.m_DenseClip.m_BeginTime, 0.25f);
    EXPECT_EQ(clip.m_DenseClip.m_SampleArray[5], 5.0f);
    EXPECT_EQ(clip.m_ConstantClip.m_Data[0], 7.0f);
    ASSERT_EQ(clip.m_Binding->m_Count, 1u);
    EXPECT_EQ(clip.m_Binding->m_ValueArray[0].m_TypeID, 12u);
}

TEST(MuscleClipTransfer, AStoredSizeTheDataCannotFillReservesNoMore)
{
    ChainedAllocator source;
    const dynamic_array<UInt8> bytes = Write(MakeMuscleClip(source), 0x80000000u);
    ChainedAllocator arena;
    const ReadResult read = Read(bytes, arena);
    ASSERT_EQ(read.error, nullptr);
    EXPECT_EQ(read.size, 0x80000000u); // kept as stored
    EXPECT_LT(arena.GetFirstBlock()->capacity, bytes.size() + sizeof(ClipMuscleConstant) + 1024);
    EXPECT_EQ(arena.GetFirstBlock()->next, nullptr); // and still holds everything read
    EXPECT_EQ(read.constant->m_ValueArrayDelta[3].m_Stop, 2.0f);
}

TEST(MuscleClipTransfer, ALegacyClipGetsADefaultMuscleClipInOneBlock)
{
    ChainedAllocator arena;
    ClipMuscleConstant* none = nullptr;
    const dynamic_array<UInt8> bytes = Write(none, 0);
    const ReadResult read = Read(bytes, arena);
    ASSERT_EQ(read.error, nullptr);
    EXPECT_EQ(read.size, 0u);
    EXPECT_EQ(arena.GetFirstBlock()->capacity, 4096u);
    EXPECT_EQ(arena.GetFirstBlock()->next, nullptr);
    EXPECT_EQ(read.constant->m_StopTime, 1.0f);
    EXPECT_FALSE(read.constant->m_LoopTime);
    EXPECT_FALSE(read.constant->m_Clip.IsNull()); // a read always links a zeroed clip
    EXPECT_EQ(GetClipCurveCount(*read.constant->m_Clip), 0u);
}

TEST(MuscleClipTransfer, DamagedDataLeavesTheDefaultClip)
{
    ChainedAllocator source;
    const dynamic_array<UInt8> good = Write(MakeMuscleClip(source), 0);
    // m_MuscleClipSize, then m_RootX (48 bytes) and two float4s before the goal count.
    const size_t goalCount = 4 + 48 + 32;
    uint32_t stored;
    std::memcpy(&stored, &good[goalCount], 4);
    ASSERT_EQ(stored, 4u);

    dynamic_array<UInt8> tooMany = good;
    PutWord(tooMany, goalCount, 5);
    // Five goals do not fit: the fifth is read aside, so the fields after it stay in step.
    const size_t goalSize = 48 + 4 + 4 + 16 + 4;
    const UInt8 zeros[goalSize] = {};
    tooMany.insert(tooMany.begin() + goalCount + 4, zeros, zeros + goalSize);

    ChainedAllocator arena;
    const ReadResult read = Read(tooMany, arena);
    EXPECT_NE(read.error, nullptr);
    EXPECT_EQ(read.size, 0u);
    ASSERT_NE(read.constant, nullptr);
    EXPECT_EQ(read.constant->m_StopTime, 1.0f);
    EXPECT_TRUE(read.constant->m_Clip.IsNull());
}

TEST(MuscleClipTransfer, CurveDataThatDisagreesWithItsCountsIsRefused)
{
    ChainedAllocator source;
    ClipMuscleConstant* constant = MakeMuscleClip(source);
    struct Case
    {
        const char* name;
        void (*damage)(ClipMuscleConstant&);
    };
    const Case cases[] = {
        {"streamed key beyond the curve count", [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.m_CurveCount = 0; }},
        {"sample array short of frames times curves", [](ClipMuscleConstant& c) { c.m_Clip->m_DenseClip.m_FrameCount = 4; }},
        {"human curve index beyond the curves", [](ClipMuscleConstant& c) { c.m_IndexArray[3] = 4; }},
    };
    for (const Case& c : cases)
    {
        ClipMuscleConstant saved = *constant;
        const Clip savedClip = *constant->m_Clip;
        c.damage(*constant);
        const dynamic_array<UInt8> bytes = Write(constant, 0);
        ChainedAllocator arena;
        const ReadResult read = Read(bytes, arena);
        EXPECT_NE(read.error, nullptr) << c.name;
        EXPECT_TRUE(read.constant->m_Clip.IsNull()) << c.name;
        *constant->m_Clip = savedClip;
        constant->m_IndexArray[3] = saved.m_IndexArray[3];
    }
}

namespace
{
// The muscle clip step as the root of a stored object, for the type-tree transfers.
struct MuscleClipHolder
{
    ChainedAllocator arena;
    uint32_t size = 0;
    ClipMuscleConstant* constant = nullptr;
    const char* error = nullptr;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        error = TransferMuscleClip(transfer, arena, size, constant);
    }
};

size_t FindNode(const TypeTree& tree, const char* name)
{
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        if (std::string(tree.GetString(tree.GetNode(i).m_NameStrOffset)) == name)
            return i;
    return 0;
}
} // namespace

TEST(MuscleClipTransfer, StoredVersionOneTakesLoopTimeFromLoopBlend)
{
    MuscleClipHolder source;
    source.constant = MakeMuscleClip(source.arena);
    source.constant->m_LoopTime = false;
    source.constant->m_LoopBlend = true;
    TypeTree tree;
    GenerateTypeTree(source, "Holder", tree, 0);
    const size_t muscleClip = FindNode(tree, "m_MuscleClip");
    ASSERT_GT(muscleClip, 0u);
    EXPECT_STREQ(tree.GetString(tree.GetNode(muscleClip).m_TypeStrOffset), "ClipMuscleConstant");
    EXPECT_EQ(tree.GetNode(muscleClip).m_Version, 2);
    EXPECT_STREQ(tree.GetString(tree.GetNode(FindNode(tree, "m_IndexArray")).m_TypeStrOffset), "staticvector");
    const dynamic_array<UInt8> bytes = Write(source.constant, 0);

    for (const int version : {2, 1})
    {
        tree.GetNodes()[muscleClip].m_Version = SInt16(version);
        MuscleClipHolder read;
        MemoryCacheReader reader(bytes);
        TypeTreeReadTransfer transfer(0);
        transfer.SetupRead(reader, tree.Root(), 0, bytes.size());
        transfer.TransferRoot(read, "Holder");
        EXPECT_EQ(transfer.EndReading(), bytes.size());
        ASSERT_EQ(read.error, nullptr);
        EXPECT_EQ(read.constant->m_LoopTime, version == 1) << version;
        EXPECT_EQ(read.constant->m_Clip->m_DenseClip.m_SampleArray[5], 5.0f);
        EXPECT_EQ(read.constant->m_DeltaPose.m_DoFArray[51], 0.75f);
    }
}
