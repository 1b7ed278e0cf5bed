// Where an Animator's avatar skeleton sits: the transform of its hierarchy whose children match the
// skeleton's nodes best, by path (with a transform hierarchy) or by name.
#include "Runtime/Animation/Animator/Animator.h"

#include <cstring>

#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Evaluation/AvatarConstant.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// The running CRC state of a path, one name further; from the initial state no "/" goes first.
uint32_t AppendPathHash(uint32_t state, const char* name)
{
    if (state != Crc32Init())
        state = Crc32Update(state, "/", 1);
    return Crc32Update(state, name, std::strlen(name));
}

const char* TransformName(const Transform& transform)
{
    const Tovra::GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : "";
}

void CollectHierarchy(Transform& transform, dynamic_array<Transform*>& hierarchy)
{
    hierarchy.push_back(&transform);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectHierarchy(transform.GetChild(i), hierarchy);
}

int CountSkeletonPathMatches(const Skeleton& skeleton, Transform& transform, uint32_t node, uint32_t state)
{
    if (node >= skeleton.nodeCount)
        return 0;
    const int childCount = transform.GetChildrenCount();
    int matches = 0;
    int found = 0;
    for (uint32_t j = node; j < skeleton.nodeCount && childCount > 0; ++j)
    {
        if (skeleton.nodes[j].parentId != int32_t(node))
            continue;
        // Children usually come in the skeleton's order: start after the last match.
        for (int k = 0; k < childCount; ++k)
        {
            Transform& child = transform.GetChild((found + k) % childCount);
            const uint32_t childState = AppendPathHash(state, TransformName(child));
            if (Crc32Finalize(childState) != skeleton.ids[j])
                continue;
            ++found;
            matches += 1 + CountSkeletonPathMatches(skeleton, child, j, childState);
            break;
        }
    }
    return matches;
}

int CountSkeletonNameMatches(const AvatarConstant& constant, const Skeleton& skeleton, Transform& transform)
{
    const uint32_t names = std::min(constant.m_SkeletonNameIDCount, skeleton.nodeCount);
    int matches = 0;
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        const uint32_t id = Crc32OfString(TransformName(transform.GetChild(i)));
        for (uint32_t n = 0; n < names; ++n)
            matches += constant.m_SkeletonNameIDArray[n] == id ? 1 : 0;
    }
    return matches;
}

Transform* FindAvatarRootCandidate(const AvatarConstant& constant, const Skeleton& skeleton, Transform& root,
                                   bool withHierarchy)
{
    dynamic_array<Transform*> hierarchy(kMemTempAlloc);
    hierarchy.reserve(size_t(skeleton.nodeCount) * 2);
    CollectHierarchy(root, hierarchy);
    Transform* best = nullptr;
    int bestCount = 0;
    for (size_t i = 0; i < hierarchy.size(); ++i)
    {
        const int score = withHierarchy ? CountSkeletonPathMatches(skeleton, *hierarchy[i], 0, Crc32Init())
                                        : CountSkeletonNameMatches(constant, skeleton, *hierarchy[i]);
        if (score > bestCount)
        {
            best = hierarchy[i];
            bestCount = score;
        }
        // No later transform could do better.
        if (size_t(bestCount) >= hierarchy.size() - i - 1)
            break;
    }
    return best;
}
} // namespace

Transform* Animator::FindAvatarRoot()
{
    Transform* own = GetTransformPtr();
    const Avatar* avatar = m_Avatar.Resolve();
    const AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    if (own == nullptr || constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return own;
    Transform* found =
        FindAvatarRootCandidate(*constant, *constant->m_AvatarSkeleton, *own, m_HasTransformHierarchy);
    return found != nullptr ? found : own;
}
