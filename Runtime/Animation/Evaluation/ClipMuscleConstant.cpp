#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"

#include <new>

ClipMuscleConstant& ClipMuscleConstantInit(ClipMuscleConstant& constant)
{
    HumanPoseInit(constant.m_DeltaPose);
    constant.m_StartX = constant.m_LeftFootStartX = constant.m_RightFootStartX = XFormIdentity();
    constant.m_AverageSpeed = {0.0f, 0.0f, 0.0f, 0.0f};
    constant.m_Clip = nullptr;
    constant.m_StartTime = 0.0f;
    constant.m_StopTime = 1.0f;
    constant.m_OrientationOffsetY = constant.m_Level = constant.m_CycleOffset = 0.0f;
    constant.m_AverageAngularSpeed = 0.0f;
    for (int32_t& index : constant.m_IndexArray)
        index = -1;
    constant.m_ValueArrayDeltaCount = 0;
    constant.m_ValueArrayDelta = nullptr;
    constant.m_ValueArrayReferencePoseCount = 0;
    constant.m_ValueArrayReferencePose = nullptr;
    constant.m_Mirror = constant.m_LoopTime = constant.m_LoopBlend = false;
    constant.m_LoopBlendOrientation = constant.m_LoopBlendPositionY = constant.m_LoopBlendPositionXZ = false;
    constant.m_KeepOriginalOrientation = false;
    constant.m_KeepOriginalPositionY = true;
    constant.m_KeepOriginalPositionXZ = constant.m_HeightFromFeet = false;
    return constant;
}

ClipMuscleConstant* CreateClipMuscleConstant(pravik::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ClipMuscleConstant), 16);
    if (memory == nullptr)
        return nullptr;
    return &ClipMuscleConstantInit(*new (memory) ClipMuscleConstant);
}

const char* FindClipMuscleConstantError(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    if (clip != nullptr)
    {
        if (const char* error = FindClipDataError(*clip))
            return error;
    }
    const int64_t curveCount = clip != nullptr ? int64_t(GetClipCurveCount(*clip)) : 0;
    for (int32_t index : constant.m_IndexArray)
        if (index < -1 || index >= curveCount)
            return "its human curve index names a curve it does not have";
    if ((constant.m_ValueArrayDeltaCount != 0 && constant.m_ValueArrayDelta.IsNull()) ||
        (constant.m_ValueArrayReferencePoseCount != 0 && constant.m_ValueArrayReferencePose.IsNull()))
        return "its value arrays are missing";
    return nullptr;
}
