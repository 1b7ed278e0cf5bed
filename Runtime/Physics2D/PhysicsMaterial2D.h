#pragma once
#include "Runtime/Objects/NamedObject.h"

// The friction and bounciness a 2D collider or the 2D settings may name. No stored form or class
// record of it exists in this program, so references to it never resolve and fixtures take the
// fallback values.
class PhysicsMaterial2D : public NamedObject
{
public:
    enum { kClassID = 62 };
    static constexpr const char* kClassName = "PhysicsMaterial2D";

    explicit PhysicsMaterial2D(MemoryLabel label) : NamedObject(label) {}
    int GetClassID() const override { return kClassID; }

    float friction = 0.4f;
    float bounciness = 0.0f;
};
