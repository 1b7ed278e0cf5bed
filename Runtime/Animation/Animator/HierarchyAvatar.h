#pragma once
#include "Runtime/Animation/Evaluation/AvatarConstant.h"

class Transform;

// The generic avatar of an Animator whose avatar gives none: a skeleton of the hierarchy below
// `root` (depth first, node ids the transforms' path hashes, the root's 0), its default pose the
// transforms' current local values; no human, no root motion bone.
AvatarConstant* CreateHierarchyAvatarConstant(Transform& root, pravik::memory::Allocator& allocator);
// Also frees the skeleton and pose made with it; null does nothing.
void DestroyHierarchyAvatarConstant(AvatarConstant* constant, pravik::memory::Allocator& allocator);
