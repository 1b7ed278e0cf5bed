#pragma once
#include <cstdint>

#include "Runtime/Math/Matrix4x4f.h"

namespace Tovra
{
class Component;
}
class SharedMeshData;

// What the animation module answers a skinned renderer bound to an animator's skeleton: bone
// matrices computed from the animator's pose (world space, or root-relative with bind poses).
struct AnimatorBoneRequest
{
    Tovra::Component* animator = nullptr;
    const uint16_t* skeletonIndices = nullptr;
    uint16_t rootSkeletonIndex = 0;
    int boneCount = 0;
    SharedMeshData* sharedMeshData = nullptr; // acquired for its bind poses, or none
    bool worldSpace = false;
    Matrix4x4f* output = nullptr;
};

// The animation module's side of skinning by an animator: it installs its implementation at
// start-up and clears the slot at shut-down; without it renderers that have no bone transforms
// are not skinned by bones.
class ISkinnedMeshAnimation
{
public:
    virtual ~ISkinnedMeshAnimation() {}
    // The skeleton index of each bone-name hash; false when one is missing.
    virtual bool MapSkeletonIndices(Tovra::Component& animator, const uint32_t* hashes, int count, uint16_t* out) = 0;
    // Writes the request's matrices at once on the calling thread; false when it cannot.
    virtual bool ComputeSkinBoneMatrices(const AnimatorBoneRequest& request) = 0;
};

ISkinnedMeshAnimation* GetSkinnedMeshAnimation();
void SetSkinnedMeshAnimation(ISkinnedMeshAnimation* animation);
