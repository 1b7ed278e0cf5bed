#pragma once
#include <cstdint>

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

// The managed RaycastHit as scripts hold it: the engine's record with the collider's managed
// object in place of the native one. The two layouts differ, so hits cross field by field.
struct ScriptingRaycastHit
{
    Vector3f point;
    Vector3f normal;
    uint32_t faceID;
    float distance;
    Vector2f uv;
    ScriptingObjectPtr collider;
};
