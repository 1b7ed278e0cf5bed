#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "Runtime/Animation/Evaluation/Tests/ValueArrayTestSupport.h"

// The loaders and the relocatable block writer address these fields by position.
static_assert(sizeof(ValueConstant) == 16 && offsetof(ValueConstant, m_TypeID) == 4 &&
              offsetof(ValueConstant, m_Type) == 8 && offsetof(ValueConstant, m_Index) == 12);
static_assert(offsetof(ValueArray, m_BoolCount) < offsetof(ValueArray, m_BoolValues) &&
              offsetof(ValueArray, m_BoolValues) < offsetof(ValueArray, m_IntCount) &&
              offsetof(ValueArray, m_IntValues) < offsetof(ValueArray, m_FloatCount) &&
              offsetof(ValueArray, m_FloatValues) < offsetof(ValueArray, m_PositionCount) &&
              offsetof(ValueArray, m_PositionValues) < offsetof(ValueArray, m_QuaternionCount) &&
              offsetof(ValueArray, m_QuaternionValues) < offsetof(ValueArray, m_ScaleCount) &&
              offsetof(ValueArray, m_ScaleCount) < offsetof(ValueArray, m_ScaleValues));
static_assert(sizeof(ValueArray) == 6 * 16 && sizeof(ValueArrayMask) == sizeof(ValueArray));

namespace
{
class ValueArrayTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(allocator.LiveBlocks(), 0u); }

    CountingAllocator allocator;
};
} // namespace

TEST_F(ValueArrayTest, EveryKindGetsItsStorageAndDefaults)
{
    ValueArrayConstant* constant = MakeValueConstant({{10, kFloatType}, {11, kInt32Type}, {12, kBoolType},
                                                      {13, kPositionType}, {14, kQuaternionType}, {15, kScaleType},
                                                      {16, kTriggerType}, {17, 2}, {18, 5}},
                                                     allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    EXPECT_EQ(values->m_BoolCount, 2u);
    EXPECT_EQ(values->m_IntCount, 1u);
    EXPECT_EQ(values->m_FloatCount, 1u);
    EXPECT_EQ(values->m_PositionCount, 1u);
    EXPECT_EQ(values->m_QuaternionCount, 1u);
    EXPECT_EQ(values->m_ScaleCount, 1u);
    EXPECT_FALSE(values->m_BoolValues[1]);
    EXPECT_EQ(values->m_IntValues[0], 0);
    EXPECT_EQ(values->m_FloatValues[0], 0.0f);
    const float4 p = values->m_PositionValues[0], q = values->m_QuaternionValues[0], s = values->m_ScaleValues[0];
    EXPECT_TRUE(p.x == 0.0f && p.y == 0.0f && p.z == 0.0f && p.w == 0.0f);
    EXPECT_TRUE(q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f);
    EXPECT_TRUE(s.x == 1.0f && s.y == 1.0f && s.z == 1.0f && s.w == 1.0f);
    EXPECT_EQ(allocator.AlignmentOf(values->m_PositionValues.Get()), 16u);
    EXPECT_EQ(allocator.AlignmentOf(values->m_QuaternionValues.Get()), 16u);
    EXPECT_EQ(allocator.AlignmentOf(values->m_IntValues.Get()), 4u);

    ValueArrayMask* mask = CreateValueArrayMask(*constant, allocator);
    ValueArrayWeights* weights = CreateValueArrayWeights(*constant, allocator);
    EXPECT_EQ(mask->m_BoolCount, 0u);
    EXPECT_TRUE(mask->m_BoolValues.IsNull());
    EXPECT_EQ(weights->m_BoolCount, 0u);
    EXPECT_EQ(mask->m_QuaternionCount, 1u);
    EXPECT_FALSE(mask->m_QuaternionValues[0]);
    EXPECT_EQ(weights->m_ScaleCount, 1u);
    EXPECT_EQ(weights->m_ScaleValues[0], 0.0f);

    DestroyValueArrayWeights(weights, allocator);
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

TEST_F(ValueArrayTest, EmptyKindsStayNull)
{
    for (uint32_t type : {0u, uint32_t(kTriggerType)})
    {
        ValueArrayConstant* constant = CreateValueArrayConstant(type, type == 0 ? 0 : 3, allocator);
        ValueArray* values = CreateValueArray(*constant, allocator);
        EXPECT_EQ(values->m_BoolCount, type == 0 ? 0u : 3u);
        EXPECT_TRUE(values->m_IntValues.IsNull() && values->m_FloatValues.IsNull() &&
                    values->m_PositionValues.IsNull() && values->m_QuaternionValues.IsNull() &&
                    values->m_ScaleValues.IsNull());
        EXPECT_EQ(values->m_BoolValues.IsNull(), type == 0);
        DestroyValueArray(values, allocator);
        DestroyValueArrayConstant(constant, allocator);
    }
    ValueArrayConstant* empty = CreateValueArrayConstant(kFloatType, 0, allocator);
    EXPECT_TRUE(empty->m_ValueArray.IsNull());
    DestroyValueArrayConstant(empty, allocator);
    DestroyValueArray(nullptr, allocator);
    DestroyValueArrayMask(nullptr, allocator);
    DestroyValueArrayWeights(nullptr, allocator);
    DestroyValueArrayConstant(nullptr, allocator);
}

TEST_F(ValueArrayTest, ConstantsAreNumberedAndCopiedByPrefix)
{
    ValueArrayConstant* constant = CreateValueArrayConstant(kPositionType, 4, allocator);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(constant->m_ValueArray[i].m_Type, uint32_t(kPositionType));
        EXPECT_EQ(constant->m_ValueArray[i].m_Index, i);
        EXPECT_EQ(constant->m_ValueArray[i].m_ID, 0u);
        constant->m_ValueArray[i].m_ID = 100 + i;
    }
    ValueArrayConstant* copy = CopyValueArrayConstant(*constant, 2, allocator);
    EXPECT_EQ(copy->m_Count, 2u);
    EXPECT_EQ(copy->m_ValueArray[1].m_ID, 101u);
    EXPECT_NE(copy->m_ValueArray.Get(), constant->m_ValueArray.Get());
    DestroyValueArrayConstant(copy, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

TEST_F(ValueArrayTest, FindValueIndexTakesTheFirstMatch)
{
    ValueArrayConstant* constant =
        MakeValueConstant({{7, kFloatType}, {9, kInt32Type}, {7, kBoolType}}, allocator);
    ValueArrayConstant* empty = CreateValueArrayConstant(kFloatType, 0, allocator);
    EXPECT_EQ(FindValueIndex(nullptr, 7), -1);
    EXPECT_EQ(FindValueIndex(empty, 7), -1);
    EXPECT_EQ(FindValueIndex(constant, 8), -1);
    EXPECT_EQ(FindValueIndex(constant, 9), 1);
    EXPECT_EQ(FindValueIndex(constant, 7), 0);
    DestroyValueArrayConstant(empty, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

TEST_F(ValueArrayTest, UnequalCopiesTouchTheCommonPrefix)
{
    ValueArrayConstant* small = CreateValueArrayConstant(kFloatType, 2, allocator);
    ValueArrayConstant* large = CreateValueArrayConstant(kFloatType, 3, allocator);
    ValueArray* a = CreateValueArray(*small, allocator);
    ValueArray* b = CreateValueArray(*large, allocator);
    a->m_FloatValues[0] = 1.0f;
    a->m_FloatValues[1] = 2.0f;
    b->m_FloatValues[2] = 9.0f;
    CopyValueArray(*a, *b);
    EXPECT_EQ(b->m_FloatValues[1], 2.0f);
    EXPECT_EQ(b->m_FloatValues[2], 9.0f);
    b->m_FloatValues[0] = 5.0f;
    CopyValueArray(*b, *a);
    EXPECT_EQ(a->m_FloatValues[0], 5.0f);
    EXPECT_EQ(a->m_FloatValues[1], 2.0f);
    for (ValueArray* values : {a, b})
        DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(small, allocator);
    DestroyValueArrayConstant(large, allocator);
}

TEST_F(ValueArrayTest, MappedCopiesSkipUnmappedAndMismatchedEntries)
{
    ValueArrayConstant* source =
        MakeValueConstant({{1, kPositionType}, {2, kQuaternionType}, {3, kFloatType}, {4, kTriggerType}}, allocator);
    ValueArrayConstant* destination = MakeValueConstant(
        {{3, kFloatType}, {1, kQuaternionType}, {1, kPositionType}, {5, kPositionType}, {4, kTriggerType}}, allocator);
    ValueArray* from = CreateValueArray(*source, allocator);
    from->m_PositionValues[0] = float4{1.0f, 2.0f, 3.0f, 4.0f};
    from->m_QuaternionValues[0] = float4{0.0f, 1.0f, 0.0f, 0.0f};
    from->m_FloatValues[0] = 7.0f;
    from->m_BoolValues[0] = true;

    struct Case
    {
        const char* name;
        bool byDestination;
        int32_t map[5];
    };
    // A position mapped to a quaternion (or a quaternion to a position) is left alone.
    const Case cases[] = {
        {"by destination", true, {2, 0, 0, -1, 3}},
        {"by source", false, {2, 2, 0, 4, -1}},
    };
    for (const Case& c : cases)
    {
        ValueArray* to = CreateValueArray(*destination, allocator);
        to->m_PositionValues[1] = float4{8.0f, 8.0f, 8.0f, 8.0f};
        if (c.byDestination)
            CopyValuesByDestinationMap(*source, *from, *destination, *to, c.map);
        else
            CopyValuesBySourceMap(*source, *from, *destination, *to, c.map);
        EXPECT_EQ(to->m_FloatValues[0], 7.0f) << c.name;
        EXPECT_EQ(to->m_QuaternionValues[0].w, 1.0f) << c.name;
        EXPECT_EQ(to->m_PositionValues[0].w, 4.0f) << c.name;
        EXPECT_EQ(to->m_PositionValues[1].x, 8.0f) << c.name;
        EXPECT_TRUE(to->m_BoolValues[0]) << c.name;
        DestroyValueArray(to, allocator);
    }
    DestroyValueArray(from, allocator);
    DestroyValueArrayConstant(source, allocator);
    DestroyValueArrayConstant(destination, allocator);
}

TEST_F(ValueArrayTest, MaskAlgebraAndMaskedCopies)
{
    ValueArrayConstant* constant = MakeValueConstant(
        {{1, kFloatType}, {2, kFloatType}, {3, kInt32Type}, {4, kScaleType}, {5, kBoolType}}, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(*constant, allocator);
    ValueArrayMask* other = CreateValueArrayMask(*constant, allocator);
    mask->m_FloatValues[1] = true;
    mask->m_ScaleValues[0] = true;

    ValueArray* source = CreateValueArray(*constant, allocator);
    ValueArray* destination = CreateValueArray(*constant, allocator);
    source->m_FloatValues[0] = 1.0f;
    source->m_FloatValues[1] = 2.0f;
    source->m_IntValues[0] = 3;
    source->m_ScaleValues[0] = float4{2.0f, 2.0f, 2.0f, 2.0f};
    source->m_BoolValues[0] = true;
    CopyMaskedValues(*source, *destination, *mask);
    EXPECT_EQ(destination->m_FloatValues[0], 0.0f);
    EXPECT_EQ(destination->m_FloatValues[1], 2.0f);
    EXPECT_EQ(destination->m_IntValues[0], 0);
    EXPECT_EQ(destination->m_ScaleValues[0].y, 2.0f);
    EXPECT_FALSE(destination->m_BoolValues[0]);

    CopyValueArrayMask(*other, *mask);
    EXPECT_TRUE(other->m_FloatValues[1]);
    EXPECT_FALSE(other->m_FloatValues[0]);
    InvertValueArrayMask(*other);
    EXPECT_TRUE(other->m_FloatValues[0] && other->m_IntValues[0] && !other->m_ScaleValues[0]);
    InvertValueArrayMask(*other);
    EXPECT_TRUE(!other->m_FloatValues[0] && other->m_FloatValues[1] && other->m_ScaleValues[0]);

    FillValueArrayMask(*other, true);
    AndValueArrayMask(*other, *mask);
    EXPECT_TRUE(!other->m_FloatValues[0] && other->m_FloatValues[1] && !other->m_IntValues[0]);
    FillValueArrayMask(*mask);
    AndValueArrayMask(*other, *mask);
    EXPECT_TRUE(!other->m_FloatValues[1] && !other->m_ScaleValues[0]);

    ValueArrayWeights* weights = CreateValueArrayWeights(*constant, allocator);
    FillValueArrayWeights(*weights, 0.5f);
    EXPECT_EQ(weights->m_FloatValues[1], 0.5f);
    EXPECT_EQ(weights->m_IntValues[0], 0.5f);
    EXPECT_EQ(weights->m_ScaleValues[0], 0.5f);

    DestroyValueArrayWeights(weights, allocator);
    DestroyValueArray(source, allocator);
    DestroyValueArray(destination, allocator);
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArrayMask(other, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

TEST_F(ValueArrayTest, FillingUnflaggedValuesInvertsTheMaskAndCopiesWhatItThenFlags)
{
    // 19 floats: two runs of eight and a tail; the unflagged ones at each run's edges and in the tail.
    ValueArrayConstant* constant = CreateValueArrayConstant(0, 19, allocator);
    for (uint32_t i = 0; i < 19; ++i)
        constant->m_ValueArray[i] = ValueConstant{i, 0, kFloatType, i};
    ValueArray* defaults = CreateValueArray(*constant, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(*constant, allocator);
    for (uint32_t i = 0; i < 19; ++i)
        defaults->m_FloatValues[i] = 100.0f + float(i);

    const std::vector<std::vector<uint32_t>> unflaggedSets = {{}, {0}, {7}, {8}, {15}, {16}, {18}, {3, 9, 17}};
    for (const std::vector<uint32_t>& unflagged : unflaggedSets)
        for (const bool othersFlagged : {true, false})
        {
            SCOPED_TRACE(testing::Message() << unflagged.size() << " set apart, the rest "
                                            << (othersFlagged ? "flagged" : "unflagged"));
            bool before[19];
            for (uint32_t i = 0; i < 19; ++i)
            {
                before[i] = othersFlagged;
                values->m_FloatValues[i] = float(i);
            }
            for (uint32_t i : unflagged)
                before[i] = !othersFlagged;
            for (uint32_t i = 0; i < 19; ++i)
                mask->m_FloatValues[i] = before[i];
            FillUnflaggedValues(*defaults, *values, *mask);
            for (uint32_t i = 0; i < 19; ++i)
            {
                EXPECT_EQ(mask->m_FloatValues[i], !before[i]) << i;
                EXPECT_EQ(values->m_FloatValues[i], before[i] ? float(i) : 100.0f + float(i)) << i;
            }
        }
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(values, allocator);
    DestroyValueArray(defaults, allocator);
    DestroyValueArrayConstant(constant, allocator);
}
