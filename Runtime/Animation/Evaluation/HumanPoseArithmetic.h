#pragma once

#include "Runtime/Animation/Evaluation/HumanPose.h"

// Whole-pose arithmetic on the root and goal transforms and every muscle value (body, fingers,
// translation entries); look-at fields, goal weights and hints and the other hand fields stay.
// The result may be one of the inputs.

// a composed with b; muscles add.
void HumanPoseAdd(HumanPose& result, const HumanPose& a, const HumanPose& b);
// a relative to b with unit scales, so that HumanPoseAdd(b, difference) gives a back; muscles
// subtract.
void HumanPoseSub(HumanPose& result, const HumanPose& a, const HumanPose& b);
// Translations and muscles scaled by w, rotations weighted towards the identity, unit scales.
void HumanPoseWeight(HumanPose& result, const HumanPose& source, float w);
// Left and right exchanged in place: muscles, goals, fingers and translation entries swap sides,
// positions mirror across x. Mirroring twice gives the pose back.
void HumanPoseMirror(HumanPose& pose);
// One transform mirrored across x; a goal's also keeps its own axes (the caller swaps sides).
xform MirrorXform(const xform& x);
xform MirrorGoalXform(const xform& x, uint32_t goal);
