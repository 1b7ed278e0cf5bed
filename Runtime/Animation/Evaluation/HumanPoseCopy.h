#pragma once

#include "Runtime/Animation/Evaluation/Human.h"
#include "Runtime/Animation/Evaluation/HumanPose.h"

// Resetting and copying poses. None of these touches the look-at fields, the goals' weights and
// hints or the hands' grab fields, so the IK requests set on an output pose survive copies into it.

// Identity root and goal transforms, zero muscles, finger muscles and translation entries.
void HumanPoseClear(HumanPose& pose);
// The muscles, finger muscles and translation entries, and with musclesOnly 0 also the root and
// goal transforms.
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, int musclesOnly);
// The parts the mask selects; the others get identity transforms and zeros.
void HumanPoseMaskedCopy(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
// Moves the muscles of a missing neck, chest or shoulder onto the bone that takes over its turn
// (head, spine, upper arm), so a skeleton without them still bends as much.
void HumanFoldMissingBones(const Human& human, HumanPose& pose);
