#pragma once

#include "Runtime/Objects/GameObject.h"

enum PrimitiveType
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
    kPrimitiveQuad = 5,
};

// A ready-made active game object of the type: a built-in mesh, a renderer with the default
// material and a matching collider. Null for a type outside 0 to 5.
GameObject* CreatePrimitive(int type);
