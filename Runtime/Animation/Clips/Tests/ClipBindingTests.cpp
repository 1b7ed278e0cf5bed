#include <gtest/gtest.h>

#include "Runtime/Animation/Clips/AnimationClipBindingConstant.h"
#include "Runtime/Animation/Evaluation/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"

TEST(ClipBindings, LegacyValueBindingsBecomeOneBindingPerValue)
{
    pravik::memory::ChainedAllocator arena;
    ClipMuscleConstant* muscleClip = CreateClipMuscleConstant(arena);
    Clip* clip = arena.AllocateRecord<Clip>();
    muscleClip->m_Clip = clip;

    AnimationClipBindingConstant bindings;
    ConvertLegacyValueBindings(muscleClip, bindings); // no m_Binding: nothing
    EXPECT_TRUE(bindings.genericBindings.empty());

    const uint32_t position = Crc32OfString("PositionX"), rotation = Crc32OfString("QuaternionX");
    const uint32_t other = Crc32OfString("Float");
    const uint32_t path = Crc32OfString("Root/Hips"), first = Crc32OfString("Speed"), second = Crc32OfString("Blend");
    ValueConstant values[] = {
        {path, position, kPositionType, 0}, {path, position, kPositionType, 0}, {path, position, kPositionType, 0},
        {path, rotation, kQuaternionType, 0}, {path, rotation, kQuaternionType, 0},
        {path, rotation, kQuaternionType, 0}, {path, rotation, kQuaternionType, 0},
        {first, other, kFloatType, 0}, {second, other, kFloatType, 1},
    };
    ValueArrayConstant* binding = arena.AllocateRecord<ValueArrayConstant>();
    binding->m_Count = 9;
    binding->m_ValueArray = values;
    clip->m_Binding = binding;

    GenericBinding held;
    held.path = held.attribute = 1;
    held.classID = 4;
    bindings.genericBindings.push_back(held);
    ConvertLegacyValueBindings(muscleClip, bindings);
    ASSERT_EQ(bindings.genericBindings.size(), 5u); // after the one already held
    struct Expected
    {
        uint32_t path, attribute;
        uint16_t classID;
    };
    const Expected expected[] = {{path, 1, 4}, {path, 2, 4}, {0, first, 95}, {0, second, 95}};
    for (size_t i = 0; i < 4; ++i)
    {
        const GenericBinding& b = bindings.genericBindings[i + 1];
        EXPECT_EQ(b.path, expected[i].path) << i;
        EXPECT_EQ(b.attribute, expected[i].attribute) << i;
        EXPECT_EQ(b.classID, expected[i].classID) << i;
        EXPECT_EQ(b.customType, 0) << i;
        EXPECT_EQ(b.isPPtrCurve, 0) << i;
    }
}

TEST(ClipBindings, ABindingIsStoredIn24BytesWithoutPadding)
{
    GenericBinding binding;
    binding.path = 0x11223344;
    binding.attribute = 2;
    binding.classID = 114;
    binding.customType = 5;
    binding.isPPtrCurve = 1;
    dynamic_array<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    transfer.Transfer(binding, "binding");
    transfer.CompleteWriting();
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(bytes[0], 0x44);
    EXPECT_EQ(bytes[4], 2);
    EXPECT_EQ(bytes[20] | bytes[21] << 8, 114);
    EXPECT_EQ(bytes[22], 5);
    EXPECT_EQ(bytes[23], 1);
}
