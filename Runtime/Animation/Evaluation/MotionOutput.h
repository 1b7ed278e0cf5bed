#pragma once

#include "Runtime/Animation/Evaluation/Float4.h"
#include "Runtime/Animation/Evaluation/HumanPose.h"

// What one animation node moved over the frame: velocities over a delta time, the clip's motion
// transforms, a humanoid's root and foot goals, and the weights its parent combines by.
struct alignas(16) MotionOutput
{
    float m_DeltaTime;
    float4 m_LinearVelocity;
    float4 m_AngularVelocity; // axis × angle per second
    xform m_MotionX;          // a clip's motion transform at the previous evaluation
    xform m_MotionX1;         // a clip's motion transform at the current evaluation
    xform m_MotionX2;
    xform m_MotionX3;
    xform m_RootX;
    xform m_LeftFootX;
    xform m_RightFootX;
    xform m_RootX2;
    float m_GravityWeight;
    float m_Weight;
    float4 m_MaximumVector; // per-lane allowances, combined by maximum
};

// Which parts of a record an operation touches. hasRootMotion selects the velocities, the gravity
// weight and motion transforms 1 to 3; isHuman the weight, the maximum vector and, by mask bit, the
// root (bit 0, which also selects the velocities), the left foot (53) and the right foot (54).
// Delta time and the motion transform belong to the node that made the record and never combine.

// Zero motion with identity transforms; the motion transform and the maximum vector stay.
void MotionOutputReset(MotionOutput& output);
// The start of an accumulation: zero sums, rotations (0, 0, 0, 0).
void MotionOutputClear(MotionOutput& output);
void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, bool hasRootMotion, bool isHuman,
                      const HumanPoseMask& mask);
// Adds w times the record; a rotation on the other hemisphere of the sum is subtracted.
void MotionOutputAdd(MotionOutput& accumulator, const MotionOutput& record, float w, bool hasRootMotion, bool isHuman,
                     const HumanPoseMask& mask);
// Ends an accumulation of total weight `weightSum`: the weight missing to 1 goes to the identity
// rotation, the gravity weight and the weight are averaged; velocities and translations stay sums.
void MotionOutputNormalize(MotionOutput& accumulator, bool hasRootMotion, bool isHuman, const HumanPoseMask& mask,
                           float weightSum);
// The destination moved toward the source by w; w of 1 or more copies.
void MotionOutputBlend(MotionOutput& destination, const MotionOutput& source, float w, bool hasRootMotion, bool isHuman,
                       const HumanPoseMask& mask);

// Velocities against the delta time; a delta time of 0 gives zero velocities.
float4 MotionTranslationDelta(const MotionOutput& output);
void SetMotionLinearVelocity(MotionOutput& output, const float4& translation);
void SetMotionVelocities(MotionOutput& output, const xform& delta);
// The frame's delta: the velocities times the delta time, unit scale.
xform MotionDeltaTransform(const MotionOutput& output);
