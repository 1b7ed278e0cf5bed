#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Clip.h"
#include "Runtime/Animation/Evaluation/HumanCurveNames.h"
#include "Runtime/Animation/Evaluation/HumanPose.h"
#include "Runtime/Animation/Evaluation/PravikAllocator.h"

// A curve's value at the clip's start and at its stop.
struct ValueDelta
{
    float m_Start;
    float m_Stop;

    static const char* GetTypeString() { return "ValueDelta"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }
};

// The runtime form of an animation clip: its curves, the human pose change over the clip, where
// root and feet start, its speeds and time range, which curve drives each human curve name, and
// its loop settings.
struct ClipMuscleConstant
{
    HumanPose m_DeltaPose;
    xform m_StartX;
    xform m_LeftFootStartX;
    xform m_RightFootStartX;
    float4 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime;
    float m_StopTime;
    float m_OrientationOffsetY;
    float m_Level;
    float m_CycleOffset;
    float m_AverageAngularSpeed;
    int32_t m_IndexArray[kHumanCurveCount]; // clip curve per human curve name, -1 for none
    uint32_t m_ValueArrayDeltaCount;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    uint32_t m_ValueArrayReferencePoseCount;
    OffsetPtr<float> m_ValueArrayReferencePose;
    bool m_Mirror;
    bool m_LoopTime;
    bool m_LoopBlend;
    bool m_LoopBlendOrientation;
    bool m_LoopBlendPositionY;
    bool m_LoopBlendPositionXZ;
    bool m_KeepOriginalOrientation;
    bool m_KeepOriginalPositionY;
    bool m_KeepOriginalPositionXZ;
    bool m_HeightFromFeet;
};

// The defaults of a clip without runtime data: identity transforms, one second long, no curves.
ClipMuscleConstant& ClipMuscleConstantInit(ClipMuscleConstant& constant);
// A new constant with its defaults, 16-byte aligned; null when the allocator gives nothing.
ClipMuscleConstant* CreateClipMuscleConstant(pravik::memory::Allocator& allocator);

// Null when the curve data passes FindClipDataError and every index names a curve of the clip;
// otherwise what is wrong.
const char* FindClipMuscleConstantError(const ClipMuscleConstant& constant);
