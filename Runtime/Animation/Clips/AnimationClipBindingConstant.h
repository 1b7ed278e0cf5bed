#pragma once
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Settings/ModuleInterfaces.h"

struct ClipMuscleConstant;

// Which property each curve of a clip's runtime form drives, in curve order, and the objects its
// object-reference curves use.
struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding> genericBindings = dynamic_array<GenericBinding>(kMemDynamicArray);
    dynamic_array<PPtr<Object>> pptrCurveMapping = dynamic_array<PPtr<Object>>(kMemDynamicArray);

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
    }
};

// Older data described its curves by the value array of the curve data (m_Binding): appends one
// binding per position, rotation, scale or other value it lists, after those already held.
void ConvertLegacyValueBindings(const ClipMuscleConstant* muscleClip, AnimationClipBindingConstant& bindings);
