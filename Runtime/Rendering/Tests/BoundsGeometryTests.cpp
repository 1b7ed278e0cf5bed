#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "Runtime/Math/AABB.h"
#include "Runtime/Rendering/BoxPlaneCulling.h"
#include "Runtime/Rendering/CullingPlanes.h"

namespace
{
Matrix4x4f RandomAffine(std::mt19937& rng)
{
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    Matrix4x4f m;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            m.Get(r, c) = value(rng);
    return m;
}

void ExpectBoxNear(const AABB& a, const AABB& b, float tolerance)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(a.m_Center[i], b.m_Center[i], tolerance);
        EXPECT_NEAR(a.m_Extent[i], b.m_Extent[i], tolerance);
    }
}
} // namespace

TEST(BoxTransforms, ExtentRuleAgreesWithCornersOnRandomAffineMatrices)
{
    std::mt19937 rng(20261217);
    std::uniform_real_distribution<float> value(-5.0f, 5.0f);
    std::uniform_real_distribution<float> size(0.0f, 4.0f);
    for (int i = 0; i < 10000; ++i)
    {
        const Matrix4x4f m = RandomAffine(rng);
        const AABB box(Vector3f(value(rng), value(rng), value(rng)), Vector3f(size(rng), size(rng), size(rng)));
        const AABB byRule = TransformAABB(box, m);
        const AABB byCorners = TransformAABBByCorners(box, m);
        // Values reach about 3 * 5 * 4 = 60; allow a few float steps at that size.
        ExpectBoxNear(byRule, byCorners, 1e-4f);
        if (HasFailure())
            FAIL() << "matrix " << i;
    }
}

TEST(BoxTransforms, QuarterTurnSwapsExtentsAndRigidFormsMatchTheMatrix)
{
    const Quaternionf quarter = AxisAngleToQuaternion(Vector3f::zAxis, float(M_PI / 2));
    const AABB box(Vector3f(1, 2, 3), Vector3f(1, 2, 3));
    const AABB turned = TransformAABB(box, RotationMatrixFromQuaternion(quarter));
    ExpectBoxNear(turned, AABB(Vector3f(-2, 1, 3), Vector3f(2, 1, 3)), 1e-5f);

    const Quaternionf q = Normalize(Quaternionf(0.3f, -0.5f, 0.2f, 0.8f));
    const Vector3f position(4, -1, 2);
    const AABB rigid = TransformAABBRigid(box, position, q);
    ExpectBoxNear(rigid, TransformAABB(box, Matrix4x4f::MakeTranslationRotation(position, q)), 1e-5f);
    // Back into the rigid frame: the centre returns exactly, the extent only grows.
    const AABB back = InverseTransformAABBRigid(rigid, position, q);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(back.m_Center[i], box.m_Center[i], 1e-5f);
        EXPECT_GE(back.m_Extent[i], box.m_Extent[i] - 1e-5f);
    }

    const MinMaxAABB minMax(Vector3f(0, 0, 0), Vector3f(1, 2, 3));
    const MinMaxAABB moved = TransformMinMaxAABB(minMax, RotationMatrixFromQuaternion(quarter));
    EXPECT_TRUE(CompareApproximately(moved.m_Min, Vector3f(-2, 0, 0)));
    EXPECT_TRUE(CompareApproximately(moved.m_Max, Vector3f(0, 1, 3)));
}

TEST(BoxTransforms, CornerOrders)
{
    Vector3f bits[8], faces[8];
    AABBCorners(AABB(Vector3f(0, 0, 0), Vector3f(1, 2, 3)), bits);
    EXPECT_EQ(bits[0], Vector3f(-1, -2, -3));
    EXPECT_EQ(bits[3], Vector3f(1, 2, -3));
    EXPECT_EQ(bits[5], Vector3f(1, -2, 3));
    MinMaxAABBCorners(MinMaxAABB(Vector3f(-1, -2, -3), Vector3f(1, 2, 3)), faces);
    EXPECT_EQ(faces[2], Vector3f(1, 2, -3));
    EXPECT_EQ(faces[3], Vector3f(-1, 2, -3));
    EXPECT_EQ(faces[7], Vector3f(-1, 2, 3));
}

// Bounds gathered by Encapsulate start from the default box: points far out on either side, a
// single point, and no point at all (nothing overlaps it).
TEST(BoxTests, DefaultMinMaxBoxIsEmptyUntilAPointGoesIn)
{
    MinMaxAABB box;
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_GT(box.m_Min.x, box.m_Max.x);
    EXPECT_FALSE(MinMaxAABBOverlaps(box, MinMaxAABB(Vector3f(-1e30f, -1e30f, -1e30f), Vector3f(1e30f, 1e30f, 1e30f))));
    box.Encapsulate(Vector3f(1e30f, -2, 3));
    EXPECT_FALSE(box.IsEmpty());
    EXPECT_EQ(box.m_Min, Vector3f(1e30f, -2, 3));
    EXPECT_EQ(box.m_Max, Vector3f(1e30f, -2, 3));
    box.Encapsulate(Vector3f(-1e30f, 5, 3));
    EXPECT_EQ(box.m_Min, Vector3f(-1e30f, -2, 3));
    EXPECT_EQ(box.m_Max, Vector3f(1e30f, 5, 3));
}

TEST(BoxTests, OverlapTable)
{
    const AABB unit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    struct Case
    {
        const char* name;
        AABB other;
        bool strict, touching, contained;
    };
    const Case cases[] = {
        {"same box", unit, true, true, true},
        {"inside", AABB(Vector3f(0.5f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), true, true, true},
        {"face to face", AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), false, true, false},
        {"edge to edge", AABB(Vector3f(2, 2, 0), Vector3f(1, 1, 1)), false, true, false},
        {"overlapping", AABB(Vector3f(1.5f, 0.5f, 0), Vector3f(1, 1, 1)), true, true, false},
        {"apart on z only", AABB(Vector3f(0, 0, 2.5f), Vector3f(1, 1, 1)), false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AABBOverlapsStrict(unit, c.other), c.strict);
        EXPECT_EQ(AABBOverlapsStrict(c.other, unit), c.strict);
        EXPECT_EQ(AABBOverlaps(unit, c.other), c.touching);
        EXPECT_EQ(AABBOverlaps(c.other, unit), c.touching);
        const MinMaxAABB a(unit.GetMin(), unit.GetMax()), b(c.other.GetMin(), c.other.GetMax());
        EXPECT_EQ(MinMaxAABBOverlaps(a, b), c.touching);
        EXPECT_EQ(AABBContainsAABB(c.other, unit), c.contained);

        MinMaxAABB common(Vector3f(7, 7, 7), Vector3f(8, 8, 8));
        EXPECT_EQ(IntersectMinMaxAABB(a, b, common), c.touching);
        if (c.touching)
        {
            EXPECT_EQ(common.m_Min, Max(a.m_Min, b.m_Min));
            EXPECT_EQ(common.m_Max, Min(a.m_Max, b.m_Max));
        }
        else
            EXPECT_EQ(common.m_Min, Vector3f(7, 7, 7)) << "untouched when apart";
    }
}

TEST(BoxTests, SquaredDistanceAndSphere)
{
    const AABB box(Vector3f(1, 1, 1), Vector3f(1, 2, 3));
    EXPECT_EQ(SqrDistancePointAABB(Vector3f(1.5f, 2, -1), box), 0.0f);
    EXPECT_EQ(SqrDistancePointAABB(Vector3f(3, 1, 1), box), 1.0f);
    EXPECT_EQ(SqrDistancePointAABB(Vector3f(-1, -2, 4), box), 1.0f + 1.0f + 0.0f);
    EXPECT_EQ(SqrDistancePointAABB(Vector3f(3, 4, 5), box), 1.0f + 1.0f + 1.0f);
    // The distance is exactly the radius: a sphere that only touches does not intersect.
    EXPECT_FALSE(SphereIntersectsAABB(box, Sphere(Vector3f(3, 1, 1), 1.0f)));
    EXPECT_TRUE(SphereIntersectsAABB(box, Sphere(Vector3f(3, 1, 1), 1.001f)));
}

namespace
{
// Four sides of the box [-1, 1]^2 facing inwards, then a slanted plane.
const Plane kCubePlanes[5] = {Plane(Vector3f(1, 0, 0), 1), Plane(Vector3f(-1, 0, 0), 1), Plane(Vector3f(0, 1, 0), 1),
                              Plane(Vector3f(0, -1, 0), 1), Plane(Vector3f(0.6f, 0, 0.8f), 0.5f)};
} // namespace

TEST(PlaneTests, SoALayoutPadsWithTheLastPlane)
{
    float blocks[32];
    std::fill(blocks, blocks + 32, -99.0f);
    ASSERT_EQ(PlanesToSoA(kCubePlanes, 5, blocks), 8);
    const Plane& last = kCubePlanes[4];
    for (int slot = 0; slot < 8; ++slot)
    {
        const Plane& expected = kCubePlanes[std::min(slot, 4)];
        const float* block = blocks + (slot / 4) * 16;
        EXPECT_EQ(block[slot % 4], expected.normal.x) << slot;
        EXPECT_EQ(block[4 + slot % 4], expected.normal.y) << slot;
        EXPECT_EQ(block[8 + slot % 4], expected.normal.z) << slot;
        EXPECT_EQ(block[12 + slot % 4], expected.distance) << slot;
    }
    EXPECT_EQ(blocks[16 + 3], last.normal.x);
    EXPECT_EQ(PlanesToSoA(kCubePlanes, 4, blocks), 4);
    EXPECT_EQ(PlanesToSoA(kCubePlanes, 0, blocks), 0);
}

TEST(PlaneTests, EveryFormOfTheBoxTestAgrees)
{
    float blocks[32];
    const int slots = PlanesToSoA(kCubePlanes, 5, blocks);
    std::mt19937 rng(51);
    std::uniform_real_distribution<float> position(-4.0f, 4.0f);
    std::uniform_real_distribution<float> size(0.0f, 1.5f);
    int inside = 0;
    for (int i = 0; i < 2000; ++i)
    {
        const AABB box(Vector3f(position(rng), position(rng), position(rng)), Vector3f(size(rng), size(rng), size(rng)));
        const bool expected = AABBInsidePlanes(box, kCubePlanes, 5);
        inside += expected;
        ASSERT_EQ(AABBInsidePlanesSoA(box, blocks, slots), expected) << i;
        ASSERT_EQ(AABBInsidePlanesMasked(box, kCubePlanes, 0x1F), expected) << i;
        const Sphere sphere(box.m_Center, box.m_Extent.x);
        bool sphereExpected = true;
        for (const Plane& p : kCubePlanes)
            sphereExpected = sphereExpected && p.GetDistanceToPoint(sphere.center) >= -sphere.radius;
        ASSERT_EQ(SphereInsidePlanesSoA(sphere, blocks, slots), sphereExpected) << i;
    }
    EXPECT_GT(inside, 100);
    EXPECT_LT(inside, 1900);

    const AABB farRight(Vector3f(10, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(AABBInsidePlanes(farRight, kCubePlanes, 5));
    EXPECT_TRUE(AABBInsidePlanes(farRight, kCubePlanes, 0));
    EXPECT_TRUE(AABBInsidePlanesMasked(farRight, kCubePlanes, 0));
    // Plane 1 (x <= 1) is the one that rejects it: masks without bit 1 pass.
    EXPECT_TRUE(AABBInsidePlanesMasked(farRight, kCubePlanes, 0x1D));
    EXPECT_FALSE(AABBInsidePlanesMasked(farRight, kCubePlanes, 0x02));
}

TEST(PlaneTests, BoxBatchesGiveTheScalarTestsAnswers)
{
    // Random planes, then those of the cube: boxes that touch a side exactly (reach 0) pass.
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<Plane> planes;
    for (int i = 0; i < 15; ++i)
        planes.push_back(Plane(NormalizeSafe(Vector3f(unit(rng), unit(rng), unit(rng)), Vector3f(0, 0, 1)),
                               2.0f * unit(rng) + 2.5f));
    planes.insert(planes.end(), std::begin(kCubePlanes), std::end(kCubePlanes));

    std::uniform_real_distribution<float> position(-4.0f, 4.0f), size(0.0f, 1.5f);
    std::vector<AABB> boxes;
    for (int i = 0; i < 1000; ++i)
    {
        boxes.push_back(AABB(Vector3f(position(rng), position(rng), position(rng)),
                             Vector3f(size(rng), size(rng), size(rng))));
        if (i % 7 == 0)
            boxes.back() = AABB(Vector3f(1.5f + 0.25f * float(i % 3), 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    }
    boxes[9] = AABB(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0), Vector3f(0.5f, 0.5f, 0.5f));

    struct Case
    {
        int first, count, firstPlane, planeCount;
    } const cases[] = {
        {0, 1000, 15, 5},                                                      // the cube's sides: exact ties
        {0, 1000, 0, 6},  {3, 997, 0, 10}, {0, 1000, 0, 16}, {0, 1000, 0, 20}, // 20: more than a batch holds
        {5, 0, 0, 6},     {5, 1, 0, 6},    {5, 3, 0, 6},     {5, 4, 0, 6},     {5, 7, 0, 6},
        {5, 8, 0, 6},     {5, 13, 0, 6},   {1, 37, 0, 1},    {0, 100, 0, 0}, // no planes: all pass
        {2, 63, 0, 6}, // a step of 32, three of 8, one of 4 and 3 alone
        {5, 16, 0, 6},    {5, 17, 0, 6},   {7, 31, 0, 10},   {1, 47, 0, 6},    {4, 88, 0, 16}, // steps of 16 and their rests
    };
    for (const Case& c : cases)
    {
        std::vector<int> expected;
        for (int i = c.first; i < c.first + c.count; ++i)
            if (AABBInsidePlanes(boxes[size_t(i)], planes.data() + c.firstPlane, c.planeCount))
                expected.push_back(i);
        // Exactly count slots: the batches may write past the answer, never past the slots.
        std::vector<int> out(size_t(c.count));
        const int kept = CullBoxesByPlanes(boxes.data(), c.first, c.count, planes.data() + c.firstPlane,
                                           c.planeCount, out.data());
        ASSERT_GE(kept, 0);
        out.resize(size_t(kept));
        EXPECT_EQ(out, expected) << c.first << " + " << c.count << ", " << c.planeCount << " planes";
        if (c.count == 1000) EXPECT_GT(expected.size(), 10u) << c.planeCount;
    }
    // The ties and the NaN box all pass the cube.
    std::vector<int> out(boxes.size());
    out.resize(size_t(CullBoxesByPlanes(boxes.data(), 0, int(boxes.size()), kCubePlanes, 5, out.data())));
    EXPECT_TRUE(std::binary_search(out.begin(), out.end(), 0));
    EXPECT_FALSE(std::binary_search(out.begin(), out.end(), 7));
    EXPECT_TRUE(std::binary_search(out.begin(), out.end(), 9));
}

TEST(PlaneTests, BoxBatchesWithACenterLimitDropWhatTheDistanceTestWould)
{
    std::mt19937 rng(78);
    std::uniform_real_distribution<float> position(-4.0f, 4.0f), size(0.0f, 1.5f);
    std::vector<AABB> boxes;
    for (int i = 0; i < 500; ++i)
        boxes.push_back(AABB(Vector3f(position(rng), position(rng), position(rng)),
                             Vector3f(size(rng), size(rng), size(rng))));
    const BoxCenterLimit limit = {Vector3f(0.5f, -0.25f, 0.0f), 9.0f};
    boxes[3] = AABB(Vector3f(3.5f, -0.25f, 0.0f), Vector3f(1, 1, 1));  // exactly at the limit: kept
    boxes[4] = AABB(Vector3f(3.5f, -0.25f, 0.01f), Vector3f(1, 1, 1)); // just past it
    boxes[20] = AABB(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0), Vector3f(1, 1, 1));
    boxes[21] = AABB(Vector3f(0, std::numeric_limits<float>::infinity(), 0), Vector3f(1, 1, 1));
    struct Case
    {
        int first, count, planeCount;
    } const cases[] = {{0, 500, 5}, {0, 500, 0}, {3, 2, 5}, {1, 15, 5}, {0, 16, 5}, {2, 33, 5}, {17, 111, 5}};
    for (const Case& c : cases)
    {
        std::vector<int> expected;
        for (int i = c.first; i < c.first + c.count; ++i)
        {
            const AABB& box = boxes[size_t(i)];
            if (AABBInsidePlanes(box, kCubePlanes, c.planeCount) &&
                !(SqrMagnitude(box.m_Center - limit.point) > limit.maxSquared))
                expected.push_back(i);
        }
        std::vector<int> out(size_t(c.count));
        out.resize(size_t(CullBoxesByPlanes(boxes.data(), c.first, c.count, kCubePlanes, c.planeCount, out.data(),
                                            &limit)));
        EXPECT_EQ(out, expected) << c.first << " + " << c.count << ", " << c.planeCount << " planes";
    }
    std::vector<int> out(boxes.size());
    out.resize(size_t(CullBoxesByPlanes(boxes.data(), 0, int(boxes.size()), kCubePlanes, 0, out.data(), &limit)));
    EXPECT_TRUE(std::binary_search(out.begin(), out.end(), 3));
    EXPECT_FALSE(std::binary_search(out.begin(), out.end(), 4));
    EXPECT_TRUE(std::binary_search(out.begin(), out.end(), 20)); // a NaN distance is left to the caller
    EXPECT_FALSE(std::binary_search(out.begin(), out.end(), 21));
    EXPECT_GT(out.size(), 50u);
    EXPECT_LT(out.size(), 450u);
}

TEST(PlaneTests, OutsideDistanceIsTheNearestViolatedPlane)
{
    EXPECT_EQ(PlanesOutsideDistance(Vector3f(0, 0, 0), kCubePlanes, 4), 0.0f);
    EXPECT_EQ(PlanesOutsideDistance(Vector3f(3, 0, 0), kCubePlanes, 0), 0.0f);
    EXPECT_FLOAT_EQ(PlanesOutsideDistance(Vector3f(3, 0, 0), kCubePlanes, 4), 2.0f);
    // Outside x <= 1 by 2 and y <= 1 by 4: the smaller one.
    EXPECT_FLOAT_EQ(PlanesOutsideDistance(Vector3f(3, 5, 0), kCubePlanes, 4), 2.0f);
}

TEST(PlaneTests, SphereAgainstTransformedBoxMatchesTheExactDistance)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> scale(0.3f, 3.0f);
    const AABB local(Vector3f(0.5f, -0.25f, 0.0f), Vector3f(1.0f, 0.5f, 2.0f));
    int hits = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const Quaternionf q = Normalize(Quaternionf(unit(rng), unit(rng), unit(rng), unit(rng)));
        const int kind = i % 3;
        const float uniform = scale(rng);
        const Vector3f s = kind == 0   ? Vector3f(1, 1, 1)
                           : kind == 1 ? Vector3f(uniform, uniform, uniform)
                                       : Vector3f(scale(rng), scale(rng), scale(rng));
        const uint32_t flags = kind == 0 ? 0u : kind == 1 ? uint32_t(kUniformScaleTransform) : uint32_t(kNonUniformScaleTransform);
        const Vector3f t(unit(rng) * 3, unit(rng) * 3, unit(rng) * 3);
        const Matrix4x4f m = Matrix4x4f::MakeTRS(t, q, s);
        const Sphere sphere(Vector3f(unit(rng) * 6, unit(rng) * 6, unit(rng) * 6), scale(rng));

        // Without skew the world box is a rotated box of extent e * s: measure in its own frame.
        const Vector3f rotatedBack = RotationMatrixFromQuaternion(Conjugate(q)).MultiplyVector3(sphere.center - t);
        const AABB scaledLocal(Scale(local.m_Center, s), Scale(local.m_Extent, s));
        const float exact = SqrDistancePointAABB(rotatedBack, scaledLocal);
        const float r2 = sphere.radius * sphere.radius;
        if (std::fabs(exact - r2) < 1e-3f)
            continue;
        const bool expected = exact < r2;
        hits += expected;
        ASSERT_EQ(SphereIntersectsTransformedAABB(local, m, flags, sphere), expected) << "case " << i;
    }
    EXPECT_GT(hits, 300);
}

TEST(PlaneTests, SphereAgainstSkewedBoxUsesFaceNormals)
{
    // Shears x into y: the box's faces along y are slanted, and a sphere just beyond the slanted
    // face but within the unsheared extent must miss.
    Matrix4x4f shear;
    shear.Get(0, 1) = 1.0f;
    const AABB local(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(SphereIntersectsTransformedAABB(local, shear, kNonUniformScaleTransform, Sphere(Vector3f(0, 0, 0), 0.1f)));
    // The corner (2, 1, 0) lies on the box; a point beyond the slanted face x - y = 1 along its normal.
    const Vector3f beyond = Vector3f(1.5f, 0.5f, 0) + Normalize(Vector3f(1, -1, 0)) * 0.5f;
    EXPECT_FALSE(SphereIntersectsTransformedAABB(local, shear, kNonUniformScaleTransform, Sphere(beyond, 0.4f)));
    EXPECT_TRUE(SphereIntersectsTransformedAABB(local, shear, kNonUniformScaleTransform, Sphere(beyond, 0.6f)));
}
