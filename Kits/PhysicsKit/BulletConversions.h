#pragma once
#include <LinearMath/btTransform.h>

#include "Kits/PhysicsKit/PxMath.h"

// The kit's values and the simulation library's.
namespace physkit::detail
{
inline btVector3 ToBullet(const PxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

inline btQuaternion ToBullet(const PxQuat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}

inline btTransform ToBullet(const PxTransform& t)
{
    return btTransform(ToBullet(t.q), ToBullet(t.p));
}

inline PxVec3 FromBullet(const btVector3& v)
{
    return PxVec3(v.x(), v.y(), v.z());
}

inline PxQuat FromBullet(const btQuaternion& q)
{
    return PxQuat(q.x(), q.y(), q.z(), q.w());
}

inline PxTransform FromBullet(const btTransform& t)
{
    return PxTransform(FromBullet(t.getOrigin()), FromBullet(t.getRotation()));
}
} // namespace physkit::detail
