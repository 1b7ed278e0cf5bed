#pragma once
#include "Runtime/Qorvax/ScriptingTypes.h"

// The managed physics classes the engine makes objects of, and the byte offsets of the Collision
// and ControllerColliderHit fields it fills. Filled on first use and again after every managed domain reload.
struct PhysicsClassCache
{
    ScriptingClassPtr clothSphereColliderPair = nullptr;
    ScriptingClassPtr collision = nullptr;
    ScriptingClassPtr contactPoint = nullptr;
    ScriptingClassPtr controllerColliderHit = nullptr;
    ScriptingClassPtr raycastHit = nullptr;
    int collisionImpulse = -1;
    int collisionRelativeVelocity = -1;
    int collisionRigidbody = -1;
    int collisionCollider = -1;
    int collisionContacts = -1;
    int controllerHitController = -1;
    int controllerHitCollider = -1;
    int controllerHitPoint = -1;
    int controllerHitNormal = -1;
    int controllerHitMoveDirection = -1;
    int controllerHitMoveLength = -1;
    int controllerHitPush = -1;
};

const PhysicsClassCache& GetPhysicsClassCache();
