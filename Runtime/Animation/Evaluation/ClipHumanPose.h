#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"
#include "Runtime/Animation/Evaluation/HumanPose.h"

// The human pose a humanoid clip's sample holds. `values` has one float per curve of the clip;
// `rootX` is the pose root the root motion made of the sample (mirrored already when `mirror` is
// set). The goals keep where they stand to the clip's own root, placed on `rootX`; body and finger
// muscles and translation entries come from their curves, 0 where the clip has none. Look-at,
// goal weights and hints keep their reset values.
void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const float* values, const xform& rootX, bool mirror,
                           HumanPose& pose);

// The pose an additive humanoid clip is measured from, from its reference values (the stored
// reference pose per curve, else the curve's start value) with the root straight from them,
// mirrored when the clip is.
void EvaluateClipReferencePose(const ClipMuscleConstant& constant, HumanPose& pose);
