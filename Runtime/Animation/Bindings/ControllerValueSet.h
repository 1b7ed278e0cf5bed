#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/AnimationNodeOutput.h"
#include "Runtime/Animation/Evaluation/ValueArray.h"
#include "Runtime/Settings/ModuleInterfaces.h"

// Value kinds a bound property is written as; kNotWrittenValue covers muscles and transform
// attributes other than position, rotation, Euler and scale.
enum : int32_t
{
    kNotWrittenValue = 10,
};

// Transform attributes of a generic binding (class 4).
enum : uint32_t
{
    kTransformPosition = 1,
    kTransformRotation = 2,
    kTransformScale = 3,
    kTransformEuler = 4,
};

struct TransformValueBinding
{
    uint32_t m_Path;
    uint32_t m_Attribute;
};

// The values all clips of a controller animate, laid out once for every animator that plays them.
// Transform values whose curve is the same constant in every clip that has it come last among the
// transforms (from m_ConstantStart), so an animator that finds them already in place can drop them.
struct ControllerValueSet
{
    uint32_t m_BindingCount = 0;
    GenericBinding* m_Bindings = nullptr; // distinct, in value order
    int32_t* m_ValueKinds = nullptr;      // per binding: a ValueType or kNotWrittenValue
    int32_t* m_KindIndices = nullptr;     // per binding: its slot within its kind, -1 when not written

    uint32_t m_FloatCount = 0;
    GenericBinding* m_FloatBindings = nullptr;
    // Per float binding: for an Animator binding (a parameter animated by the clips) the index of
    // that parameter among the controller's values, else -1.
    int32_t* m_FloatParameters = nullptr;
    uint32_t m_ReferenceCount = 0;
    GenericBinding* m_ReferenceBindings = nullptr;
    uint32_t m_TransformCount = 0;
    TransformValueBinding* m_TransformBindings = nullptr;
    uint32_t m_ConstantStart = 0;
    float* m_ConstantValues = nullptr; // 3 or 4 floats per binding from m_ConstantStart, in order

    uint32_t m_ClipCount = 0;
    AnimationSetClip* m_Clips = nullptr;
    // Floats (id = attribute), references (id = attribute), then transforms (id = path).
    ValueArrayConstant* m_Values = nullptr;
};

// The float binding that animates the controller parameter `id`, -1 when no clip animates it.
int32_t FindDrivenParameterBinding(const ControllerValueSet& set, uint32_t id);

void DestroyControllerValueSet(ControllerValueSet* set, pravik::memory::Allocator& allocator);

// Floats per value of a transform attribute: 3 for position, scale and Euler, 4 for rotation.
uint32_t TransformValueWidth(uint32_t attribute);
