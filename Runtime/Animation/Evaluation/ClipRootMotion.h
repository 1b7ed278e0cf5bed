#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"
#include "Runtime/Animation/Evaluation/ClipSampling.h"
#include "Runtime/Animation/Evaluation/MotionOutput.h"

// How a clip moves the character over a frame: clip times from normalized playable times, the
// motion, root and goal transforms read from the clip, and the delta between two times carried
// through the clip's stop and start for every loop crossed.

// The clip playable's times and settings for one evaluation.
struct ClipTimeInfo
{
    float m_NormalizedTime;
    float m_PreviousNormalizedTime;
    int32_t m_Count; // the playable's; root motion does not read it
    float m_Value;   // the playable's; root motion does not read it
    float m_Speed; // its sign selects reverse playback; 0 moves nothing
    bool m_Mirror;
    float m_CycleOffset;
};

// The clip time (seconds) of normalized time t: looping takes the fraction of t + offset (plus 1
// when wrap is set), otherwise t clamped to [0, 1]; a negative speed (−0 too) plays it backwards.
// `normalized` receives the position in [0, 1], `integerPart` the whole cycles of t + offset.
float NormalizedToClipTime(float t, float start, float stop, float offset, bool loop, float speed, float& normalized,
                           float& integerPart, bool wrap);

// Transforms from the seven channels of each: translation, then rotation (normalised). A channel
// without a curve reads 0, the rotation's w 1; scales are 1.
void GetMotionTransform(xform& x, const ClipMuscleConstant& constant, ClipMemory& memory, float time);
void GetRootTransform(xform& x, const ClipMuscleConstant& constant, ClipMemory& memory, float time);
void GetGoalTransform(xform& x, const ClipMuscleConstant& constant, ClipMemory& memory, float time, uint32_t goal);
void GetMotionStartTransform(xform& x, const ClipMuscleConstant& constant);
void GetMotionStopTransform(xform& x, const ClipMuscleConstant& constant);
void GetRootStartTransform(xform& x, const ClipMuscleConstant& constant);
void GetRootStopTransform(xform& x, const ClipMuscleConstant& constant);
// `values` holds one float per curve of the clip (a ClipOutput's).
void GetRootTransformFromValues(const ClipMuscleConstant& constant, const float* values, xform& x);
void GetGoalTransformFromValues(const ClipMuscleConstant& constant, const float* values, uint32_t goal, xform& x);
// The start values of `count` deltas; curves past the count read as missing.
void GetRootTransformFromDeltaStart(const ClipMuscleConstant& constant, const ValueDelta* deltas, uint32_t count,
                                    xform& x);
bool HasMotionCurves(const ClipMuscleConstant& constant);
bool HasRootCurves(const ClipMuscleConstant& constant);

// x composed with itself n times: the identity below 1, unit scale from 2.
void XformPower(xform& result, const xform& x, int32_t n);

// The delta from `previous` to `current` across n loop ends: n = 0 directly, otherwise through
// `stop`, n − 1 whole cycles (start to stop) and on from `start`. Every transform is first
// masked: translations lane by lane by `translationMask`, rotations' vector parts by
// `rotationMask` (then normalised), so that a masked axis carries no motion.
void ComputeLoopDelta(xform& delta, const xform& current, const xform& previous, const xform& start, const xform& stop,
                      int32_t n, float4 translationMask, float4 rotationMask);

// A humanoid's transforms at the previous time, before the clip is sampled: the motion, root and
// foot transforms of the record.
void EvaluatePreviousTransforms(const ClipMuscleConstant& constant, const ClipTimeInfo& info, MotionOutput& output,
                                ClipMemory& memory);

// A humanoid's root motion after sampling (`values` the sample): motion transform 1 the current
// motion, the frame's delta as delta time and velocities, the previous root and feet moved into
// the current character frame, and `rootX` with root transform 2 the current root relative to the
// character's motion. A loop-blended axis stays in the root and carries no motion; the root's
// height counts from the lower foot with m_HeightFromFeet, and without m_KeepOriginalOrientation
// and m_KeepOriginalPositionY the clip's orientation offset and level are taken off it.
void EvaluateClipRootMotion(const ClipMuscleConstant& constant, const ClipTimeInfo& info, const float* values,
                            MotionOutput& output, xform& rootX, ClipMemory& memory);

// Root motion without a human, before sampling: from the motion curves, or the root curves when
// the clip has no motion curves; the motion transform the previous one, motion transform 1 the
// current one, with the delta as for a humanoid.
void EvaluateGenericRootMotion(const ClipMuscleConstant& constant, const ClipTimeInfo& info, MotionOutput& output,
                               ClipMemory& memory);
