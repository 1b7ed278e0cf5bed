#pragma once
#include <cstdint>
#include <vector>

struct AvatarConstant;
class Transform;

struct TransformPathEntry
{
    uint32_t m_Path; // CRC-32 of the "/"-joined names below the root; the root's is 0
    Transform* m_Transform;
    int32_t m_Node; // the avatar skeleton node with that path, -1 for none
};

// The hierarchy below `root`, depth first, the root first.
std::vector<TransformPathEntry> CollectTransformPaths(Transform& root, const AvatarConstant* avatar);
const TransformPathEntry* FindTransformPath(const std::vector<TransformPathEntry>& list, uint32_t path);
