#pragma once
#include <cstddef>

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Qorvax/ScriptingTypes.h"
#include "Runtime/Settings/ModuleInterfaces.h"

// The managed 2D physics classes the engine makes values and objects of, and the byte offsets of
// the Collision2D fields it fills. Filled on first use and again after every managed domain reload.
struct Physics2DScriptingClasses
{
    ScriptingClassPtr collision = nullptr;
    ScriptingClassPtr contactPoint = nullptr;
    ScriptingClassPtr raycastHit = nullptr;
    int collisionRigidbody = -1;
    int collisionCollider = -1;
    int collisionContacts = -1;
    int collisionRelativeVelocity = -1;
    int collisionEnabled = -1;
};

const Physics2DScriptingClasses& GetPhysics2DScriptingClasses();

// The managed RaycastHit2D as scripts hold it: the native hit with the collider's managed object.
struct ScriptingRaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    ScriptingObjectPtr collider;
};

ScriptingRaycastHit2D ToScriptingRaycastHit2D(const RaycastHit2D& hit);
// A new managed array of the hits in their order; empty, never null, without hits (null only when
// the managed runtime cannot make it).
ScriptingArrayPtr RaycastHit2DArrayFromHits(const RaycastHit2D* hits, size_t count);
