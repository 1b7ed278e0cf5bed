#pragma once
#include "Kits/PhysicsKit/PxMath.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

// The engine's vectors, rotations and rigid matrices as the physics kit takes them, and back.
inline physkit::PxVec3 ToPx(const Vector3f& v)
{
    return physkit::PxVec3(v.x, v.y, v.z);
}

inline physkit::PxQuat ToPx(const Quaternionf& q)
{
    return physkit::PxQuat(q.x, q.y, q.z, q.w);
}

inline Vector3f FromPx(const physkit::PxVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

inline Quaternionf FromPx(const physkit::PxQuat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// The rotation part and translation of a rigid matrix.
inline physkit::PxTransform ToPxPose(const Matrix4x4f& m)
{
    Quaternionf rotation;
    QuaternionFromMatrix4x4(m, rotation);
    return physkit::PxTransform(ToPx(m.GetPosition()), ToPx(rotation));
}
