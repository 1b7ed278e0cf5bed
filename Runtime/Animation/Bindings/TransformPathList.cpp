#include "Runtime/Animation/Bindings/TransformPathList.h"

#include <string>

#include "Runtime/Animation/Evaluation/AvatarConstant.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Transform/Transform.h"

namespace
{
void CollectPathsBelow(Transform& transform, const std::string& path, const AvatarConstant* avatar,
                       std::vector<TransformPathEntry>& out)
{
    const uint32_t hash = path.empty() ? 0u : Crc32OfString(path.c_str());
    const Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    out.push_back({hash, &transform, skeleton != nullptr ? SkeletonFindNode(*skeleton, hash) : -1});
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        CollectPathsBelow(child, path.empty() ? std::string(child.GetName()) : path + "/" + child.GetName(), avatar,
                          out);
    }
}
} // namespace

std::vector<TransformPathEntry> CollectTransformPaths(Transform& root, const AvatarConstant* avatar)
{
    std::vector<TransformPathEntry> list;
    CollectPathsBelow(root, std::string(), avatar, list);
    return list;
}

const TransformPathEntry* FindTransformPath(const std::vector<TransformPathEntry>& list, uint32_t path)
{
    for (const TransformPathEntry& entry : list)
        if (entry.m_Path == path)
            return &entry;
    return nullptr;
}
