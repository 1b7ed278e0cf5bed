#include "Runtime/Animation/Evaluation/Skeleton.h"

#include <algorithm>
#include <cassert>

namespace
{
template <class Pose, class Entry>
Pose* CreatePose(const Skeleton& skeleton, const Entry& identity, pravik::memory::Allocator& allocator)
{
    Pose* pose = allocator.AllocateRecord<Pose>();
    if (pose == nullptr)
        return nullptr;
    Entry* entries = allocator.AllocateArray<Entry>(skeleton.nodeCount, 16);
    if (entries == nullptr && skeleton.nodeCount != 0)
    {
        allocator.Deallocate(pose);
        return nullptr;
    }
    std::fill(entries, entries + skeleton.nodeCount, identity);
    pose->count = entries == nullptr ? 0 : skeleton.nodeCount;
    pose->x = entries;
    return pose;
}

template <class Pose>
void DestroyPose(Pose* pose, pravik::memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    if (!pose->x.IsNull())
        allocator.Deallocate(pose->x.Get());
    allocator.Deallocate(pose);
}
} // namespace

const Axes* SkeletonNodeAxes(const Skeleton& skeleton, int32_t node)
{
    assert(node >= 0 && uint32_t(node) < skeleton.nodeCount);
    const int32_t k = skeleton.nodes[node].axesId;
    if (k == -1)
        return nullptr;
    assert(k >= 0 && uint32_t(k) < skeleton.axesCount);
    return &skeleton.axes[k];
}

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, pravik::memory::Allocator& allocator)
{
    return CreatePose<SkeletonPose>(skeleton, XFormIdentity(), allocator);
}

SkeletonMatrixPose* CreateSkeletonMatrixPose(const Skeleton& skeleton, pravik::memory::Allocator& allocator)
{
    const AffineMatrix identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}};
    return CreatePose<SkeletonMatrixPose>(skeleton, identity, allocator);
}

void DestroySkeletonPose(SkeletonPose* pose, pravik::memory::Allocator& allocator)
{
    DestroyPose(pose, allocator);
}

void DestroySkeletonMatrixPose(SkeletonMatrixPose* pose, pravik::memory::Allocator& allocator)
{
    DestroyPose(pose, allocator);
}

void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination)
{
    const uint32_t count = std::min(source.count, destination.count);
    if (count != 0)
        std::copy(source.x.Get(), source.x.Get() + count, destination.x.Get());
}

void SkeletonPoseToMatrixPose(const SkeletonPose& source, SkeletonMatrixPose& destination)
{
    const uint32_t count = std::min(source.count, destination.count);
    for (uint32_t i = 0; i < count; ++i)
        destination.x[i] = XformToMatrix(source.x[i]);
}

void SkeletonPoseScatter(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* index)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        assert(index[i] >= 0 && uint32_t(index[i]) < destination.count);
        destination.x[index[i]] = source.x[i];
    }
}

void SkeletonPoseScatterToMatrixPose(const SkeletonPose& source, SkeletonMatrixPose& destination, uint32_t count,
                                     const int32_t* index)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        assert(index[i] >= 0 && uint32_t(index[i]) < destination.count);
        destination.x[index[i]] = XformToMatrix(source.x[i]);
    }
}

int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id)
{
    for (uint32_t i = 0; i < skeleton.nodeCount; ++i)
    {
        if (skeleton.ids[i] == id)
            return int32_t(i);
    }
    return -1;
}

void SkeletonBuildNodeMap(int32_t* map, const Skeleton& a, const Skeleton& b)
{
    for (uint32_t i = 0; i < a.nodeCount; ++i)
        map[i] = SkeletonFindNode(b, a.ids[i]);
}

void InvertNodeMap(int32_t* inverse, const int32_t* map, const Skeleton& source, const Skeleton& destination)
{
    std::fill(inverse, inverse + destination.nodeCount, -1);
    for (uint32_t i = 0; i < source.nodeCount; ++i)
    {
        if (map[i] == -1)
            continue;
        assert(map[i] >= 0 && uint32_t(map[i]) < destination.nodeCount);
        inverse[map[i]] = int32_t(i);
    }
}
