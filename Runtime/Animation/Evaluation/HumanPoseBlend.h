#pragma once

#include "Runtime/Animation/Evaluation/HumanPose.h"

// The pose kernels of mixers and layer mixers. They touch the root and goal transforms and the
// muscle values only (body, fingers, translation entries), never the look-at fields, goal weights
// and hints or the other hand fields.

// The start of an accumulation: zero translations and rotations (so weighted quaternions sum),
// unit scales, zero muscles.
void HumanPoseZeroForBlend(HumanPose& pose);
// Adds w times the input; each rotation joins the hemisphere of the sum so far.
void HumanPoseAccumulate(HumanPose& accumulated, const HumanPose& input, float w);
// Gives the weight missing to 1 to the identity rotation and normalises the rotations;
// translations and muscles stay scaled down.
void HumanPoseCompleteBlend(HumanPose& pose, const float* weightSum);
// Resets what the mask leaves out: identity transforms, zero muscles.
void HumanPoseApplyMask(HumanPose& pose, const HumanPoseMask& mask);
// Blends the masked parts towards the layer by w; nothing for w ≤ 0, a copy for w ≥ 1.
void HumanPoseBlendLayer(HumanPose& output, const HumanPose& layer, float w, const HumanPoseMask& mask);
// Adds w of the layer onto the masked parts: transforms composed after the output's, muscles
// summed; nothing for w ≤ 0.
void HumanPoseAddLayer(HumanPose& output, const HumanPose& layer, float w, const HumanPoseMask& mask);
