#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Skeleton.h"

// Reaching a limb goal: top, mid and end are nodes of one chain (knee or elbow in the middle).
// The global entries of top and its ancestors must be current.

// Lengthens both segments by up to 1 + p once the target lies beyond 1 − p of the limb's reach,
// quadratically in between; the global pose is left for the caller to recompute.
void HumanLimbStretch(int32_t top, int32_t mid, int32_t end, const float4& target, float p, SkeletonPose& local,
                      const SkeletonPose& global);
// Bends the middle joint so that the top-to-end distance matches the top-to-goal one, then aims
// the top joint at the goal; the middle joint follows w, the top 1 − (1 − w)⁴. A straight limb
// bends about its middle joint's own bend axis; segments of length 0 are not bent. Global entries
// below top are left as the solve's steps wrote them.
void HumanSolveLimb(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const xform& goal, float w,
                    SkeletonPose& local, SkeletonPose& global);
// Swings the limb about its top-to-end line so that the middle joint turns towards the hint; a
// limb bent less than ratio × its length is left, and the turn ramps in up to twice that. Top and
// end, or the middle joint or hint and the line, within 1e-6 of the limb's length count as one.
// Rewrites global[top].q and local[top]; the end stays where it is.
void HumanSolveLimbHint(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const float4& hint, float w,
                        SkeletonPose& local, SkeletonPose& global, float ratio);

// (1 − w)⁴ by the fast power of the solve: exactly 0 at w = 1 and 1 at w = 0.
float HumanLimbAimKeep(float w);
// The polynomial arc cosine of the solve, for c in [-1, 1].
float HumanLimbArcCos(float c);
