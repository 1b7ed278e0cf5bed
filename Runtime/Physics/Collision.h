#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

class Collider;
class Rigidbody;

// One contact of a reported pair, from side A's point of view.
struct ContactPoint
{
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    Vector3f point;
    // From side B towards side A.
    Vector3f normal;
};

// One touching pair of shapes of a fixed step. Both sides receive it; `reversed` says the
// message now goes to side B, which sees the other side (A) and the normals turned round.
struct Collision
{
    Collision() : contacts(kMemPhysics) {}

    // The kit's pair events: 4 touch found, 8 touch persists, 16 touch lost.
    uint32_t events = 0;
    uint8_t reversed = 0;
    // Null for static actors.
    Rigidbody* rigidbodyA = nullptr;
    Rigidbody* rigidbodyB = nullptr;
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    // The sum of the contact impulses, handed to scripts as it is.
    Vector3f impulse;
    // Actor A's linear velocity minus actor B's.
    Vector3f relativeVelocity;
    dynamic_array<ContactPoint> contacts;
};

// The managed Collision the receiving side's scripts get: the other side's body and collider,
// the relative velocity and contacts from the receiver's side. Null when the managed classes are
// missing.
ScriptingObjectPtr CreateScriptingCollision(const Collision& collision);
