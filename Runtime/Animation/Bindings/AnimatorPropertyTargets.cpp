#include "Runtime/Animation/Bindings/AnimatorPropertyTargets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "Runtime/Animation/Bindings/AnimatedPropertyBinder.h"
#include "Runtime/Animation/Bindings/TransformPathList.h"
#include "Runtime/Animation/Evaluation/EulerRotation.h"
#include "Runtime/Animation/Evaluation/QuaternionMath.h"
#include "Runtime/Transform/RectTransform.h"

namespace
{
using pravik::memory::Allocator;

// The floats a constant binding is compared with: the transform's own local value, or the avatar's
// default pose for the node.
void ReferenceValue(uint32_t attribute, const TransformPathEntry& entry, const AvatarConstant* avatar,
                    bool transformHierarchy, float out[4])
{
    Vector3f t, s;
    Quaternionf q;
    if (transformHierarchy)
    {
        t = entry.m_Transform->GetLocalPosition();
        q = entry.m_Transform->GetLocalRotation();
        s = entry.m_Transform->GetLocalScale();
    }
    else
    {
        const xform& x = avatar->m_DefaultPose->x[entry.m_Node];
        t = Vector3f(x.t.x, x.t.y, x.t.z);
        q = Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w);
        s = Vector3f(x.s.x, x.s.y, x.s.z);
    }
    switch (attribute)
    {
    case kTransformPosition: std::memcpy(out, &t, 3 * sizeof(float)); break;
    case kTransformScale: std::memcpy(out, &s, 3 * sizeof(float)); break;
    case kTransformRotation:
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        break;
    default:
    {
        Vector3f euler;
        EulerFromQuaternion(euler, q, kOrderZXY);
        out[0] = euler.x * 57.29578f, out[1] = euler.y * 57.29578f, out[2] = euler.z * 57.29578f;
    }
    }
}

// Nulls every pointer to a target that goes.
void OnTargetEvent(void* userData, Object* sender, int event)
{
    if (event != kWillDestroyEvent)
        return;
    auto& targets = *static_cast<AnimatorPropertyTargets*>(userData);
    for (uint32_t i = 0; i < targets.m_TransformCount; ++i)
        if (targets.m_Transforms[i].m_Target == sender)
            targets.m_Transforms[i].m_Target = nullptr;
    for (uint32_t i = 0; i < targets.m_TransformWriteCount; ++i)
        if (targets.m_TransformWrites[i].m_Target == sender)
            targets.m_TransformWrites[i].m_Target = nullptr;
    for (uint32_t i = 0; i < targets.m_HumanDrivenCount; ++i)
        if (targets.m_HumanDriven[i] == sender)
            targets.m_HumanDriven[i] = nullptr;
    auto forget = [sender](BoundCurve* curves, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            if (curves[i].targetObject == sender)
                curves[i] = BoundCurve();
    };
    forget(targets.m_Floats, targets.m_FloatCount);
    forget(targets.m_References, targets.m_ReferenceCount);
    if (targets.m_Root == sender)
        targets.m_Root = nullptr;
}

void Listen(AnimatorPropertyTargets& targets, Object* target)
{
    if (target != nullptr && !target->HasEventListener(OnTargetEvent, &targets))
        target->AddEventListener(OnTargetEvent, &targets);
}

void Unlisten(AnimatorPropertyTargets& targets, Object* target)
{
    if (target != nullptr)
        target->RemoveEventListener(OnTargetEvent, &targets);
}

void WriteTransform(Transform& target, uint32_t attribute, const ValueArray& values, int32_t index)
{
    switch (attribute)
    {
    case kTransformPosition:
    {
        const float4& p = values.m_PositionValues[index];
        target.SetLocalPositionDeferred(Vector3f(p.x, p.y, p.z));
        break;
    }
    case kTransformScale:
    {
        const float4& s = values.m_ScaleValues[index];
        target.SetLocalScaleDeferred(Vector3f(s.x, s.y, s.z));
        break;
    }
    default:
    {
        const float4 q = QuaternionNormalize(values.m_QuaternionValues[index]);
        target.SetLocalRotationDeferred(Quaternionf(q.x, q.y, q.z, q.w));
    }
    }
}

// Skeleton nodes that a scale binding of the set reaches (its own, or an ancestor's): the skinned
// children hanging from them are written with their scale.
void MarkScaledSkinnedMeshRoots(const ControllerValueSet& set, const AvatarConstant* avatar,
                                AnimatorSkinnedMeshRoots& roots)
{
    const Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    const uint32_t count = skeleton != nullptr ? skeleton->nodeCount : 0;
    std::vector<bool> scaled(count, false);
    for (uint32_t n = 0; n < count; ++n)
    {
        if (AnimatorBinder::IsHumanBone(avatar, int32_t(n)))
            continue;
        const int32_t parent = skeleton->nodes[n].parentId;
        scaled[n] = parent >= 0 && uint32_t(parent) < n && scaled[uint32_t(parent)];
        for (uint32_t i = 0; i < set.m_TransformCount && !scaled[n]; ++i)
            scaled[n] = set.m_TransformBindings[i].m_Attribute == kTransformScale &&
                        set.m_TransformBindings[i].m_Path == skeleton->ids[n];
    }
    for (uint32_t i = 0; i < roots.m_Count; ++i)
    {
        const int32_t node = roots.m_Entries[i].m_Node;
        roots.m_Entries[i].m_Scaled = node >= 0 && uint32_t(node) < count && scaled[uint32_t(node)];
    }
}

// Slots of each transform value within its kind, in binding order.
template <class Visit>
void ForEachTransformSlot(const AnimatorPropertyTargets& targets, Visit visit)
{
    int32_t next[3] = {};
    for (uint32_t i = 0; i < targets.m_TransformCount; ++i)
    {
        const uint32_t attribute = targets.m_Transforms[i].m_Attribute;
        const int kind = attribute == kTransformPosition ? 0 : attribute == kTransformScale ? 2 : 1;
        visit(targets.m_Transforms[i], next[kind]++);
    }
}

// Each field-holding target hears AwakeAfterLoad once per run of changed writes to it.
template <class Write>
void ApplyCurves(const BoundCurve* curves, uint32_t count, Write write)
{
    Object* pending = nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        const BoundCurve& curve = curves[i];
        if (curve.targetObject == nullptr || !write(curve, i))
            continue;
        auto* target = static_cast<Object*>(curve.targetObject);
        if (pending != nullptr && pending != target)
            pending->AwakeAfterLoad(16);
        pending = target;
    }
    if (pending != nullptr)
        pending->AwakeAfterLoad(16);
}
} // namespace

namespace AnimatorBinder
{
bool IsHumanBone(const AvatarConstant* avatar, int32_t node)
{
    const Human* human = avatar != nullptr ? avatar->m_Human.Get() : nullptr;
    if (human == nullptr || node < 0)
        return false;
    for (int32_t humanNode : human->boneIndex)
        if (humanNode >= 0 && uint32_t(humanNode) < avatar->m_HumanSkeletonIndexCount &&
            avatar->m_HumanSkeletonIndexArray[humanNode] == node)
            return true;
    return false;
}

AnimatorPropertyTargets* BindPropertyTargets(const ControllerValueSet& set, Transform& root, const AvatarConstant* avatar,
                                             bool transformHierarchy, AnimatorSkinnedMeshRoots* skinnedMeshRoots,
                                             bool trimConstantBindings, ValueArray& defaults, Allocator& allocator)
{
    const std::vector<TransformPathEntry> hierarchy = CollectTransformPaths(root, avatar);

    auto* targets = new (allocator.AllocateRecord<AnimatorPropertyTargets>()) AnimatorPropertyTargets();
    targets->m_Set = &set;
    targets->m_Root = &root;
    std::vector<const TransformPathEntry*> bound(set.m_TransformCount, nullptr);
    std::vector<Transform*> humanDriven;
    for (uint32_t i = 0; i < set.m_TransformCount; ++i)
    {
        const TransformPathEntry* entry = FindTransformPath(hierarchy, set.m_TransformBindings[i].m_Path);
        if (entry != nullptr && IsHumanBone(avatar, entry->m_Node))
            humanDriven.push_back(entry->m_Transform);
        else
            bound[i] = entry;
    }

    // Constants already in place need not be written: drop those after the last one that differs.
    uint32_t kept = set.m_TransformCount;
    if (trimConstantBindings)
    {
        kept = set.m_ConstantStart;
        const float* constant = set.m_ConstantValues;
        for (uint32_t i = set.m_ConstantStart; i < set.m_TransformCount; ++i)
        {
            const uint32_t attribute = set.m_TransformBindings[i].m_Attribute;
            const uint32_t width = TransformValueWidth(attribute);
            const TransformPathEntry* entry = bound[i];
            if (entry != nullptr && (transformHierarchy || entry->m_Node >= 0))
            {
                float reference[4];
                ReferenceValue(attribute, *entry, avatar, transformHierarchy, reference);
                for (uint32_t k = 0; k < width; ++k)
                    if (std::fabs(constant[k] - reference[k]) > 0.00001f)
                        kept = i + 1;
            }
            constant += width;
        }
        targets->m_ConstantsTrimmed = kept == set.m_ConstantStart && set.m_ConstantStart < set.m_TransformCount;
    }

    targets->m_TransformCount = kept;
    targets->m_Transforms = allocator.AllocateArray<AnimatorTransformTarget>(kept);
    targets->m_UsesSetters = dynamic_cast<UI::RectTransform*>(&root) != nullptr;
    for (uint32_t i = 0; i < kept; ++i)
    {
        Transform* target = bound[i] != nullptr ? bound[i]->m_Transform : nullptr;
        targets->m_Transforms[i] = {set.m_TransformBindings[i].m_Attribute, target};
        if (target == nullptr)
            continue;
        targets->m_UsesSetters |= dynamic_cast<UI::RectTransform*>(target) != nullptr;
        targets->m_ChannelBits |= set.m_TransformBindings[i].m_Attribute == kTransformScale ? 11u : 3u;
    }
    ForEachTransformSlot(*targets, [&](const AnimatorTransformTarget& t, int32_t slot) {
        if (t.m_Target != &root)
            return;
        (t.m_Attribute == kTransformPosition ? targets->m_RootPositionIndex
         : t.m_Attribute == kTransformScale  ? targets->m_RootScaleIndex
                                             : targets->m_RootRotationIndex) = slot;
    });

    // Kinds are written independently of each other, so only the order of one kind's writes to a
    // transform matters: a second value of a kind opens a later record.
    std::vector<AnimatorTransformWrite> writes;
    std::unordered_map<const Transform*, size_t> lastWrite;
    ForEachTransformSlot(*targets, [&](const AnimatorTransformTarget& t, int32_t slot) {
        if (t.m_Target == nullptr)
            return;
        int32_t AnimatorTransformWrite::*kind = t.m_Attribute == kTransformPosition ? &AnimatorTransformWrite::m_Position
                                                : t.m_Attribute == kTransformScale  ? &AnimatorTransformWrite::m_Scale
                                                                                    : &AnimatorTransformWrite::m_Rotation;
        const auto found = lastWrite.find(t.m_Target);
        size_t record = found != lastWrite.end() ? found->second : writes.size();
        if (record == writes.size() || writes[record].*kind >= 0)
        {
            record = writes.size();
            lastWrite[t.m_Target] = record;
            writes.push_back({t.m_Target, -1, -1, -1});
        }
        writes[record].*kind = slot;
    });
    targets->m_TransformWriteCount = uint32_t(writes.size());
    targets->m_TransformWrites = allocator.AllocateArray<AnimatorTransformWrite>(writes.size());
    std::copy(writes.begin(), writes.end(), targets->m_TransformWrites);

    targets->m_FloatCount = set.m_FloatCount;
    targets->m_Floats = allocator.AllocateArray<BoundCurve>(set.m_FloatCount);
    for (uint32_t i = 0; i < set.m_FloatCount; ++i)
    {
        BoundCurve& curve = *new (&targets->m_Floats[i]) BoundCurve();
        const TransformPathEntry* entry = FindTransformPath(hierarchy, set.m_FloatBindings[i].path);
        if (entry == nullptr || AnimatedPropertyBinder::ResolveBinding(set.m_FloatBindings[i], *entry->m_Transform,
                                                                       curve) == kAnimationBindingFailed)
            curve = BoundCurve();
    }
    targets->m_ReferenceCount = set.m_ReferenceCount;
    targets->m_References = allocator.AllocateArray<BoundCurve>(set.m_ReferenceCount);
    for (uint32_t i = 0; i < set.m_ReferenceCount; ++i)
    {
        BoundCurve& curve = *new (&targets->m_References[i]) BoundCurve();
        const TransformPathEntry* entry = FindTransformPath(hierarchy, set.m_ReferenceBindings[i].path);
        const bool resolved =
            entry != nullptr && AnimatedPropertyBinder::ResolveBinding(set.m_ReferenceBindings[i], *entry->m_Transform,
                                                                       curve) != kAnimationBindingFailed;
        if (!resolved || (curve.customBinding == nullptr && curve.kind != BoundCurve::kScriptReference))
            curve = BoundCurve();
    }

    targets->m_HumanDrivenCount = uint32_t(humanDriven.size());
    targets->m_HumanDriven = allocator.AllocateArray<Transform*>(humanDriven.size());
    std::copy(humanDriven.begin(), humanDriven.end(), targets->m_HumanDriven);

    const uint32_t valueCount = set.m_FloatCount + set.m_ReferenceCount + kept;
    targets->m_Values = CopyValueArrayConstant(*set.m_Values, valueCount, allocator);
    const Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton != nullptr)
    {
        targets->m_SkeletonNodeCount = skeleton->nodeCount;
        targets->m_SkeletonMap = allocator.AllocateArray<SkeletonTQSMap>(skeleton->nodeCount);
        for (uint32_t n = 0; n < skeleton->nodeCount; ++n)
            targets->m_SkeletonMap[n] = {-1, -1, -1};
        uint32_t i = 0;
        ForEachTransformSlot(*targets, [&](const AnimatorTransformTarget& t, int32_t slot) {
            const TransformPathEntry* entry = bound[i++];
            if (entry == nullptr || entry->m_Node < 0)
                return;
            SkeletonTQSMap& map = targets->m_SkeletonMap[entry->m_Node];
            (t.m_Attribute == kTransformPosition ? map.m_TIndex
             : t.m_Attribute == kTransformScale  ? map.m_SIndex
                                                 : map.m_QIndex) = slot;
        });
        const Skeleton* motionSkeleton = avatar->m_RootMotionSkeleton.Get();
        const int32_t* motionNodes = avatar->m_RootMotionSkeletonIndexArray.Get();
        if (avatar->m_RootMotionBoneIndex != -1 && motionSkeleton != nullptr && motionNodes != nullptr)
        {
            targets->m_RootMotionMap = allocator.AllocateArray<SkeletonTQSMap>(motionSkeleton->nodeCount);
            for (uint32_t n = 0; n < motionSkeleton->nodeCount; ++n)
            {
                const int32_t node = n < avatar->m_RootMotionSkeletonIndexCount ? motionNodes[n] : -1;
                targets->m_RootMotionMap[n] =
                    node >= 0 && uint32_t(node) < skeleton->nodeCount ? targets->m_SkeletonMap[node] : SkeletonTQSMap{-1, -1, -1};
            }
        }
    }

    if (!transformHierarchy && skinnedMeshRoots != nullptr)
        MarkScaledSkinnedMeshRoots(set, avatar, *skinnedMeshRoots);

    Listen(*targets, &root);
    for (uint32_t i = 0; i < kept; ++i)
        Listen(*targets, targets->m_Transforms[i].m_Target);
    for (Transform* transform : humanDriven)
        Listen(*targets, transform);
    for (uint32_t i = 0; i < targets->m_FloatCount; ++i)
        Listen(*targets, static_cast<Object*>(targets->m_Floats[i].targetObject));
    for (uint32_t i = 0; i < targets->m_ReferenceCount; ++i)
        Listen(*targets, static_cast<Object*>(targets->m_References[i].targetObject));

    CaptureDefaultValues(*targets, defaults);
    return targets;
}

void ReleasePropertyTargets(AnimatorPropertyTargets* targets, Allocator& allocator)
{
    if (targets == nullptr)
        return;
    Unlisten(*targets, targets->m_Root);
    for (uint32_t i = 0; i < targets->m_TransformCount; ++i)
        Unlisten(*targets, targets->m_Transforms[i].m_Target);
    for (uint32_t i = 0; i < targets->m_HumanDrivenCount; ++i)
        Unlisten(*targets, targets->m_HumanDriven[i]);
    for (uint32_t i = 0; i < targets->m_FloatCount; ++i)
        Unlisten(*targets, static_cast<Object*>(targets->m_Floats[i].targetObject));
    for (uint32_t i = 0; i < targets->m_ReferenceCount; ++i)
        Unlisten(*targets, static_cast<Object*>(targets->m_References[i].targetObject));
    allocator.Deallocate(targets->m_SkeletonMap);
    allocator.Deallocate(targets->m_RootMotionMap);
    DestroyValueArrayConstant(targets->m_Values, allocator);
    allocator.Deallocate(targets->m_HumanDriven);
    allocator.Deallocate(targets->m_References);
    allocator.Deallocate(targets->m_Floats);
    allocator.Deallocate(targets->m_TransformWrites);
    allocator.Deallocate(targets->m_Transforms);
    allocator.Deallocate(targets);
}

void CaptureDefaultValues(const AnimatorPropertyTargets& targets, ValueArray& values)
{
    ForEachTransformSlot(targets, [&](const AnimatorTransformTarget& t, int32_t slot) {
        if (t.m_Target == nullptr)
            return;
        if (t.m_Attribute == kTransformPosition)
        {
            const Vector3f& p = t.m_Target->GetLocalPosition();
            values.m_PositionValues[slot] = {p.x, p.y, p.z, 0.0f};
        }
        else if (t.m_Attribute == kTransformScale)
        {
            const Vector3f& s = t.m_Target->GetLocalScale();
            values.m_ScaleValues[slot] = {s.x, s.y, s.z, 1.0f};
        }
        else
        {
            const Quaternionf& q = t.m_Target->GetLocalRotation();
            values.m_QuaternionValues[slot] = {q.x, q.y, q.z, q.w};
        }
    });
    for (uint32_t i = 0; i < targets.m_FloatCount; ++i)
        if (targets.m_Floats[i].targetObject != nullptr)
            values.m_FloatValues[i] = AnimatedPropertyBinder::ReadFloat(targets.m_Floats[i]);
    for (uint32_t i = 0; i < targets.m_ReferenceCount; ++i)
        if (targets.m_References[i].targetObject != nullptr)
            values.m_IntValues[i] = AnimatedPropertyBinder::ReadReference(targets.m_References[i]);

    const ControllerValueSet& set = *targets.m_Set;
    int32_t next[3] = {};
    const float* constant = set.m_ConstantValues;
    for (uint32_t i = 0; i < set.m_TransformCount; ++i)
    {
        const uint32_t attribute = set.m_TransformBindings[i].m_Attribute;
        const int kind = attribute == kTransformPosition ? 0 : attribute == kTransformScale ? 2 : 1;
        const int32_t slot = next[kind]++;
        if (i < set.m_ConstantStart)
            continue;
        const float* c = constant;
        constant += TransformValueWidth(attribute);
        if (kind == 0)
            values.m_PositionValues[slot] = {c[0], c[1], c[2], 0.0f};
        else if (kind == 2)
            values.m_ScaleValues[slot] = {c[0], c[1], c[2], 1.0f};
        else if (attribute == kTransformEuler)
            values.m_QuaternionValues[slot] = EulerDegreesToQuaternion({c[0], c[1], c[2], 0.0f}, kOrderZXY);
        else
            values.m_QuaternionValues[slot] = {c[0], c[1], c[2], c[3]};
    }
}

void ApplyTransformValues(const AnimatorPropertyTargets& targets, const ValueArray& values, const Transform* excluded)
{
    // Each write would wait on its target's lines and on its rotation's square root and division:
    // a chunk's lines are asked for and its rotations normalised before any of its writes, so
    // that the misses and the divisions overlap. Likewise the child lists, once their pointers
    // are at hand.
    constexpr uint32_t kChunk = 32;
    float4 rotations[kChunk];
    const uint32_t count = targets.m_TransformWriteCount;
    for (uint32_t first = 0; first < count; first += kChunk)
    {
        const AnimatorTransformWrite* writes = targets.m_TransformWrites + first;
        const uint32_t chunk = std::min(kChunk, count - first);
        for (uint32_t i = 0; i < chunk; ++i)
        {
            if (const Transform* target = writes[i].m_Target)
            {
                const char* bytes = reinterpret_cast<const char*>(target);
                for (size_t offset = 0; offset < sizeof(Transform); offset += 64)
                    __builtin_prefetch(bytes + offset, 1);
            }
            if (writes[i].m_Rotation >= 0)
                rotations[i] = QuaternionNormalize(values.m_QuaternionValues[writes[i].m_Rotation]);
        }
        for (uint32_t i = 0; i < chunk; ++i)
        {
            const AnimatorTransformWrite& write = writes[i];
            if (write.m_Target == nullptr || write.m_Target == excluded)
                continue;
            if (write.m_Position >= 0)
                WriteTransform(*write.m_Target, kTransformPosition, values, write.m_Position);
            if (write.m_Rotation >= 0)
                write.m_Target->SetLocalRotationDeferred(
                    Quaternionf(rotations[i].x, rotations[i].y, rotations[i].z, rotations[i].w));
            if (write.m_Scale >= 0)
                WriteTransform(*write.m_Target, kTransformScale, values, write.m_Scale);
            // For the notification that follows the writes, which walks the child lists.
            __builtin_prefetch(write.m_Target->GetChildren().data());
        }
    }
}

void ApplyRootTransform(const AnimatorPropertyTargets& targets, const ValueArray& values)
{
    Transform* root = targets.m_Root;
    if (root == nullptr)
        return;
    if (targets.m_RootPositionIndex >= 0)
        WriteTransform(*root, kTransformPosition, values, targets.m_RootPositionIndex);
    if (targets.m_RootRotationIndex >= 0)
        WriteTransform(*root, kTransformRotation, values, targets.m_RootRotationIndex);
    if (targets.m_RootScaleIndex >= 0)
        WriteTransform(*root, kTransformScale, values, targets.m_RootScaleIndex);
    root->SendPendingChanges();
}

void ApplyFloatValues(const AnimatorPropertyTargets& targets, const ValueArray& values)
{
    ApplyCurves(targets.m_Floats, targets.m_FloatCount, [&](const BoundCurve& curve, uint32_t i) {
        return AnimatedPropertyBinder::WriteFloat(curve, values.m_FloatValues[i]);
    });
}

void ApplyReferenceValues(const AnimatorPropertyTargets& targets, const ValueArray& values)
{
    ApplyCurves(targets.m_References, targets.m_ReferenceCount, [&](const BoundCurve& curve, uint32_t i) {
        return AnimatedPropertyBinder::WriteReference(curve, values.m_IntValues[i]);
    });
}

bool RootHasTransformValue(const AnimatorPropertyTargets& targets, bool ignorePositionAndRotation)
{
    if (ignorePositionAndRotation || (targets.m_RootPositionIndex < 0 && targets.m_RootRotationIndex < 0))
        return targets.m_RootScaleIndex >= 0;
    return true;
}
} // namespace AnimatorBinder
