#include "Runtime/Particles/Modules/ShapeModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Math/FloatMath.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kMinRadius = 0.01f;
constexpr float kMinCircleRadius = 1e-5f;
constexpr float kMinAxisSqr = 0.01f;
// The thickness of the flat shapes' boxes.
constexpr float kFlatHalfThickness = 0.1f;
constexpr int32_t kLastShapeType = ShapeSkinnedMeshRenderer;
constexpr int32_t kLastPlacementMode = 2;

Vector2f NormalizeSafe2D(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    return length > Vector3f::epsilon ? Vector2f(x / length, y / length) : Vector2f(0.0f, 0.0f);
}

// Uniform in the unit disc's area: the angle from the first draw, the radius from the second.
Vector2f DiscPoint(XorShift128& random)
{
    const float phi = random.Range(0.0f, kTwoPi);
    const float rho = std::sqrt(random.Range(0.0f, 1.0f));
    return Vector2f(rho * std::cos(phi), rho * std::sin(phi));
}

Vector2f CirclePoint(XorShift128& random)
{
    const float phi = random.Range(0.0f, kTwoPi);
    return NormalizeSafe2D(std::cos(phi), std::sin(phi));
}

// On the unit sphere (k = 1) or inside it, z from the first draw and the angle from the second.
Vector3f SpherePoint(XorShift128& random, bool volume)
{
    const float u = random.NextFloat();
    const float z = 1.0f - u - u;
    const float phi = random.Range(0.0f, kTwoPi);
    const float k = volume ? std::pow(random.NextFloat(), 0.33333334f) : 1.0f;
    const float s = std::sqrt(1.0f - z * z);
    return Vector3f(k * s * std::cos(phi), k * s * std::sin(phi), k * z);
}

bool IsFlatHemisphere(int32_t type)
{
    return type == ShapeHemisphere || type == ShapeHemisphereShell;
}

bool IsCone(int32_t type)
{
    return type == ShapeCone || type == ShapeConeShell;
}

bool IsConeVolume(int32_t type)
{
    return type == ShapeConeVolume || type == ShapeConeVolumeShell;
}

bool IsMesh(int32_t type)
{
    return type == ShapeMesh || type == ShapeMeshRenderer || type == ShapeSkinnedMeshRenderer;
}

float PositiveOrZero(float v)
{
    return v > 0.0f && !IsNotFinite(v) ? v : 0.0f;
}
} // namespace

ShapeModule::ShapeModule(const ShapeModule& other) : ParticleSystemModule(other), random(other.random)
{
    CopySettings(other);
}

ShapeModule& ShapeModule::operator=(const ShapeModule& other)
{
    if (this != &other)
        CopySettings(other);
    return *this;
}

void ShapeModule::CopySettings(const ShapeModule& other)
{
    type = other.type;
    radius = other.radius;
    angle = other.angle;
    length = other.length;
    boxX = other.boxX;
    boxY = other.boxY;
    boxZ = other.boxZ;
    arc = other.arc;
    placementMode = other.placementMode;
    m_Mesh = other.m_Mesh;
    m_MeshRenderer = other.m_MeshRenderer;
    m_SkinnedMeshRenderer = other.m_SkinnedMeshRenderer;
    m_MeshMaterialIndex = other.m_MeshMaterialIndex;
    m_MeshNormalOffset = other.m_MeshNormalOffset;
    meshBounds = other.meshBounds;
    randomDirection = other.randomDirection;
    m_UseMeshMaterialIndex = other.m_UseMeshMaterialIndex;
    m_UseMeshColors = other.m_UseMeshColors;
}

void ShapeModule::Start(const ParticleSystemState& st, ParticleSystemParticles& ps, const Matrix4x4f& emitMatrix,
                        size_t from)
{
    if (IsMesh(type))
    {
        StartOnMesh(st, ps, emitMatrix, from);
        return;
    }
    // Unknown types place nothing at all.
    if (type < 0 || type > kLastShapeType)
        return;
    const float a = angle / 360.0f * 2.0f * kPi;
    const float sinA = std::sin(a);
    const float cosA = std::cos(a);
    const size_t count = ps.GetParticleCount();
    for (size_t i = from; i < count; ++i)
    {
        Vector3f p;
        Vector3f d;
        bool flag = randomDirection;
        switch (type)
        {
            case ShapeSphere:
            case ShapeSphereShell:
            case ShapeHemisphere:
            case ShapeHemisphereShell:
            {
                p = radius * SpherePoint(random, type == ShapeSphere || type == ShapeHemisphere);
                if (IsFlatHemisphere(type))
                    p.z = std::fabs(p.z);
                d = p;
                break;
            }
            case ShapeCone:
            case ShapeConeShell:
            {
                const Vector2f q = type == ShapeCone ? DiscPoint(random) : CirclePoint(random);
                // Random directions stay inside the cone: a second disc point aims them.
                const Vector2f aim = randomDirection ? DiscPoint(random) : q;
                p = Vector3f(radius * q.x, radius * q.y, 0.0f);
                d = Vector3f(sinA * aim.x, sinA * aim.y, cosA);
                flag = false;
                break;
            }
            case ShapeBox:
            {
                const float hx = boxX * 0.5f, hy = boxY * 0.5f, hz = boxZ * 0.5f;
                p.x = random.Range(-hx, hx);
                p.y = random.Range(-hy, hy);
                p.z = random.Range(-hz, hz);
                d = Vector3f::zAxis;
                break;
            }
            case ShapeConeVolume:
            case ShapeConeVolumeShell:
            {
                const Vector2f q = type == ShapeConeVolume ? DiscPoint(random) : CirclePoint(random);
                d = Vector3f(sinA * q.x, sinA * q.y, cosA);
                const Vector3f e = NormalizeSafe(d);
                const float l = length * random.NextFloat();
                p = Vector3f(radius * q.x, radius * q.y, 0.0f) + l * e;
                break;
            }
            case ShapeCircle:
            case ShapeCircleEdge:
            {
                const float b = arc / 360.0f * 2.0f * kPi;
                const float theta = random.Range(0.0f, b);
                const float r = type == ShapeCircle ? random.Range(kMinCircleRadius, radius) : radius;
                p = Vector3f(r * std::cos(theta), r * std::sin(theta), 0.0f);
                d = p;
                break;
            }
            default: // ShapeSingleSidedEdge
                p = Vector3f(random.Range(-radius, radius), 0.0f, 0.0f);
                d = Vector3f::yAxis;
                break;
        }
        ApplySample(emitMatrix, st.shapeScale, ps, i, p, d, flag, true);
    }
}

void ShapeModule::ApplySample(const Matrix4x4f& emitMatrix, const Vector3f& shapeScale, ParticleSystemParticles& ps,
                              size_t i, Vector3f offset, Vector3f direction, bool randomDirectionFlag, bool withAxis)
{
    if (randomDirectionFlag)
    {
        const float z = 1.0f - 2.0f * random.NextFloat();
        const float phi = random.Range(0.0f, kTwoPi);
        const float s = std::sqrt(1.0f - z * z);
        direction = Vector3f(s * std::cos(phi), s * std::sin(phi), z);
    }
    direction = NormalizeSafe(direction);
    offset = Scale(offset, shapeScale);
    // Only the matrix's rotation and scale act on the offset.
    offset = emitMatrix.MultiplyPoint3(offset) - emitMatrix.GetPosition();
    ps.position[i] += offset;
    // The start speed keeps its length; the shape gives it its direction.
    ps.velocity[i] = emitMatrix.MultiplyVector3(direction * Magnitude(ps.velocity[i]));
    if (!withAxis || !ps.usesAxisOfRotation)
        return;
    Vector3f axis(-direction.y, direction.x, 0.0f);
    if (SqrMagnitude(axis) <= kMinAxisSqr)
        axis = Vector3f(-offset.y, offset.x, 0.0f);
    if (SqrMagnitude(axis) <= kMinAxisSqr)
        axis = Vector3f::yAxis;
    ps.axisOfRotation[i] = axis / Magnitude(axis);
}

void ShapeModule::CalculateBounds(MinMaxAABB& box, const Vector3f& scale, const Vector2f& travel) const
{
    const float a = angle / 360.0f * 2.0f * kPi;
    const float sinA = std::sin(a);
    const float cosA = std::cos(a);
    Vector3f lo, hi;
    if (type == ShapeSphere || type == ShapeSphereShell)
    {
        lo = Vector3f(-radius, -radius, -radius);
        hi = Vector3f(radius, radius, radius);
    }
    else if (IsFlatHemisphere(type))
    {
        lo = Vector3f(-radius, -radius, 0.0f);
        hi = Vector3f(radius, radius, radius);
    }
    else if (IsCone(type))
    {
        lo = Vector3f(-radius, -radius, 0.0f);
        hi = Vector3f(radius, radius, 0.0f);
    }
    else if (type == ShapeBox)
    {
        hi = Vector3f(boxX, boxY, boxZ) * 0.5f;
        lo = -hi;
    }
    else if (IsConeVolume(type))
    {
        const float w = radius + length * sinA;
        lo = Vector3f(-w, -w, 0.0f);
        // Inside the volume a point near the axis moves along a direction closer to +Z, so it
        // reaches the full length; only the side surface stays below length × cos(angle).
        hi = Vector3f(w, w, type == ShapeConeVolume ? length : length * cosA);
    }
    else if (type == ShapeCircle || type == ShapeCircleEdge)
    {
        lo = Vector3f(-radius, -radius, -kFlatHalfThickness);
        hi = Vector3f(radius, radius, kFlatHalfThickness);
    }
    else if (type == ShapeSingleSidedEdge)
    {
        lo = Vector3f(-radius, -kFlatHalfThickness, -kFlatHalfThickness);
        hi = Vector3f(radius, kFlatHalfThickness, kFlatHalfThickness);
    }
    else
    {
        lo = meshBounds.GetMin();
        hi = meshBounds.GetMax();
    }
    lo = Scale(lo, scale);
    hi = Scale(hi, scale);

    float t0 = travel.x, t1 = travel.y;
    Vector3f dirMax(1.0f, 1.0f, 1.0f), dirMin(-1.0f, -1.0f, -1.0f);
    if (IsCone(type) || (!randomDirection && IsConeVolume(type)))
    {
        dirMax = Vector3f(sinA, sinA, 1.0f);
        dirMin = Vector3f(-sinA, -sinA, 0.0f);
    }
    else if (randomDirection)
    {
        t0 = std::fabs(t0);
        t1 = std::fabs(t1);
    }
    else if (IsFlatHemisphere(type))
        dirMin = Vector3f(-1.0f, -1.0f, 0.0f);
    else if (type == ShapeBox)
    {
        dirMax = Vector3f::zAxis;
        dirMin = Vector3f::zero;
    }
    else if (type == ShapeSingleSidedEdge)
    {
        dirMax = Vector3f::yAxis;
        dirMin = Vector3f::zero;
    }

    lo = Min(lo, lo + dirMin * t1);
    hi = Max(hi, hi + dirMax * t1);
    lo = Min(lo, Min(dirMax * t0, dirMin * t0));
    hi = Max(hi, Max(dirMax * t0, dirMin * t0));
    box = MinMaxAABB(lo, hi);
}

void ShapeModule::Seed(const ParticleSystemReadOnlyState& rs)
{
    random.Seed(ModuleRandomSeed(rs.randomSeed));
}

void ShapeModule::CheckConsistency()
{
    type = std::clamp(type, 0, kLastShapeType);
    placementMode = std::clamp(placementMode, 0, kLastPlacementMode);
    angle = ClampOrLow(angle, 0.0f, 90.0f);
    // An infinite size is as unusable as a NaN one: both would place particles at NaN.
    radius = radius > kMinRadius && !IsNotFinite(radius) ? radius : kMinRadius;
    length = PositiveOrZero(length);
    boxX = PositiveOrZero(boxX);
    boxY = PositiveOrZero(boxY);
    boxZ = PositiveOrZero(boxZ);
    arc = ClampOrLow(arc, 0.0f, 360.0f);
}
