#pragma once
#include <cstdint>

#include "Runtime/Animation/Legacy/CurveTargetKind.h"
#include "Runtime/Settings/ModuleInterfaces.h"

class Object;

// One distinct bound property of a legacy Animation component: what its states' curves for it
// write, and which of the active states have such a curve.
struct CurveTarget
{
    int targetInstanceID = 0;
    // The field written (transform kinds: the local position, rotation or scale).
    void* valueAddress = nullptr;
    // The material kinds' slot on the renderer.
    int materialIndex = 0;
    // A CurveTargetKind with its packed bits.
    uint32_t kind = kCurveUnbound;
    // Bit l: active state l has a curve for this property.
    uint32_t activeStateMask = 0;
    Object* target = nullptr;
    // What the property binder bound (kind kCurveGenericBinding).
    BoundCurve generic;
};
