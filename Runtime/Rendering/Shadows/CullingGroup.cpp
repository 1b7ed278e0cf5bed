#include "Runtime/Rendering/Shadows/CullingGroup.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Threads/BackgroundWorkerPool.h"
#include "Runtime/Threads/JobRanges.h"
#include "Runtime/Threads/JobSystem.h"

CullingGroup::CullingGroup(ScriptingGCHandle managed)
    : managedObject(managed), listIndex(-1), targetCamera(0), spheres(nullptr), sphereCount(0),
      referencePoint(0, 0, 0), referenceTransform(0), keepVisibleBeyondLastBand(true), secondManagedHandle(0)
{
}

CullingGroup::~CullingGroup()
{
    if (listIndex != -1)
    {
        if (CullingGroupList* list = GetCullingGroupListPtr()) RemoveCullingGroup(*list, *this);
    }
    if (managedObject != 0) ScriptingGCHandleFree(managedObject);
    if (secondManagedHandle != 0) ScriptingGCHandleFree(secondManagedHandle);
}

void CullingGroup::SetSpheres(const Sphere* newSpheres, int count)
{
    spheres = newSpheres;
    sphereCount = newSpheres != nullptr ? std::max(count, 0) : 0;
    currentStates.resize_initialized(size_t(sphereCount), 0);
    previousStates.resize_initialized(size_t(sphereCount), 0);
}

void CullingGroup::SetDistanceLimits(const float* limits, int count)
{
    m_DistanceLimits.clear();
    for (int i = 0; i < count; ++i)
        m_DistanceLimits.push_back(Vector4f(limits[i], limits[i], limits[i], limits[i]));
}


void CullingGroupList::Add(CullingGroup& group)
{
    if (group.listIndex != -1) return;
    group.listIndex = int(m_Groups.size());
    m_Groups.push_back(&group);
}

void CullingGroupList::Remove(CullingGroup& group)
{
    const int index = group.listIndex;
    if (index < 0 || index >= int(m_Groups.size()) || m_Groups[index] != &group) return;
    CullingGroup* last = m_Groups.back();
    m_Groups[index] = last;
    last->listIndex = index;
    m_Groups.pop_back();
    group.listIndex = -1;
}

namespace
{
CullingGroupList* s_CullingGroupList = nullptr;

void CreateCullingGroupList(void*)
{
    s_CullingGroupList = NewObjectWithLabel<CullingGroupList>(kMemRenderer);
}

void DestroyCullingGroupList(void*)
{
    DeleteObjectWithLabel(s_CullingGroupList, kMemRenderer);
    s_CullingGroupList = nullptr;
}

InitCleanupRegistrar s_CullingGroupListRegistrar(CreateCullingGroupList, DestroyCullingGroupList);

enum
{
    kMinSpheresPerJob = 256,
    kMaxSphereJobs = 16,
};

struct alignas(16) GroupJobRecord
{
    const Sphere* spheres;
    Vector4f referencePoint;
    const Vector4f* limits;
    int mode;
    int bandCount;
    uint8_t clearBeyondLastBand;
    uint8_t* states;
};

struct SpherePiece
{
    int group;
    int first;
    int count;
};

struct GroupCullingJob
{
    const SceneCullingParameters* parameters;
    const CullResults* results;
    GroupJobRecord* groups;
    int groupCount;
    int jobCount;
    dynamic_array<SpherePiece> pieces[kMaxSphereJobs];
};

void ComputeBands(const GroupJobRecord& group, int first, int end)
{
    const Vector3f reference(group.referencePoint.x, group.referencePoint.y, group.referencePoint.z);
    for (int i = first; i < end; ++i)
        group.states[i] = uint8_t(ComputeDistanceBand(group.spheres[i], reference, group.limits, group.bandCount));
}

void ComputeVisibility(const GroupCullingJob& job, const GroupJobRecord& group, int first, int end)
{
    IOcclusionKit* kit = GetOcclusionKitModule();
    if (job.results->useOcclusion && kit != nullptr)
    {
        kit->CullSpheresToMask(job.results->occlusionVisibility, group.spheres, first, end, group.states,
                               kCullingGroupVisibleBit, true);
        return;
    }
    const SceneCullingParameters& parameters = *job.parameters;
    for (int i = first; i < end; ++i)
    {
        if (SphereInsidePlanesSoA(group.spheres[i], parameters.cullingPlanesSoA, parameters.cullingPlaneCount))
            group.states[i] |= kCullingGroupVisibleBit;
        else
            group.states[i] &= uint8_t(~kCullingGroupVisibleBit);
    }
}

void CullSpherePieces(void* userData, uint32_t index)
{
    const GroupCullingJob& job = *static_cast<GroupCullingJob*>(userData);
    for (const SpherePiece& piece : job.pieces[index])
    {
        const GroupJobRecord& group = job.groups[piece.group];
        const int first = piece.first, end = piece.first + piece.count;
        if (group.mode & 2) ComputeBands(group, first, end);
        if (group.mode & 1)
            ComputeVisibility(job, group, first, end);
        else
            for (int i = first; i < end; ++i)
                group.states[i] &= uint8_t(~kCullingGroupVisibleBit);
        if (group.clearBeyondLastBand)
        {
            for (int i = first; i < end; ++i)
                if ((group.states[i] & kCullingGroupBandMask) >= group.bandCount)
                    group.states[i] &= uint8_t(~kCullingGroupVisibleBit);
        }
    }
}

void FreeGroupCullingJob(void* userData)
{
    GroupCullingJob* job = static_cast<GroupCullingJob*>(userData);
    FreeWithLabel(job->groups, kMemTempJobAlloc);
    DeleteObjectWithLabel(job, kMemTempJobAlloc);
}

void ScheduleGroupCulling(JobGroupHandle& fence, CullingGroupList& list, const SceneCullingParameters& parameters,
                          int cameraInstanceID, const CullResults& results)
{
    const int groupCount = list.GetCount();
    if (groupCount == 0) return;
    GroupCullingJob* job = NewObjectWithLabel<GroupCullingJob>(kMemTempJobAlloc);
    job->parameters = &parameters;
    job->results = &results;
    job->groupCount = groupCount;
    job->groups = static_cast<GroupJobRecord*>(
        NewWithLabel(sizeof(GroupJobRecord) * size_t(groupCount), kMemTempJobAlloc, 16, __FILE__, __LINE__));
    int total = 0;
    for (int g = 0; g < groupCount; ++g)
    {
        CullingGroup& group = *list.Get(g);
        GroupJobRecord& record = job->groups[g];
        record.spheres = group.spheres;
        record.states = group.currentStates.data();
        record.mode = group.GetCullingMode();
        if ((record.mode & 1) && group.targetCamera != cameraInstanceID) record.mode &= ~1;
        if (record.mode & 2)
        {
            record.referencePoint = Vector4f(group.GetReferencePoint(), 0.0f);
            record.limits = group.GetDistanceLimits().data();
            record.bandCount = int(group.GetDistanceLimits().size());
            record.clearBeyondLastBand = group.keepVisibleBeyondLastBand ? 0 : 1;
        }
        else
        {
            record.referencePoint = Vector4f();
            record.limits = nullptr;
            record.bandCount = 0;
            record.clearBeyondLastBand = 0;
        }
        total += std::min(group.sphereCount, int(group.currentStates.size()));
    }
    if (total == 0)
    {
        FreeGroupCullingJob(job);
        return;
    }
    job->jobCount = ComputeJobSplitCount(total, kMinSpheresPerJob);
    const int perJob = (total + job->jobCount - 1) / job->jobCount;
    int current = 0, room = perJob;
    for (int g = 0; g < groupCount; ++g)
    {
        const CullingGroup& group = *list.Get(g);
        const int count = std::min(group.sphereCount, int(group.currentStates.size()));
        int first = 0;
        while (first < count)
        {
            const int take = std::min(room, count - first);
            job->pieces[current].push_back(SpherePiece{g, first, take});
            first += take;
            room -= take;
            if (room == 0 && current + 1 < job->jobCount)
            {
                ++current;
                room = perJob;
            }
        }
    }
    EnqueueParallelJobAfter(fence, CullSpherePieces, job, job->jobCount, FreeGroupCullingJob, results.occlusionFence);
}

void SendEvents(CullingGroup& group, const dynamic_array<CullingGroupEvent>& events)
{
    const ScriptingMethodHandle& method = GetCoreScriptingClasses().cullingGroupSendEvents;
    if (method.IsNull()) return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(group.managedObject != 0 ? ScriptingGCHandleGetTarget(group.managedObject) : nullptr);
    invocation.arguments.AddIntPtr(const_cast<CullingGroupEvent*>(events.data()));
    invocation.arguments.AddInt(int(events.size()));
    invocation.InvokeDefault();
}

// Reports the spheres whose state changed (only those now visible when `onlyVisible`).
void SendChangedStates(CullingGroup& group, bool onlyVisible)
{
    dynamic_array<CullingGroupEvent> events(kMemTempAlloc);
    const int count = std::min(group.sphereCount, int(group.currentStates.size()));
    for (int i = 0; i < count; ++i)
    {
        const uint8_t current = group.currentStates[i], previous = group.previousStates[i];
        if (current == previous || (onlyVisible && (current & kCullingGroupVisibleBit) == 0)) continue;
        events.push_back(CullingGroupEvent{i, previous, current, {0, 0}});
        group.previousStates[i] = current;
    }
    SendEvents(group, events);
}
} // namespace

void SendVisibleStateEvents(CullingGroup& group)
{
    SendChangedStates(group, true);
}

void SendStateChangeEvents(CullingGroup& group)
{
    SendChangedStates(group, false);
}

void RemoveCullingGroup(CullingGroupList& list, CullingGroup& group)
{
    list.Remove(group);
}

void DeleteCullingGroup(CullingGroup* group)
{
    if (group == nullptr) return;
    group->~CullingGroup();
    TOVRA_FREE(kMemCulling, group);
}

void DeleteCullingGroupOnMainThread(CullingGroup* group)
{
    if (group == nullptr) return;
    GetBackgroundWorkerPool().AddMainThreadCallback([](void* pending) { DeleteCullingGroup(static_cast<CullingGroup*>(pending)); },
                                                    group);
}

int ComputeDistanceBand(const Sphere& sphere, const Vector3f& reference, const Vector4f* limits, int limitCount)
{
    const Vector3f offset = sphere.center - reference;
    const float v = Dot(offset, offset) - sphere.radius * sphere.radius;
    int band = 0;
    for (int i = 0; i < limitCount; ++i)
        band += v > limits[i].x ? 1 : 0;
    return std::min(band, int(kCullingGroupBandMask));
}

CullingGroupList* GetCullingGroupListPtr()
{
    return s_CullingGroupList;
}

void CullCullingGroups(CullingGroupList* list, const SceneCullingParameters& parameters, int cameraInstanceID,
                       CullResults& results)
{
    if (list == nullptr || list->GetCount() == 0) return;
    JobGroupHandle fence;
    ScheduleGroupCulling(fence, *list, parameters, cameraInstanceID, results);
    WaitForJobGroup(fence);
    // Handlers may dispose groups: the list is read again after every call, and a slot whose
    // group left is visited again, since the last group moved into it.
    for (int i = 0; i < list->GetCount();)
    {
        CullingGroup* group = list->Get(i);
        if (group->targetCamera != cameraInstanceID)
        {
            ++i;
            continue;
        }
        SendVisibleStateEvents(*group);
        if (i < list->GetCount() && list->Get(i) == group) SendStateChangeEvents(*group);
        if (i < list->GetCount() && list->Get(i) == group) ++i;
    }
}
