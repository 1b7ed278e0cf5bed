#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/HumanPose.h"

// The parts that whole-pose kernels treat alike, each with the mask bit that selects it. The
// inputs are read before the output is written, part by part, so an output may be an input too.

// The root and the four goals' transforms: f(bit, output xform, input xforms...).
template <class F, class... Inputs>
void ForEachHumanPoseTransform(F&& f, HumanPose& output, const Inputs&... inputs)
{
    f(uint32_t(kMaskRootIndex), output.m_RootX, inputs.m_RootX...);
    for (uint32_t k = 0; k < kHumanGoalCount; ++k)
        f(kMaskGoalStartIndex + k, output.m_GoalArray[k].m_X, inputs.m_GoalArray[k].m_X...);
}

// Every muscle value: the body muscles, both hands' finger muscles and each lane of the
// translation entries: f(bit, output value, input values...).
template <class F, class... Inputs>
void ForEachHumanPoseMuscle(F&& f, HumanPose& output, const Inputs&... inputs)
{
    for (uint32_t i = 0; i < kMuscleCount; ++i)
        f(kMaskDoFStartIndex + i, output.m_DoFArray[i], inputs.m_DoFArray[i]...);
    for (uint32_t i = 0; i < kHandDoFCount; ++i)
        f(uint32_t(kMaskLeftHandIndex), output.m_LeftHandPose.m_DoFArray[i], inputs.m_LeftHandPose.m_DoFArray[i]...);
    for (uint32_t i = 0; i < kHandDoFCount; ++i)
        f(uint32_t(kMaskRightHandIndex), output.m_RightHandPose.m_DoFArray[i], inputs.m_RightHandPose.m_DoFArray[i]...);
    for (uint32_t k = 0; k < kHumanTDoFCount; ++k)
    {
        const uint32_t bit = kMaskTDoFStartIndex + k;
        f(bit, output.m_TDoFArray[k].x, inputs.m_TDoFArray[k].x...);
        f(bit, output.m_TDoFArray[k].y, inputs.m_TDoFArray[k].y...);
        f(bit, output.m_TDoFArray[k].z, inputs.m_TDoFArray[k].z...);
        f(bit, output.m_TDoFArray[k].w, inputs.m_TDoFArray[k].w...);
    }
}
