#pragma once
// The addresses of fields the library keeps protected, for code that prefetches them ahead of
// their reads through the library's own accessors. Only addresses are taken; nothing is read.
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

namespace physkit::detail
{
struct CollisionObjectFields : btCollisionObject
{
    // What getCollisionShape reads.
    static const void* shapeLink(const btCollisionObject& object)
    {
        return &(object.*(&CollisionObjectFields::m_collisionShape));
    }
    // What getActivationState reads.
    static const void* activationState(const btCollisionObject& object)
    {
        return &(object.*(&CollisionObjectFields::m_activationState1));
    }
};

struct CollisionShapeFields : btCollisionShape
{
    // What getUserPointer reads: the kit shape.
    static const void* userLink(const btCollisionShape& shape)
    {
        return &(shape.*(&CollisionShapeFields::m_userPointer));
    }
};
} // namespace physkit::detail
