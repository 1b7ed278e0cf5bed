#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Skeleton.h"

// Muscle vectors (x twist about the bone, y and z the two bends; w ignored) and a node's local
// rotation, through the node's joint frame and limits.

// Muscle to angle per lane: -1 reaches limitMin, +1 limitMax; a limit of the wrong sign passes
// the muscle through as radians, a zero limit gives 0.
float4 LimitUnproject(const float4& muscle, const float4& limitMin, const float4& limitMax);
// The inverse of LimitUnproject.
float4 LimitProject(const float4& angle, const float4& limitMin, const float4& limitMax);

// The rotation in the joint frame, not normalised.
float4 MusclesToRotation(const Axes& axes, const float4& muscle);
// The muscles of a local rotation; lane w of the result is 0.
float4 RotationToMuscles(const Axes& axes, const float4& q);

// Sets the node's local rotation from its muscles; t and s stay. A node without a joint frame
// takes the muscles as half-angle tangents, without limits.
void SkeletonPoseApplyMuscles(const Skeleton& skeleton, SkeletonPose& pose, const float4& muscle, int32_t node);
// The inverse of SkeletonPoseApplyMuscles for the node; reads only its rotation.
float4 SkeletonPoseRotationToMuscles(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node);

// Turns q so that its bone axis points along ref's, leaving a twist about that axis between the
// two; nothing for a node without a joint frame.
void SkeletonAlignNodeAxis(const Skeleton& skeleton, const float4& ref, float4& q, int32_t node);
