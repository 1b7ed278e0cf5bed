#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Rendering/Lights/LightProbes.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"

namespace
{
// A baker in miniature: from probe positions, hull rays and inner tetrahedra it makes the cells a
// light-probe asset stores, with an outer cell on every hull face. Inner matrices are the inverse
// of the edge matrix; outer matrices hold the coefficients of
//   (P - q0) . ((q1 - q0) x (q2 - q0)) = 0,  q_i = p_i + t r_i,
// as affine functions of P: monic for a cubic cell, for a quadratic cell (leading term 0) scaled so
// the t^2 term is positive.
class ProbeAssetBuilder
{
public:
    std::vector<Vector3f> positions;
    std::vector<Vector3f> rays;
    std::vector<std::array<int, 4>> inner;

    void Build(LightProbes& probes)
    {
        m_Cells.clear();
        for (const auto& tet : inner)
            m_Cells.push_back(InnerCell(tet));
        std::map<std::set<int>, std::pair<int, int>> faces; // face -> (cell, vertex opposite)
        std::vector<std::array<int, 3>> hull;
        for (int c = 0; c < int(inner.size()); ++c)
            for (int i = 0; i < 4; ++i)
            {
                std::set<int> face;
                for (int k = 0; k < 4; ++k)
                    if (k != i) face.insert(inner[size_t(c)][size_t(k)]);
                auto found = faces.find(face);
                if (found != faces.end())
                {
                    m_Cells[size_t(c)].neighbors[i] = found->second.first;
                    m_Cells[size_t(found->second.first)].neighbors[found->second.second] = c;
                    faces.erase(found);
                }
                else
                    faces[face] = {c, i};
            }
        // Every face left is on the hull: an outer cell faces outward from it.
        std::map<std::pair<int, int>, int> edgeOwner; // ordered edge of an outer cell -> cell
        for (const auto& [face, owner] : faces)
        {
            std::vector<int> v(face.begin(), face.end());
            const Vector3f inside = positions[size_t(inner[size_t(owner.first)][size_t(owner.second)])];
            const Vector3f& a = positions[size_t(v[0])];
            if (Dot(inside - a, Cross(positions[size_t(v[2])] - a, positions[size_t(v[1])] - a)) > 0.0f)
                std::swap(v[1], v[2]);
            const int cell = int(m_Cells.size());
            m_Cells.push_back(OuterCell(v[0], v[1], v[2]));
            m_Cells.back().neighbors[3] = owner.first;
            m_Cells[size_t(owner.first)].neighbors[owner.second] = cell;
            for (int i = 0; i < 3; ++i)
                edgeOwner[{v[size_t((i + 1) % 3)], v[size_t((i + 2) % 3)]}] = cell;
        }
        for (size_t c = inner.size(); c < m_Cells.size(); ++c)
            for (int i = 0; i < 3; ++i)
            {
                const int from = m_Cells[c].indices[(i + 1) % 3], to = m_Cells[c].indices[(i + 2) % 3];
                m_Cells[c].neighbors[i] = edgeOwner.at({to, from}); // the neighbour runs the edge backwards
            }

        probes.m_Data.m_Positions.assign(positions.begin(), positions.end());
        probes.m_Data.m_Tetrahedralization.m_HullRays.assign(rays.begin(), rays.end());
        probes.m_Data.m_Tetrahedralization.m_Tetrahedra.assign(m_Cells.begin(), m_Cells.end());
        probes.m_BakedCoefficients.clear();
        for (size_t p = 0; p < positions.size(); ++p)
            probes.m_BakedCoefficients.push_back(ProbeLighting(int(p)));
    }

    // Distinct lighting per probe, so any blend shows which probes it used.
    static SphericalHarmonicsL2 ProbeLighting(int probe)
    {
        SphericalHarmonicsL2 sh;
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            sh.sh[i] = float((probe + 1) * 100 + i);
        return sh;
    }

private:
    Tetrahedron InnerCell(const std::array<int, 4>& v) const
    {
        Tetrahedron t;
        for (int i = 0; i < 4; ++i)
            t.indices[i] = v[size_t(i)];
        const Vector3f& p3 = positions[size_t(v[3])];
        Matrix3x3f edges;
        for (int c = 0; c < 3; ++c)
        {
            const Vector3f e = positions[size_t(v[size_t(c)])] - p3;
            edges.Get(0, c) = e.x, edges.Get(1, c) = e.y, edges.Get(2, c) = e.z;
        }
        EXPECT_TRUE(edges.Invert());
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                t.matrix.Get(r, c) = edges.Get(r, c);
        return t;
    }

    // Coefficient k of the polynomial in t at point P, as (gradient in P, constant).
    Tetrahedron OuterCell(int i0, int i1, int i2) const
    {
        const Vector3f p0 = positions[size_t(i0)], A = positions[size_t(i1)] - p0, B = positions[size_t(i2)] - p0;
        const Vector3f r0 = rays[size_t(i0)], a = rays[size_t(i1)] - r0, b = rays[size_t(i2)] - r0;
        // Coefficient of t^k = P . n_k + c_k.
        const Vector3f n[4] = {Cross(A, B), Cross(A, b) + Cross(a, B), Cross(a, b), Vector3f(0, 0, 0)};
        const float c[4] = {-Dot(p0, n[0]), -Dot(p0, n[1]) - Dot(r0, Cross(A, B)),
                            -Dot(p0, n[2]) - Dot(r0, Cross(A, b) + Cross(a, B)), -Dot(r0, Cross(a, b))};
        Tetrahedron t;
        t.indices[0] = i0, t.indices[1] = i1, t.indices[2] = i2;
        const bool cubic = std::fabs(c[3]) > 1e-4f;
        t.indices[3] = cubic ? -1 : -2;
        const float scale = cubic ? 1.0f / c[3] : (c[2] > 0.0f ? 1.0f : -1.0f);
        for (int row = 0; row < 3; ++row) // rows: the t^2, t and constant terms
        {
            const int k = 2 - row;
            t.matrix.Get(row, 0) = n[k].x * scale;
            t.matrix.Get(row, 1) = n[k].y * scale;
            t.matrix.Get(row, 2) = n[k].z * scale;
            t.matrix.Get(row, 3) = c[k] * scale;
        }
        return t;
    }

    std::vector<Tetrahedron> m_Cells;
};

// Two cells sharing the face (1, 2, 3): a bipyramid whose hull has six faces, with rays that leave
// the hull at different rates so the outer cells solve cubics.
ProbeAssetBuilder TwoTetrahedra()
{
    ProbeAssetBuilder b;
    b.positions = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {2, 2, 2}};
    const Vector3f centre(0.8f, 0.8f, 0.8f);
    const float rates[5] = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
    for (int p = 0; p < 5; ++p)
        b.rays.push_back((b.positions[size_t(p)] - centre) * rates[p]);
    b.inner = {{0, 1, 2, 3}, {1, 2, 3, 4}};
    return b;
}

SphericalHarmonicsL2 ExpectedBlend(const LightProbes& probes, int cell, const float weights[4])
{
    const Tetrahedron& tet = probes.m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(cell)];
    SphericalHarmonicsL2 sum;
    for (int i = 0; i < (tet.IsOuter() ? 3 : 4); ++i)
        sum.AddWeighted(ProbeAssetBuilder::ProbeLighting(tet.indices[i]), weights[i]);
    return sum;
}

void ExpectNearSH(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b, float tolerance)
{
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_NEAR(a.sh[i], b.sh[i], tolerance) << i;
}

// Walks from startCell to p, which lies outside the hull: the walk ends in an outer cell of the given
// kind whose hull triangle, carried out along the rays by t, holds p at the weights. Answers t.
float ExpectOuterCellHoldsPoint(const LightProbes& probes, const Vector3f& p, int startCell, int kind, float tolerance)
{
    int cache = startCell, steps = 0;
    float w[4], t = 0;
    probes.FindCell(p, cache, w, t, steps);
    const Tetrahedron& cell = probes.m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(cache)];
    EXPECT_TRUE(cell.IsOuter());
    EXPECT_EQ(cell.indices[3], kind);
    EXPECT_EQ(w[3], 0.0f);
    EXPECT_NEAR(w[0] + w[1] + w[2], 1.0f, 1e-5f);
    Vector3f rebuilt(0, 0, 0);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_GE(w[i], -1e-5f);
        const int probe = cell.indices[i];
        rebuilt += (probes.m_Data.m_Positions[size_t(probe)] +
                    probes.m_Data.m_Tetrahedralization.m_HullRays[size_t(probe)] * t) *
                   w[i];
    }
    EXPECT_NEAR(rebuilt.x, p.x, tolerance);
    EXPECT_NEAR(rebuilt.y, p.y, tolerance);
    EXPECT_NEAR(rebuilt.z, p.z, tolerance);
    return t;
}

class LightProbesAssetTest : public ::testing::Test
{
protected:
    void SetUp() override { TwoTetrahedra().Build(probes); }
    LightProbes probes{kMemBaseObject};
};
} // namespace

TEST_F(LightProbesAssetTest, InsideTheHullWeightsRebuildThePoint)
{
    struct Case
    {
        const char* what;
        Vector3f position;
        int startCell;
        int expectedCell;
        int expectedSteps;
    };
    const Case cases[] = {
        {"inside the first cell, cached", {0.3f, 0.4f, 0.5f}, 0, 0, 0},
        {"inside the second cell, cached", {1.2f, 1.2f, 1.0f}, 1, 1, 0},
        {"second cell, walked to from the first", {1.2f, 1.2f, 1.0f}, 0, 1, 1},
        {"stale cache of -1 restarts at cell 0", {0.3f, 0.4f, 0.5f}, -1, 0, 0},
        {"cache past the last cell restarts at cell 0", {1.2f, 1.2f, 1.0f}, 99, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int cache = c.startCell, steps = -1;
        float w[4], t = 123.0f;
        probes.FindCell(c.position, cache, w, t, steps);
        EXPECT_EQ(cache, c.expectedCell);
        EXPECT_EQ(steps, c.expectedSteps);
        EXPECT_EQ(t, 123.0f); // inner cells leave t alone
        EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-6f);
        Vector3f rebuilt(0, 0, 0);
        const Tetrahedron& tet = probes.m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(cache)];
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_GE(w[i], 0.0f);
            rebuilt += probes.m_Data.m_Positions[size_t(tet.indices[i])] * w[i];
        }
        EXPECT_NEAR(rebuilt.x, c.position.x, 1e-5f);
        EXPECT_NEAR(rebuilt.y, c.position.y, 1e-5f);
        EXPECT_NEAR(rebuilt.z, c.position.z, 1e-5f);

        int blendCache = c.startCell;
        SphericalHarmonicsL2 sh;
        probes.GetInterpolatedProbe(c.position, 0.0f, blendCache, w, t, sh);
        ExpectNearSH(sh, ExpectedBlend(probes, cache, w), 1e-2f);
    }
}

TEST_F(LightProbesAssetTest, AtAProbeItsOwnLighting)
{
    for (int p = 0; p < probes.GetProbeCount(); ++p)
    {
        int cache = 0;
        float w[4], t = 0;
        SphericalHarmonicsL2 sh;
        probes.GetInterpolatedProbe(probes.m_Data.m_Positions[size_t(p)], 0.0f, cache, w, t, sh);
        ExpectNearSH(sh, ProbeAssetBuilder::ProbeLighting(p), 2e-3f);
    }
}

TEST_F(LightProbesAssetTest, OutsideTheHullTheRaysCarryTheTriangleToThePoint)
{
    // Beyond each kind of hull face, and far out where the walk crosses several outer cells.
    const Vector3f outside[] = {{0.5f, 0.5f, -1.0f}, {-1.0f, 0.4f, 0.3f}, {2.5f, 2.5f, 2.8f},
                                {3.0f, 1.0f, 1.0f},  {0.4f, 0.3f, -6.0f}, {-3.0f, 4.0f, -2.0f}};
    for (const Vector3f& p : outside)
    {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y << ", " << p.z);
        for (int start : {0, 1, 5})
        {
            const float t = ExpectOuterCellHoldsPoint(probes, p, start, -1, 2e-3f);
            EXPECT_GT(t, 0.0f);
        }
    }
}

TEST(LightProbesOuterCells, QuadraticCellsSolveTheirSecondDegreeTerm)
{
    // Pairs of equal rays make every hull face's cubic term vanish: the cells solve quadratics.
    ProbeAssetBuilder b;
    b.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    b.rays = {{-1, -0.5f, -0.5f}, {-1, -0.5f, -0.5f}, {0.5f, 1, 1.5f}, {0.5f, 1, 1.5f}};
    b.inner = {{0, 1, 2, 3}};
    LightProbes probes(kMemBaseObject);
    b.Build(probes);
    for (const Vector3f& p : {Vector3f(0.3f, 0.3f, -0.5f), Vector3f(-0.4f, 0.2f, 0.3f)})
    {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y << ", " << p.z);
        ExpectOuterCellHoldsPoint(probes, p, 0, -2, 1e-4f);
    }
}

TEST(LightProbesOuterCells, PolynomialRoots)
{
    struct CubicCase
    {
        double g, h, e, root;
    };
    // (t - 2)(t^2 + 1): one real root; (t - 1)(t - 2)(t - 3): three, the largest is taken;
    // t^3 with all terms 0: the triple root, not 0 / 0.
    for (const CubicCase& c : {CubicCase{-2, 1, -2, 2}, CubicCase{-6, 11, -6, 3}, CubicCase{0, 0, 0, 0},
                               CubicCase{3, 3, 1, -1}})
        EXPECT_NEAR(SolveProbeCubic(c.g, c.h, c.e), c.root, 1e-9) << c.g << " " << c.h << " " << c.e;

    struct QuadraticCase
    {
        float g, h, e, root;
    };
    for (const QuadraticCase& c : {QuadraticCase{1, -3, 2, 2},       // the root (sqrt(D) - h) / 2g
                                   QuadraticCase{0, 2, -1, 0.5f},     // linear
                                   QuadraticCase{0, 0.000001f, 1, 0}, // nothing to solve
                                   QuadraticCase{1, 0, 1, 0}})        // no real root
        EXPECT_FLOAT_EQ(SolveProbeQuadratic(c.g, c.h, c.e), c.root) << c.g << " " << c.h << " " << c.e;
}

TEST(LightProbesOuterCells, WithoutCellsLightingIsZeroAndTheCacheFails)
{
    LightProbes probes(kMemBaseObject);
    probes.m_Data.m_Positions.push_back(Vector3f(0, 0, 0));
    probes.m_BakedCoefficients.push_back(ProbeAssetBuilder::ProbeLighting(0));
    int cache = 3;
    float w[4] = {9, 9, 9, 9}, t = 0;
    SphericalHarmonicsL2 sh;
    sh.sh[4] = 7.0f;
    probes.GetInterpolatedProbe(Vector3f(0, 0, 0), 1.0f, cache, w, t, sh);
    EXPECT_EQ(cache, -1);
    for (float weight : w)
        EXPECT_EQ(weight, 0.0f);
    EXPECT_EQ(sh, SphericalHarmonicsL2());
}

TEST_F(LightProbesAssetTest, RealtimeDataOfEveryProbeIsAddedWithItsWeight)
{
    dynamic_array<RealtimeProbeEntry> wrongSize(kMemDynamicArray);
    wrongSize.resize_initialized(4, RealtimeProbeEntry{});
    probes.SetRealtimeProbeData(&wrongSize);
    EXPECT_EQ(probes.GetRealtimeProbeData(), nullptr);

    dynamic_array<RealtimeProbeEntry> entries(kMemDynamicArray);
    entries.resize_initialized(5, RealtimeProbeEntry{});
    for (int i = 0; i < 12; ++i)
        entries[2].values[i] = float(i + 1);
    probes.SetRealtimeProbeData(&entries);
    EXPECT_EQ(probes.GetRealtimeProbeData(), &entries);

    SphericalHarmonicsL2 sh;
    probes.GetProbeHarmonics(2, 0.5f, sh);
    SphericalHarmonicsL2 expected = ProbeAssetBuilder::ProbeLighting(2);
    for (int channel = 0; channel < 3; ++channel)
        for (int k = 0; k < 4; ++k)
            expected.sh[channel * 9 + k] += 0.5f * float(channel * 4 + k + 1);
    EXPECT_EQ(sh, expected);

    probes.GetProbeHarmonics(5, 1.0f, sh); // past the end
    EXPECT_EQ(sh, SphericalHarmonicsL2());

    probes.SetRealtimeProbeData(nullptr);
    EXPECT_EQ(probes.GetRealtimeProbeData(), nullptr);
}

TEST(LightProbesOuterCells, ProbeSetLookupByHash)
{
    LightProbes probes(kMemBaseObject);
    // Keys differ first in byte 7 and byte 8: the low half orders before the high half.
    Hash128 a, b, c;
    a.hashData.bytes[7] = 2;
    b.hashData.bytes[0] = 9; // smaller first half than a, as the halves read little-endian
    c.hashData.bytes[7] = 2;
    c.hashData.bytes[8] = 1;
    const Hash128 hashes[3] = {c, a, b};
    for (int i = 0; i < 3; ++i)
    {
        ProbeSetIndex set;
        set.m_Hash = hashes[i];
        set.m_Offset = 10 * (i + 1);
        set.m_Size = 1;
        probes.m_Data.m_ProbeSets.push_back(set);
    }
    EXPECT_EQ(probes.FindProbeSetOffset(a), -1); // not built yet
    probes.RebuildProbeSetLookup();
    EXPECT_EQ(probes.FindProbeSetOffset(c), 10);
    EXPECT_EQ(probes.FindProbeSetOffset(a), 20);
    EXPECT_EQ(probes.FindProbeSetOffset(b), 30);
    Hash128 unknown;
    unknown.hashData.bytes[15] = 1;
    EXPECT_EQ(probes.FindProbeSetOffset(unknown), -1);
}

namespace
{
dynamic_array<UInt8> WriteProbes(LightProbes& probes)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    probes.TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    return buffer;
}

void ReadProbes(const dynamic_array<UInt8>& buffer, LightProbes& probes)
{
    MemoryCacheReader reader(buffer);
    BinaryReadTransfer transfer(0);
    transfer.SetupRead(reader, 0, buffer.size());
    probes.TransferBinaryRead(transfer);
    EXPECT_EQ(transfer.EndReading(), buffer.size());
}

int32_t ReadInt(const dynamic_array<UInt8>& b, size_t at)
{
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
} // namespace

TEST_F(LightProbesAssetTest, TetrahedraRoundTripByteForByte)
{
    dynamic_array<UInt8> bytes = WriteProbes(probes);
    // Name (empty string: length 0), then the cell count and the first cell: 8 ints, then the
    // matrix row by row.
    ASSERT_GE(bytes.size(), 8u + 80u);
    EXPECT_EQ(ReadInt(bytes, 4), probes.GetTetrahedronCount());
    const Tetrahedron& first = probes.m_Data.m_Tetrahedralization.m_Tetrahedra[0];
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ReadInt(bytes, 8 + 4 * size_t(i)), first.indices[i]);
        EXPECT_EQ(ReadInt(bytes, 24 + 4 * size_t(i)), first.neighbors[i]);
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
        {
            float stored;
            std::memcpy(&stored, bytes.data() + 40 + 4 * size_t(r * 4 + c), 4);
            EXPECT_EQ(stored, first.matrix.Get(r, c));
        }

    LightProbes read(kMemBaseObject);
    ReadProbes(bytes, read);
    ASSERT_EQ(read.GetTetrahedronCount(), probes.GetTetrahedronCount());
    for (int c = 0; c < probes.GetTetrahedronCount(); ++c)
        EXPECT_EQ(std::memcmp(&read.m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(c)],
                              &probes.m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(c)], sizeof(Tetrahedron)),
                  0);
    EXPECT_EQ(read.GetProbeCount(), 5);
    EXPECT_EQ(read.m_BakedCoefficients[4], probes.m_BakedCoefficients[4]);
    EXPECT_EQ(read.m_Data.m_Tetrahedralization.m_HullRays.size(), 5u);
}

TEST_F(LightProbesAssetTest, HostileIndicesAreRefusedAtLoad)
{
    struct Case
    {
        const char* what;
        int cell, field, value; // field 0-3 an index, 4-7 a neighbour
        const char* message;
    };
    const Case cases[] = {
        {"probe past the count", 0, 2, 5, "names probe 5 of 5"},
        {"negative probe in an inner cell", 1, 0, -7, "names probe -7"},
        {"neighbour past the cells", 0, 5, 8, "names neighbour 8 of 8"},
        {"neighbour below -1", 3, 7, -2, "names neighbour -2"},
        {"huge probe index", 4, 1, 0x7FFFFFFF, "names probe 2147483647"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LightProbes damaged(kMemBaseObject);
        TwoTetrahedra().Build(damaged);
        Tetrahedron& tet = damaged.m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(c.cell)];
        (c.field < 4 ? tet.indices[c.field] : tet.neighbors[c.field - 4]) = c.value;
        const dynamic_array<UInt8> bytes = WriteProbes(damaged);

        LogEntryCapture log;
        LightProbes read(kMemBaseObject);
        ReadProbes(bytes, read);
        ASSERT_EQ(log.messages().size(), 1u);
        EXPECT_NE(log.messages()[0].find(c.message), std::string::npos) << log.messages()[0];
        EXPECT_EQ(read.GetTetrahedronCount(), 0);
        int cache = 0;
        float w[4], t = 0;
        SphericalHarmonicsL2 sh;
        read.GetInterpolatedProbe(Vector3f(0.3f, 0.3f, 0.3f), 0.0f, cache, w, t, sh);
        EXPECT_EQ(cache, -1);
    }
    // An outer cell whose hull probe has no ray is as damaged as one past the probes.
    LightProbes noRays(kMemBaseObject);
    TwoTetrahedra().Build(noRays);
    noRays.m_Data.m_Tetrahedralization.m_HullRays.resize_uninitialized(2);
    LogEntryCapture log;
    LightProbes read(kMemBaseObject);
    ReadProbes(WriteProbes(noRays), read);
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0].rfind("Light probes '' are damaged", 0), 0u) << log.messages()[0];
    EXPECT_EQ(read.GetTetrahedronCount(), 0);
}

TEST_F(LightProbesAssetTest, WalkIsBoundedOnACycleOfCells)
{
    // Cells that point at each other in a ring never hold the point: the walk gives up.
    for (Tetrahedron& tet : probes.m_Data.m_Tetrahedralization.m_Tetrahedra)
        for (int& n : tet.neighbors)
            n = int(&tet - probes.m_Data.m_Tetrahedralization.m_Tetrahedra.begin() + 1) %
                probes.GetTetrahedronCount();
    int cache = 0, steps = 0;
    float w[4], t = 0;
    probes.FindCell(Vector3f(50, 50, 50), cache, w, t, steps);
    EXPECT_LE(steps, probes.GetTetrahedronCount());
}
