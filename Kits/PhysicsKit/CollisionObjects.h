#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Kits/PhysicsKit/PxShape.h"

// Which kit object a collision object of the simulation library stands for: an actor's body
// (user pointer: the actor; its compound's children are the actor's non-trigger shapes) or one
// trigger shape's own object (user pointer: the shape).
namespace physkit::detail
{
enum CollisionObjectKind
{
    kBodyObject = 1,
    kTriggerObject = 2,
};

inline PxShape* TriggerShapeOf(const btCollisionObject& object)
{
    return object.getUserIndex() == kTriggerObject ? static_cast<PxShape*>(object.getUserPointer()) : nullptr;
}

inline PxRigidActor* ActorOf(const btCollisionObject& object)
{
    if (PxShape* trigger = TriggerShapeOf(object))
        return trigger->getActor();
    return object.getUserIndex() == kBodyObject ? static_cast<PxRigidActor*>(object.getUserPointer()) : nullptr;
}

// The shape behind a contact's child index on that object.
inline PxShape* ShapeOfChild(const btCollisionObject& object, int childIndex)
{
    if (PxShape* trigger = TriggerShapeOf(object))
        return trigger;
    PxRigidActor* actor = ActorOf(object);
    return actor != nullptr ? actor->getBodyShape(childIndex) : nullptr;
}

// Every kit shape's collision shape names the kit shape.
inline PxShape* KitShapeOf(const btCollisionShape* shape)
{
    return shape != nullptr ? static_cast<PxShape*>(shape->getUserPointer()) : nullptr;
}
} // namespace physkit::detail
