#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Kits/PhysicsKit/PxShape.h"

// Which kit object a collision object of the simulation library stands for: an actor's body
// (user pointer: the actor; its shape is the actor's one non-trigger shape, or a compound of them)
// or one trigger shape's own object (user pointer: the shape).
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

// Every kit shape's collision shape names the kit shape.
inline PxShape* KitShapeOf(const btCollisionShape* shape)
{
    return shape != nullptr ? static_cast<PxShape*>(shape->getUserPointer()) : nullptr;
}

// The shape behind a contact's child index on that object: the object's own shape when it has
// one (a trigger, a body of one shape), else the child of the body's compound.
inline PxShape* ShapeOfChild(const btCollisionObject& object, int childIndex)
{
    if (PxShape* own = KitShapeOf(object.getCollisionShape()))
        return own;
    PxRigidActor* actor = ActorOf(object);
    return actor != nullptr ? actor->getBodyShape(childIndex) : nullptr;
}

} // namespace physkit::detail
