#pragma once
#include <cstdint>

#include "Runtime/Animation/Bindings/AnimatorSkeletonBindings.h"
#include "Runtime/Animation/Bindings/ControllerValueSet.h"
#include "Runtime/Animation/Evaluation/AvatarConstant.h"
#include "Runtime/Animation/Evaluation/SkeletonValues.h"

class Object;
class Transform;

struct AnimatorTransformTarget
{
    uint32_t m_Attribute; // kTransformPosition, kTransformRotation, kTransformScale or kTransformEuler
    Transform* m_Target;  // null when unbound, driven by the human pose, or destroyed
};

// One bound transform's value slots (-1 where it has none of a kind), so a write visits each
// transform once rather than once per value.
struct AnimatorTransformWrite
{
    Transform* m_Target; // nulled with the target
    int32_t m_Position;
    int32_t m_Rotation;
    int32_t m_Scale;
};

// One animator's targets of a value set's values. Destroyed targets are nulled by a listener, so
// every write skips them.
struct AnimatorPropertyTargets
{
    const ControllerValueSet* m_Set = nullptr;
    Transform* m_Root = nullptr;
    uint32_t m_TransformCount = 0; // the set's transform values kept, a prefix of them
    AnimatorTransformTarget* m_Transforms = nullptr;
    // The bound targets by transform, in the order of their first value; a transform with two
    // values of one kind (a quaternion and an Euler rotation) takes a later record for the second.
    uint32_t m_TransformWriteCount = 0;
    AnimatorTransformWrite* m_TransformWrites = nullptr;
    uint32_t m_FloatCount = 0;
    BoundCurve* m_Floats = nullptr; // an empty record for a binding that did not resolve
    uint32_t m_ReferenceCount = 0;
    BoundCurve* m_References = nullptr;
    uint32_t m_HumanDrivenCount = 0;
    Transform** m_HumanDriven = nullptr; // left to the human pose, never written here
    uint32_t m_ChannelBits = 0;          // 3 with any transform bound, 11 with a scale
    bool m_UsesSetters = false;          // a RectTransform is written through its setters
    bool m_ConstantsTrimmed = false;
    int32_t m_RootPositionIndex = -1;
    int32_t m_RootRotationIndex = -1;
    int32_t m_RootScaleIndex = -1;
    // The runtime's binding data: the kept values, and per avatar skeleton node its value slots.
    ValueArrayConstant* m_Values = nullptr;
    uint32_t m_SkeletonNodeCount = 0;
    SkeletonTQSMap* m_SkeletonMap = nullptr;
    // The same per node of the avatar's root motion skeleton; null without a root motion bone.
    SkeletonTQSMap* m_RootMotionMap = nullptr;
};

namespace AnimatorBinder
{
// A node the human pose places (one of the human's bones); never for a generic avatar.
bool IsHumanBone(const AvatarConstant* avatar, int32_t node);
// `transformHierarchy`: the animator's transforms stand for the avatar's skeleton (references for
// trimming are the transforms' own values); otherwise the avatar's default pose is, and the
// optimized variant's `skinnedMeshRoots` learn which of them a scale binding reaches. `defaults`,
// made for the set's values, receives the values found in the scene.
AnimatorPropertyTargets* BindPropertyTargets(const ControllerValueSet& set, Transform& root,
                                             const AvatarConstant* avatar, bool transformHierarchy,
                                             AnimatorSkinnedMeshRoots* skinnedMeshRoots, bool trimConstantBindings,
                                             ValueArray& defaults, pravik::memory::Allocator& allocator);
void ReleasePropertyTargets(AnimatorPropertyTargets* targets, pravik::memory::Allocator& allocator);

// The current local transforms, floats and references of the bound targets into their slots, then
// the set's shared constants into theirs.
void CaptureDefaultValues(const AnimatorPropertyTargets& targets, ValueArray& values);
// Every bound transform but `excluded` (normally the root) from the values.
void ApplyTransformValues(const AnimatorPropertyTargets& targets, const ValueArray& values, const Transform* excluded);
// The root's own values, then its pending changes sent down the hierarchy.
void ApplyRootTransform(const AnimatorPropertyTargets& targets, const ValueArray& values);
void ApplyFloatValues(const AnimatorPropertyTargets& targets, const ValueArray& values);
void ApplyReferenceValues(const AnimatorPropertyTargets& targets, const ValueArray& values);
// With `ignorePositionAndRotation`, or when the root has neither, whether the root has a scale value.
bool RootHasTransformValue(const AnimatorPropertyTargets& targets, bool ignorePositionAndRotation);
} // namespace AnimatorBinder
