#pragma once
#include <cmath>
#include <cstdint>

namespace physkit
{
typedef float PxReal;
typedef uint32_t PxU32;
typedef uint16_t PxU16;

inline bool PxIsFinite(PxReal value)
{
    return std::isfinite(value);
}

struct PxVec3
{
    PxReal x = 0, y = 0, z = 0;

    PxVec3() = default;
    PxVec3(PxReal x_, PxReal y_, PxReal z_) : x(x_), y(y_), z(z_) {}
    explicit PxVec3(PxReal all) : x(all), y(all), z(all) {}

    PxVec3 operator+(const PxVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    PxVec3 operator-(const PxVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    PxVec3 operator-() const { return {-x, -y, -z}; }
    PxVec3 operator*(PxReal s) const { return {x * s, y * s, z * s}; }
    PxVec3& operator+=(const PxVec3& o) { return *this = *this + o; }
    bool operator==(const PxVec3& o) const { return x == o.x && y == o.y && z == o.z; }
    PxReal operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    PxReal dot(const PxVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    PxVec3 cross(const PxVec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    PxReal magnitudeSquared() const { return dot(*this); }
    PxReal magnitude() const { return std::sqrt(magnitudeSquared()); }
    PxVec3 multiply(const PxVec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    bool isFinite() const { return PxIsFinite(x) && PxIsFinite(y) && PxIsFinite(z); }
};

// A rotation, x, y, z, w with w the real part.
struct PxQuat
{
    PxReal x = 0, y = 0, z = 0, w = 1;

    PxQuat() = default;
    PxQuat(PxReal x_, PxReal y_, PxReal z_, PxReal w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Rotation by angle (radians) about a unit axis.
    PxQuat(PxReal angle, const PxVec3& axis)
    {
        const PxReal s = std::sin(angle * 0.5f);
        x = axis.x * s;
        y = axis.y * s;
        z = axis.z * s;
        w = std::cos(angle * 0.5f);
    }

    PxQuat operator*(const PxQuat& q) const
    {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    PxQuat getConjugate() const { return {-x, -y, -z, w}; }
    PxReal magnitudeSquared() const { return x * x + y * y + z * z + w * w; }
    PxVec3 rotate(const PxVec3& v) const
    {
        const PxVec3 u(x, y, z);
        const PxVec3 t = u.cross(v) * 2.0f;
        return v + t * w + u.cross(t);
    }
    PxVec3 rotateInv(const PxVec3& v) const { return getConjugate().rotate(v); }
    bool isFinite() const { return PxIsFinite(x) && PxIsFinite(y) && PxIsFinite(z) && PxIsFinite(w); }
    bool isUnit() const { return isFinite() && std::fabs(magnitudeSquared() - 1.0f) < 1e-3f; }
};

// A rigid pose: rotation q, then translation p.
struct PxTransform
{
    PxQuat q;
    PxVec3 p;

    PxTransform() = default;
    explicit PxTransform(const PxVec3& position) : p(position) {}
    explicit PxTransform(const PxQuat& rotation) : q(rotation) {}
    PxTransform(const PxVec3& position, const PxQuat& rotation) : q(rotation), p(position) {}

    PxVec3 transform(const PxVec3& v) const { return q.rotate(v) + p; }
    PxTransform operator*(const PxTransform& o) const { return {transform(o.p), q * o.q}; }
    PxTransform getInverse() const { return {q.rotateInv(-p), q.getConjugate()}; }
    bool isFinite() const { return p.isFinite() && q.isFinite(); }
    bool isValid() const { return p.isFinite() && q.isUnit(); }
};
} // namespace physkit
