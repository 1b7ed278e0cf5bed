#include "Runtime/Animation/Bindings/ControllerValueSet.h"

uint32_t TransformValueWidth(uint32_t attribute)
{
    return attribute == kTransformRotation ? 4u : 3u;
}

int32_t FindDrivenParameterBinding(const ControllerValueSet& set, uint32_t id)
{
    for (uint32_t i = 0; i < set.m_FloatCount; ++i)
        if (set.m_FloatParameters[i] >= 0 && set.m_FloatBindings[i].attribute == id)
            return int32_t(i);
    return -1;
}

void DestroyControllerValueSet(ControllerValueSet* set, pravik::memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    for (uint32_t i = 0; i < set->m_ClipCount; ++i)
    {
        ClipValueBindings& bindings = set->m_Clips[i].m_Bindings;
        allocator.Deallocate(const_cast<int32_t*>(bindings.m_PositionCurves));
        allocator.Deallocate(const_cast<int32_t*>(bindings.m_RotationCurves));
        allocator.Deallocate(const_cast<uint8_t*>(bindings.m_RotationOrders));
        allocator.Deallocate(const_cast<int32_t*>(bindings.m_ScaleCurves));
        allocator.Deallocate(const_cast<int32_t*>(bindings.m_FloatCurves));
        allocator.Deallocate(const_cast<int32_t*>(bindings.m_IntCurves));
        allocator.Deallocate(const_cast<int32_t*>(bindings.m_ObjectReferences));
    }
    allocator.Deallocate(set->m_Clips);
    DestroyValueArrayConstant(set->m_Values, allocator);
    allocator.Deallocate(set->m_ConstantValues);
    allocator.Deallocate(set->m_TransformBindings);
    allocator.Deallocate(set->m_ReferenceBindings);
    allocator.Deallocate(set->m_FloatParameters);
    allocator.Deallocate(set->m_FloatBindings);
    allocator.Deallocate(set->m_KindIndices);
    allocator.Deallocate(set->m_ValueKinds);
    allocator.Deallocate(set->m_Bindings);
    allocator.Deallocate(set);
}
