#pragma once
#include <cstdint>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Threads/JobTypes.h"

namespace Tovra
{
class Component;
}
class SharedMeshData;

// One skinning job over the skeleton of an Animator without a transform hierarchy: filled by the
// renderer (from kMemTempJobAlloc), released by the job with the mesh data reference it holds.
struct AnimatorSkinningJobData
{
    Tovra::Component* animator = nullptr;
    const uint16_t* boneIndices = nullptr; // skeleton nodes, from IAnimation::BindSkeletonBones
    int32_t rootIndex = 0;                 // the mesh's root bone node
    int32_t boneCount = 0;
    SharedMeshData* meshData = nullptr; // holds the bind poses, or null
    bool globalMatrices = false;        // world matrices instead of root-relative skinning ones
    Matrix4x4f* output = nullptr;       // boneCount matrices
};

// The animation module's job over an AnimatorSkinningJobData (the user data), set at its start-up;
// without it renderers that have no bone transforms are not skinned by bones.
JobFunc* GetAnimatorSkinningJob();
void SetAnimatorSkinningJob(JobFunc* job);
