#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/Tests/BirthReference.h"

namespace
{
constexpr size_t kDraws = 10000;
constexpr float kPi = 3.1415927f;

ShapeModule MakeShape(int32_t type, bool randomDirection = false)
{
    ShapeModule shape;
    shape.type = type;
    shape.radius = 2.0f;
    shape.randomDirection = randomDirection;
    shape.random.Seed(4711);
    return shape;
}

// n particles at the emitter, moving at speed along +Z as the initial module leaves them.
void PlaceAtEmitter(ParticleSystemParticles& ps, size_t n, float speed)
{
    ps.Resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        ps.position[i] = Vector3f::zero;
        ps.velocity[i] = Vector3f(0.0f, 0.0f, speed);
    }
}

void Emit(ShapeModule& shape, ParticleSystemParticles& ps, size_t n, float speed = 1.0f,
          const Vector3f& scale = Vector3f::one)
{
    PlaceAtEmitter(ps, n, speed);
    ParticleSystemState st;
    st.shapeScale = scale;
    shape.Start(st, ps, Matrix4x4f::MakeIdentity(), 0);
}

// Every primitive shape of radius 2, with and without random directions.
void ForEachPrimitive(const std::function<void(ShapeModule&)>& body)
{
    for (int32_t type = ShapeSphere; type <= ShapeSingleSidedEdge; ++type)
    {
        if (type == ShapeMesh)
            continue;
        for (const bool randomDirection : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "type " << type << (randomDirection ? ", random direction" : ""));
            ShapeModule shape = MakeShape(type, randomDirection);
            body(shape);
        }
    }
}

float Length(const Vector3f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace

TEST(ShapeModule, EveryPrimitiveDrawsInItsOrder)
{
    ForEachPrimitive([](ShapeModule& shape) {
        shape.angle = 30.0f;
        shape.length = 3.0f;
        shape.arc = 200.0f;
        shape.boxX = 1.0f;
        shape.boxY = 2.0f;
        shape.boxZ = 3.0f;
        XorShift128 reference = shape.random;
        ParticleSystemParticles ps;
        Emit(shape, ps, 64, 2.0f);
        for (size_t i = 0; i < ps.GetParticleCount(); ++i)
        {
            const birth_reference::ShapeSample sample = birth_reference::Sample(shape, reference);
            ASSERT_EQ(ps.position[i], sample.offset) << i;
            ASSERT_EQ(ps.velocity[i], sample.direction * 2.0f) << i;
        }
        // Nothing drawn beyond what the reference drew.
        EXPECT_EQ(shape.random.NextUInt(), reference.NextUInt());
    });
}

TEST(ShapeModule, PlacementStaysWithinEachShape)
{
    struct Case
    {
        const char* name;
        int32_t type;
        std::function<void(ShapeModule&)> set;
        std::function<bool(const Vector3f& p, const Vector3f& v)> holds;
    };
    const float eps = 1e-5f;
    const Case cases[] = {
        {"sphere within radius 2", ShapeSphere, nullptr,
         [&](const Vector3f& p, const Vector3f&) { return Length(p) <= 2.0f + eps; }},
        {"sphere shell at radius 2", ShapeSphereShell, nullptr,
         [&](const Vector3f& p, const Vector3f&) { return std::fabs(Length(p) - 2.0f) <= 1e-5f; }},
        {"hemisphere above the plane", ShapeHemisphere, nullptr,
         [&](const Vector3f& p, const Vector3f& v) { return p.z >= 0.0f && v.z >= 0.0f && Length(p) <= 2.0f + eps; }},
        {"hemisphere shell above the plane", ShapeHemisphereShell, nullptr,
         [&](const Vector3f& p, const Vector3f&) { return p.z >= 0.0f && std::fabs(Length(p) - 2.0f) <= 1e-5f; }},
        {"cone angle 0 moves along +Z", ShapeCone, [](ShapeModule& s) { s.angle = 0.0f; },
         [&](const Vector3f& p, const Vector3f& v) {
             return v == Vector3f(0.0f, 0.0f, 1.0f) && p.z == 0.0f && Length(p) <= 2.0f + eps;
         }},
        {"cone angle 90 moves in the plane", ShapeCone, [](ShapeModule& s) { s.angle = 90.0f; },
         // cos(90°) in floats is −4.4e-8, which the normalisation grows near the axis.
         [&](const Vector3f& p, const Vector3f& v) { return std::fabs(v.z) * Length(p) / 2.0f <= 5e-8f; }},
        {"cone shell on the rim", ShapeConeShell, nullptr,
         [&](const Vector3f& p, const Vector3f&) { return std::fabs(Length(p) - 2.0f) <= 1e-5f && p.z == 0.0f; }},
        {"cone volume inside the cone", ShapeConeVolume, [](ShapeModule& s) { s.length = 3.0f; },
         [&](const Vector3f& p, const Vector3f& v) {
             const float sinA = std::sin(25.0f / 360.0f * 2.0f * kPi);
             const float cosA = std::cos(25.0f / 360.0f * 2.0f * kPi);
             const float rxy = std::sqrt(p.x * p.x + p.y * p.y);
             return p.z >= 0.0f && p.z <= 3.0f + eps && rxy <= 2.0f + p.z * sinA / cosA + eps &&
                    v.z >= cosA - eps;
         }},
        {"circle with arc 90 in its quadrant", ShapeCircle, [](ShapeModule& s) { s.arc = 90.0f; },
         [&](const Vector3f& p, const Vector3f&) {
             const float r = Length(p);
             return p.z == 0.0f && p.x >= -eps && p.y >= -eps && r >= 1e-5f - eps && r <= 2.0f + eps;
         }},
        {"circle edge at the radius", ShapeCircleEdge, [](ShapeModule& s) { s.arc = 90.0f; },
         [&](const Vector3f& p, const Vector3f&) { return std::fabs(Length(p) - 2.0f) <= 1e-5f && p.x >= -eps; }},
        {"box within its sizes, moving along +Z", ShapeBox,
         [](ShapeModule& s) {
             s.boxX = 1.0f;
             s.boxY = 2.0f;
             s.boxZ = 4.0f;
         },
         [&](const Vector3f& p, const Vector3f& v) {
             return std::fabs(p.x) <= 0.5f && std::fabs(p.y) <= 1.0f && std::fabs(p.z) <= 2.0f &&
                    v == Vector3f(0.0f, 0.0f, 1.0f);
         }},
        {"flat box in the plane z = 0", ShapeBox, [](ShapeModule& s) { s.boxZ = 0.0f; },
         [&](const Vector3f& p, const Vector3f& v) { return p.z == 0.0f && v == Vector3f(0.0f, 0.0f, 1.0f); }},
        {"edge on the X axis, moving along +Y", ShapeSingleSidedEdge, nullptr,
         [&](const Vector3f& p, const Vector3f& v) {
             return std::fabs(p.x) <= 2.0f && p.y == 0.0f && p.z == 0.0f && v == Vector3f(0.0f, 1.0f, 0.0f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShapeModule shape = MakeShape(c.type);
        if (c.set)
            c.set(shape);
        ParticleSystemParticles ps;
        Emit(shape, ps, kDraws);
        size_t failures = 0;
        for (size_t i = 0; i < kDraws; ++i)
        {
            EXPECT_NEAR(Length(ps.velocity[i]), 1.0f, 1e-6f);
            if (!c.holds(ps.position[i], ps.velocity[i]) && failures++ < 3)
                ADD_FAILURE() << "particle " << i << " at (" << ps.position[i].x << ", " << ps.position[i].y << ", "
                              << ps.position[i].z << ") moving (" << ps.velocity[i].x << ", " << ps.velocity[i].y
                              << ", " << ps.velocity[i].z << ")";
        }
        EXPECT_EQ(failures, 0u);
    }
}

TEST(ShapeModule, ArcNinetyCoversItsWholeQuadrant)
{
    ShapeModule shape = MakeShape(ShapeCircleEdge);
    shape.arc = 90.0f;
    ParticleSystemParticles ps;
    Emit(shape, ps, kDraws);
    float lowest = 10.0f, highest = -10.0f;
    for (size_t i = 0; i < kDraws; ++i)
    {
        const float theta = std::atan2(ps.position[i].y, ps.position[i].x);
        lowest = std::fmin(lowest, theta);
        highest = std::fmax(highest, theta);
    }
    EXPECT_NEAR(lowest, 0.0f, 0.01f);
    EXPECT_NEAR(highest, kPi / 2.0f, 0.01f);
}

TEST(ShapeModule, ZeroSpeedStaysZero)
{
    for (int32_t type = ShapeSphere; type <= ShapeSkinnedMeshRenderer; ++type)
        for (const bool randomDirection : {false, true})
        {
            ShapeModule shape = MakeShape(type, randomDirection);
            ParticleSystemParticles ps;
            Emit(shape, ps, 100, 0.0f);
            for (size_t i = 0; i < ps.GetParticleCount(); ++i)
                ASSERT_EQ(ps.velocity[i], Vector3f::zero) << "type " << type << " particle " << i;
        }
}

TEST(ShapeModule, UnresolvedMeshesAndUnknownTypesKeepTheStartState)
{
    for (const int32_t type : {int32_t(ShapeMesh), int32_t(ShapeMeshRenderer), int32_t(ShapeSkinnedMeshRenderer), 15, 99})
    {
        ShapeModule shape = MakeShape(type, true);
        const XorShift128 before = shape.random;
        ParticleSystemParticles ps;
        Emit(shape, ps, 10, 3.0f);
        for (size_t i = 0; i < ps.GetParticleCount(); ++i)
        {
            EXPECT_EQ(ps.position[i], Vector3f::zero) << type;
            EXPECT_EQ(ps.velocity[i], Vector3f(0.0f, 0.0f, 3.0f)) << type;
        }
        XorShift128 copy = before;
        EXPECT_EQ(shape.random.NextUInt(), copy.NextUInt()) << type;
    }
}

TEST(ShapeModule, ApplySampleActsThroughTheEmitterMatrixAndShapeScale)
{
    ShapeModule shape;
    ParticleSystemParticles ps;
    ps.Resize(1);
    ps.position[0] = Vector3f(10.0f, 20.0f, 30.0f);
    ps.velocity[0] = Vector3f(0.0f, 3.0f, 4.0f); // speed 5
    // 90° about Z, scale 2, moved: only its rotation and scale act on the offset.
    const Matrix4x4f m = Matrix4x4f::MakeTRS(Vector3f(100.0f, 0.0f, 0.0f),
                                            Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)),
                                            Vector3f(2.0f, 2.0f, 2.0f));
    shape.ApplySample(m, Vector3f(1.0f, 3.0f, 1.0f), ps, 0, Vector3f(1.0f, 1.0f, 0.0f), Vector3f(2.0f, 0.0f, 0.0f),
                      false, true);
    const Vector3f scaledOffset(1.0f, 3.0f, 0.0f);
    const Vector3f expectedOffset = m.MultiplyPoint3(scaledOffset) - m.GetPosition();
    EXPECT_EQ(ps.position[0], Vector3f(10.0f, 20.0f, 30.0f) + expectedOffset);
    EXPECT_NEAR(expectedOffset.x, -6.0f, 1e-5f);
    EXPECT_NEAR(expectedOffset.y, 2.0f, 1e-5f);
    EXPECT_EQ(ps.velocity[0], m.MultiplyVector3(Vector3f(5.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(ps.velocity[0].y, 10.0f, 1e-5f);
}

TEST(ShapeModule, AxisOfRotationIsPerpendicularToTheDirection)
{
    struct Case
    {
        const char* name;
        Vector3f offset, direction, axis;
    };
    const Case cases[] = {
        {"direction along +X", Vector3f::zero, Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)},
        {"direction in XY", Vector3f::zero, Vector3f(0.0f, -3.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)},
        // Along +Z the cross product vanishes: the offset decides.
        {"along +Z, offset along +X", Vector3f(2.0f, 0.0f, 0.0f), Vector3f::zAxis, Vector3f(0.0f, 1.0f, 0.0f)},
        {"along +Z, offset along +Y", Vector3f(0.0f, 0.5f, 0.0f), Vector3f::zAxis, Vector3f(-1.0f, 0.0f, 0.0f)},
        {"along +Z at the emitter", Vector3f::zero, Vector3f::zAxis, Vector3f(0.0f, 1.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShapeModule shape;
        ParticleSystemParticles ps;
        ps.SetUsesAxisOfRotation();
        ps.Resize(1);
        ps.position[0] = Vector3f::zero;
        ps.velocity[0] = Vector3f::zAxis;
        shape.ApplySample(Matrix4x4f::MakeIdentity(), Vector3f::one, ps, 0, c.offset, c.direction, false, true);
        EXPECT_EQ(ps.axisOfRotation[0], c.axis);
    }
    // Without the flag the axis stays as the container set it.
    ShapeModule shape;
    ParticleSystemParticles ps;
    ps.SetUsesAxisOfRotation();
    ps.Resize(1);
    ps.velocity[0] = Vector3f::zAxis;
    shape.ApplySample(Matrix4x4f::MakeIdentity(), Vector3f::one, ps, 0, Vector3f::zero, Vector3f::xAxis, false, false);
    EXPECT_EQ(ps.axisOfRotation[0], Vector3f::zAxis);
}

TEST(ShapeModule, BoundsHoldEverySampleAndItsTravel)
{
    const float speed = 3.0f, lifetime = 2.0f;
    const Vector3f scale(2.0f, 1.0f, 0.5f);
    ForEachPrimitive([&](ShapeModule& shape) {
        shape.angle = 40.0f;
        shape.length = 3.0f;
        ParticleSystemParticles ps;
        Emit(shape, ps, kDraws, speed, scale);
        MinMaxAABB box;
        shape.CalculateBounds(box, scale, Vector2f(speed * lifetime, speed * lifetime));
        const auto inside = [&](const Vector3f& p) {
            const float eps = 1e-4f;
            return p.x >= box.m_Min.x - eps && p.y >= box.m_Min.y - eps && p.z >= box.m_Min.z - eps &&
                   p.x <= box.m_Max.x + eps && p.y <= box.m_Max.y + eps && p.z <= box.m_Max.z + eps;
        };
        size_t outside = 0;
        for (size_t i = 0; i < kDraws; ++i)
            if (!inside(ps.position[i]) || !inside(ps.position[i] + ps.velocity[i] * lifetime))
                ++outside;
        EXPECT_EQ(outside, 0u);
    });
}

TEST(ShapeModule, BoundsOfTheFlatShapes)
{
    struct Case
    {
        int32_t type;
        Vector3f min, max;
    };
    // Radius 2, no travel, unit scale; the cones at 25° and length 5.
    const float a = 25.0f / 360.0f * 2.0f * kPi;
    const float w = 2.0f + 5.0f * std::sin(a);
    const Case cases[] = {
        // Points near the axis of the volume reach the full length ...
        {ShapeConeVolume, Vector3f(-w, -w, 0.0f), Vector3f(w, w, 5.0f)},
        // ... while the side surface stays below length × cos(angle).
        {ShapeConeVolumeShell, Vector3f(-w, -w, 0.0f), Vector3f(w, w, 5.0f * std::cos(a))},
        {ShapeCone, Vector3f(-2.0f, -2.0f, 0.0f), Vector3f(2.0f, 2.0f, 0.0f)},
        {ShapeCircle, Vector3f(-2.0f, -2.0f, -0.1f), Vector3f(2.0f, 2.0f, 0.1f)},
        {ShapeSingleSidedEdge, Vector3f(-2.0f, -0.1f, -0.1f), Vector3f(2.0f, 0.1f, 0.1f)},
        {ShapeHemisphere, Vector3f(-2.0f, -2.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f)},
        // An unresolved mesh reaches nowhere.
        {ShapeMesh, Vector3f::zero, Vector3f::zero},
    };
    for (const Case& c : cases)
    {
        ShapeModule shape = MakeShape(c.type);
        MinMaxAABB box;
        shape.CalculateBounds(box, Vector3f::one, Vector2f(0.0f, 0.0f));
        EXPECT_EQ(box.m_Min, c.min) << c.type;
        EXPECT_EQ(box.m_Max, c.max) << c.type;
    }
}

TEST(ShapeModule, ConsistencyCheckBringsSettingsIntoRange)
{
    struct Case
    {
        const char* name;
        std::function<void(ShapeModule&)> set;
        std::function<bool(const ShapeModule&)> holds;
    };
    const Case cases[] = {
        {"type 20 becomes 14", [](ShapeModule& s) { s.type = 20; }, [](const ShapeModule& s) { return s.type == 14; }},
        {"type -3 becomes 0", [](ShapeModule& s) { s.type = -3; }, [](const ShapeModule& s) { return s.type == 0; }},
        {"angle 120 becomes 90", [](ShapeModule& s) { s.angle = 120.0f; },
         [](const ShapeModule& s) { return s.angle == 90.0f; }},
        {"angle NaN becomes 0", [](ShapeModule& s) { s.angle = birth_reference::kNaN; },
         [](const ShapeModule& s) { return s.angle == 0.0f; }},
        {"radius 0 becomes 0.01", [](ShapeModule& s) { s.radius = 0.0f; },
         [](const ShapeModule& s) { return s.radius == 0.01f; }},
        {"radius NaN becomes 0.01", [](ShapeModule& s) { s.radius = birth_reference::kNaN; },
         [](const ShapeModule& s) { return s.radius == 0.01f; }},
        {"infinite radius becomes 0.01", [](ShapeModule& s) { s.radius = std::numeric_limits<float>::infinity(); },
         [](const ShapeModule& s) { return s.radius == 0.01f; }},
        {"radius 0.5 stays", [](ShapeModule& s) { s.radius = 0.5f; },
         [](const ShapeModule& s) { return s.radius == 0.5f; }},
        {"arc 400 becomes 360", [](ShapeModule& s) { s.arc = 400.0f; },
         [](const ShapeModule& s) { return s.arc == 360.0f; }},
        {"negative length and boxes become 0",
         [](ShapeModule& s) {
             s.length = -1.0f;
             s.boxX = -2.0f;
             s.boxY = birth_reference::kNaN;
         },
         [](const ShapeModule& s) { return s.length == 0.0f && s.boxX == 0.0f && s.boxY == 0.0f && s.boxZ == 1.0f; }},
        {"placement mode 5 becomes 2", [](ShapeModule& s) { s.placementMode = 5; },
         [](const ShapeModule& s) { return s.placementMode == 2; }},
    };
    for (const Case& c : cases)
    {
        ShapeModule shape;
        c.set(shape);
        shape.CheckConsistency();
        EXPECT_TRUE(c.holds(shape)) << c.name;
    }
}

TEST(ShapeModule, BadSettingsPlaceNoNaN)
{
    for (int32_t type = ShapeSphere; type <= ShapeSingleSidedEdge; ++type)
    {
        ShapeModule shape = MakeShape(type, type % 2 == 0);
        shape.radius = birth_reference::kNaN;
        shape.angle = std::numeric_limits<float>::infinity();
        shape.length = birth_reference::kNaN;
        shape.boxX = birth_reference::kNaN;
        shape.arc = birth_reference::kNaN;
        shape.CheckConsistency();
        ParticleSystemParticles ps;
        Emit(shape, ps, 1000);
        for (size_t i = 0; i < ps.GetParticleCount(); ++i)
        {
            const Vector3f& p = ps.position[i];
            const Vector3f& v = ps.velocity[i];
            ASSERT_FALSE(std::isnan(p.x + p.y + p.z + v.x + v.y + v.z)) << "type " << type << " particle " << i;
        }
    }
}

TEST(ShapeModule, AssignmentTakesTheSettingsButKeepsOnOffAndGenerator)
{
    ShapeModule target;
    target.enabled = false;
    target.random.Seed(77);
    ShapeModule source = MakeShape(ShapeBox, true);
    source.boxZ = 9.0f;
    source.m_MeshNormalOffset = 0.5f;
    target = source;
    EXPECT_FALSE(target.enabled);
    EXPECT_EQ(target.type, ShapeBox);
    EXPECT_EQ(target.boxZ, 9.0f);
    EXPECT_EQ(target.m_MeshNormalOffset, 0.5f);
    EXPECT_TRUE(target.randomDirection);
    XorShift128 seeded(77);
    EXPECT_EQ(target.random.NextUInt(), seeded.NextUInt());
}
