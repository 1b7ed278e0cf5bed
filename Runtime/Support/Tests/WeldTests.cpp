#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Support/VertexWelding.h"

namespace
{
template <class T> std::vector<T> Values(const dynamic_array<T>& array)
{
    return std::vector<T>(array.begin(), array.end());
}

WeldVertexRecord Record(float first, uint32_t word = 0)
{
    return WeldVertexRecord{{first, 2.0f, 3.0f, 4.0f}, {word, 7, 8, 9}};
}
} // namespace

TEST(WeldVertices, DuplicatesMergeInOrderOfFirstAppearance)
{
    const Vector3f a(1, 2, 3), b(4, 5, 6), c(-1, 0.5f, 9);
    dynamic_array<Vector3f> positions{a, b, a, c};
    dynamic_array<uint16_t> indices{0, 1, 2, 2, 3, 0};
    dynamic_array<uint16_t> remap;
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(Values(positions), (std::vector<Vector3f>{a, b, c}));
    EXPECT_EQ(Values(remap), (std::vector<uint16_t>{0, 1, 0, 2}));
    EXPECT_EQ(Values(indices), (std::vector<uint16_t>{0, 1, 0, 0, 2, 0}));
}

TEST(WeldVertices, DistinctPositionsChangeNothing)
{
    dynamic_array<Vector3f> positions{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    const std::vector<Vector3f> before = Values(positions);
    dynamic_array<uint16_t> indices{2, 1, 0};
    dynamic_array<uint16_t> remap{9, 9, 9, 9, 9};
    EXPECT_FALSE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(Values(positions), before);
    EXPECT_EQ(Values(indices), (std::vector<uint16_t>{2, 1, 0}));
    EXPECT_EQ(Values(remap), (std::vector<uint16_t>{0, 1, 2}));

    dynamic_array<Vector3f> none;
    dynamic_array<uint16_t> noIndices;
    EXPECT_FALSE(WeldVertices(none, noIndices, remap));
    EXPECT_TRUE(remap.empty());
}

TEST(WeldVertices, SignedZeroMergesAndNaNNeverDoes)
{
    const float nan = std::nanf("");
    dynamic_array<Vector3f> positions{Vector3f(0.0f, 1, 2), Vector3f(-0.0f, 1, 2), Vector3f(nan, 0, 0),
                                      Vector3f(nan, 0, 0)};
    dynamic_array<uint16_t> indices{0, 1, 2, 3};
    dynamic_array<uint16_t> remap;
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 3u);
    EXPECT_EQ(Values(remap), (std::vector<uint16_t>{0, 0, 1, 2}));
    EXPECT_EQ(Values(indices), (std::vector<uint16_t>{0, 0, 1, 2}));
}

TEST(WeldVertices, RecordsMustAgreeToMerge)
{
    struct Case
    {
        WeldVertexRecord second;
        bool merges;
    };
    const Case cases[] = {
        {Record(1.0f), true},
        {Record(1.0000005f), true},
        {Record(1.00001f), false},
        {Record(1.0f, 1), false},
        {WeldVertexRecord{{1.0f, 2.0f, 3.0f, 4.0f}, {0, 7, 8, 10}}, false},
        {WeldVertexRecord{{1.0f, 2.0f, 3.0f, std::nanf("")}, {0, 7, 8, 9}}, false},
    };
    for (const Case& c : cases)
    {
        dynamic_array<Vector3f> positions{Vector3f(1, 1, 1), Vector3f(1, 1, 1)};
        dynamic_array<WeldVertexRecord> records{Record(1.0f), c.second};
        dynamic_array<uint16_t> indices{0, 1, 1};
        dynamic_array<uint16_t> remap;
        EXPECT_EQ(WeldVerticesWithData(positions, records, indices, remap), c.merges) << c.second.values[0];
        EXPECT_EQ(positions.size(), c.merges ? 1u : 2u);
        EXPECT_EQ(records.size(), positions.size());
        EXPECT_EQ(remap[1], c.merges ? 0 : 1);
        EXPECT_EQ(records[0].values[0], 1.0f); // the first appearance is the one kept
    }
}

TEST(WeldVertices, RecordsAreCompactedWithTheirPositions)
{
    dynamic_array<Vector3f> positions{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 0),
                                      Vector3f(2, 0, 0)};
    dynamic_array<WeldVertexRecord> records{Record(1.0f, 1), Record(1.0f, 2), Record(1.0f, 1),
                                            Record(1.0f, 4)};
    dynamic_array<uint16_t> indices{3, 2, 1};
    dynamic_array<uint16_t> remap;
    ASSERT_TRUE(WeldVerticesWithData(positions, records, indices, remap));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].words[0], 2u);
    EXPECT_EQ(records[2].words[0], 4u);
    EXPECT_EQ(Values(indices), (std::vector<uint16_t>{2, 0, 1}));
}

TEST(WeldVertices, ManyVerticesOnAGrid)
{
    // 40 x 40 quads, each corner emitted once per quad: 4 * 1600 vertices weld down to 41 * 41.
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> indices;
    for (int y = 0; y < 40; ++y)
    {
        for (int x = 0; x < 40; ++x)
        {
            const uint16_t base = uint16_t(positions.size());
            positions.push_back(Vector3f(float(x), 0.0f, float(y)));
            positions.push_back(Vector3f(float(x + 1), 0.0f, float(y)));
            positions.push_back(Vector3f(float(x), 0.0f, float(y + 1)));
            positions.push_back(Vector3f(float(x + 1), 0.0f, float(y + 1)));
            const uint16_t quad[] = {0, 2, 1, 1, 2, 3};
            for (uint16_t q : quad)
                indices.push_back(uint16_t(base + q));
        }
    }
    const dynamic_array<Vector3f> original = positions;
    const dynamic_array<uint16_t> originalIndices = indices;
    dynamic_array<uint16_t> remap;
    ASSERT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 41u * 41u);
    for (size_t i = 0; i < indices.size(); ++i)
        ASSERT_EQ(positions[indices[i]], original[originalIndices[i]]) << i;
    for (size_t j = 0; j < original.size(); ++j)
        ASSERT_EQ(positions[remap[j]], original[j]) << j;
}

TEST(WeldVertices, BadMeshesAreRefusedUntouched)
{
    dynamic_array<Vector3f> positions{Vector3f(1, 1, 1), Vector3f(1, 1, 1)};
    dynamic_array<uint16_t> indices{0, 1, 2};
    dynamic_array<uint16_t> remap;
    EXPECT_FALSE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 2u);
    EXPECT_EQ(Values(indices), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(Values(remap), (std::vector<uint16_t>{0, 1}));

    dynamic_array<WeldVertexRecord> tooFewRecords{Record(1.0f)};
    indices.resize(2);
    EXPECT_FALSE(WeldVerticesWithData(positions, tooFewRecords, indices, remap));
    EXPECT_EQ(positions.size(), 2u);

    dynamic_array<Vector3f> tooMany(0x10001, Vector3f(0, 0, 0));
    dynamic_array<uint16_t> noIndices;
    EXPECT_FALSE(WeldVertices(tooMany, noIndices, remap));
    EXPECT_EQ(tooMany.size(), 0x10001u);
}
