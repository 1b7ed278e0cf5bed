#include "Runtime/Rendering/Occlusion/OcclusionKitModule.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Kits/OcclusionKit/OcclusionKit.h"
#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Rendering/Camera/IndexList.h"

namespace
{
const OcclusionKit::Tome* Kit(const OcclusionKitTome* data)
{
    return reinterpret_cast<const OcclusionKit::Tome*>(data);
}
OcclusionKit::Visibility* Kit(OcclusionKitVisibility* visibility)
{
    return reinterpret_cast<OcclusionKit::Visibility*>(visibility);
}
const OcclusionKit::Visibility* Kit(const OcclusionKitVisibility* visibility)
{
    return reinterpret_cast<const OcclusionKit::Visibility*>(visibility);
}
const OcclusionKit::OcclusionBuffer* Kit(const OcclusionKitBuffer* buffer)
{
    return reinterpret_cast<const OcclusionKit::OcclusionBuffer*>(buffer);
}

// A kit query for one call, in job-temporary memory freed when the call returns.
class ScopedQuery
{
public:
    ScopedQuery(const OcclusionCullingJob& job)
    {
        m_Memory = TOVRA_MALLOC(kMemTempJobAlloc, OcclusionKit::kQuerySize);
        m_Query = OcclusionKit::CreateQuery(m_Memory, OcclusionKit::kQuerySize, *Kit(job.data), job.portalStates,
                                            job.queryFlags);
        m_HasCamera = SetupCamera(job.camera, m_Camera);
        if (m_HasCamera) OcclusionKit::SetQueryFrustum(*m_Query, m_Camera);
    }
    ~ScopedQuery()
    {
        OcclusionKit::DestroyQuery(m_Query);
        TOVRA_FREE(kMemTempJobAlloc, m_Memory);
    }
    ScopedQuery(const ScopedQuery&) = delete;
    ScopedQuery& operator=(const ScopedQuery&) = delete;

    OcclusionKit::Query& query() { return *m_Query; }
    const OcclusionKit::Camera& camera() const { return m_Camera; }
    bool hasCamera() const { return m_HasCamera; }

    // Planes beyond the six of the frustum go to the kit as extra planes; both optional modes off.
    static bool SetupCamera(const OcclusionCameraParameters& parameters, OcclusionKit::Camera& camera)
    {
        if (parameters.cullingMatrix == nullptr || parameters.position == nullptr) return false;
        OcclusionKit::Plane extra[OcclusionKit::kMaxExtraPlanes];
        int extraCount = 0;
        for (int i = 6; i < parameters.planeCount && extraCount < OcclusionKit::kMaxExtraPlanes; ++i)
        {
            const Plane& p = parameters.planes[i];
            extra[extraCount++] = {{p.normal.x, p.normal.y, p.normal.z}, p.distance};
        }
        const float position[3] = {parameters.position->x, parameters.position->y, parameters.position->z};
        return OcclusionKit::SetupCamera(camera, parameters.cullingMatrix->GetPtr(), position, extra, extraCount,
                                         false, false);
    }

private:
    void* m_Memory = nullptr;
    OcclusionKit::Query* m_Query = nullptr;
    OcclusionKit::Camera m_Camera;
    bool m_HasCamera = false;
};

bool BoxPasses(const OcclusionKit::OcclusionBuffer& buffer, const AABB& box)
{
    const float center[3] = {box.m_Center.x, box.m_Center.y, box.m_Center.z};
    const float extent[3] = {box.m_Extent.x, box.m_Extent.y, box.m_Extent.z};
    return OcclusionKit::TestBox(buffer, center, extent);
}

OcclusionKitModule* s_Module = nullptr;
} // namespace

OcclusionKitTome* OcclusionKitModule::LoadOcclusionData(const void* bytes, size_t size)
{
    if (bytes == nullptr || size == 0) return nullptr;
    OcclusionKit::MemInputStream stream(bytes, size);
    OcclusionKit::Tome* tome = OcclusionKit::LoadTome(stream);
    if (!tome->IsUsable())
    {
        TOVRA_LOG_AT("Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.",
                     kLogModeWarning, 0);
        OcclusionKit::ReleaseTome(tome);
        return nullptr;
    }
    return reinterpret_cast<OcclusionKitTome*>(tome);
}

void OcclusionKitModule::UnloadOcclusionData(OcclusionKitTome* data)
{
    OcclusionKit::ReleaseTome(reinterpret_cast<OcclusionKit::Tome*>(data));
}

size_t OcclusionKitModule::GetOcclusionDataSize(const OcclusionKitTome* data)
{
    return data != nullptr && Kit(data)->IsUsable() ? Kit(data)->byteSize : 0;
}

int OcclusionKitModule::GetStaticObjectCount(const OcclusionKitTome* data)
{
    return data != nullptr ? int(Kit(data)->objects.size()) : 0;
}

int OcclusionKitModule::GetStaticObjectUserID(const OcclusionKitTome* data, int index)
{
    if (data == nullptr || index < 0 || size_t(index) >= Kit(data)->objects.size()) return -1;
    const int32_t id = Kit(data)->objects[size_t(index)].userID;
    return id < 0 ? -1 : id;
}

OcclusionKitCullingContext* OcclusionKitModule::CreateCullingContext()
{
    void* memory = TOVRA_MALLOC(kMemTempAlloc, OcclusionKit::kCullingContextSize);
    OcclusionKit::InitCullingContext(memory, OcclusionKit::kCullingContextSize);
    return static_cast<OcclusionKitCullingContext*>(memory);
}

void OcclusionKitModule::DestroyCullingContext(OcclusionKitCullingContext* context)
{
    if (context != nullptr) TOVRA_FREE(kMemTempAlloc, context);
}

OcclusionKitBuffer* OcclusionKitModule::GetOcclusionBuffer(OcclusionKitVisibility* visibility)
{
    return visibility != nullptr ? reinterpret_cast<OcclusionKitBuffer*>(Kit(visibility)->buffer) : nullptr;
}

OcclusionKitVisibility* OcclusionKitModule::CreateVisibility(const OcclusionKitTome* data, int* objectBuffer,
                                                             int memoryLabel)
{
    if (data == nullptr) return nullptr;
    const int objectCount = int(Kit(data)->objects.size());
    const int clusterCount = int(Kit(data)->clusters.size());
    if (objectBuffer == nullptr)
        objectBuffer = static_cast<int*>(TOVRA_MALLOC(kMemTempJobAlloc, sizeof(int) * size_t(std::max(objectCount, 1))));
    int* clusters = static_cast<int*>(TOVRA_MALLOC(memoryLabel, sizeof(int) * size_t(std::max(clusterCount, 1))));
    void* bufferMemory = TOVRA_MALLOC(memoryLabel, sizeof(OcclusionKit::OcclusionBuffer));
    auto* buffer = static_cast<OcclusionKit::OcclusionBuffer*>(bufferMemory);
    OcclusionKit::ClearBuffer(*buffer);
    auto* objectList = new (TOVRA_MALLOC(memoryLabel, sizeof(OcclusionKit::IndexListRecord)))
        OcclusionKit::IndexListRecord{objectBuffer, objectCount, 0};
    auto* clusterList = new (TOVRA_MALLOC(memoryLabel, sizeof(OcclusionKit::IndexListRecord)))
        OcclusionKit::IndexListRecord{clusters, clusterCount, 0};
    auto* visibility = new (TOVRA_MALLOC(memoryLabel, sizeof(OcclusionKit::Visibility))) OcclusionKit::Visibility{};
    visibility->objects = objectList;
    visibility->clusters = clusterList;
    visibility->buffer = buffer;
    return reinterpret_cast<OcclusionKitVisibility*>(visibility);
}

void OcclusionKitModule::DestroyVisibility(OcclusionKitVisibility* visibility, bool freeObjectBuffer, int memoryLabel)
{
    if (visibility == nullptr) return;
    OcclusionKit::Visibility* v = Kit(visibility);
    if (freeObjectBuffer) TOVRA_FREE(kMemTempJobAlloc, v->objects->indices);
    TOVRA_FREE(memoryLabel, v->clusters->indices);
    TOVRA_FREE(memoryLabel, v->buffer);
    TOVRA_FREE(memoryLabel, v->objects);
    TOVRA_FREE(memoryLabel, v->clusters);
    TOVRA_FREE(memoryLabel, v);
}

const int* OcclusionKitModule::GetVisibleObjects(const OcclusionKitVisibility* visibility, int& count)
{
    count = visibility != nullptr ? Kit(visibility)->objects->Usable() : 0;
    return visibility != nullptr ? Kit(visibility)->objects->indices : nullptr;
}

const int* OcclusionKitModule::GetVisibleClusters(const OcclusionKitVisibility* visibility, int& count)
{
    count = visibility != nullptr ? Kit(visibility)->clusters->Usable() : 0;
    return visibility != nullptr ? Kit(visibility)->clusters->indices : nullptr;
}

unsigned* OcclusionKitModule::SetPortalState(const OcclusionKitTome* data, unsigned* portalStates, int portalIndex,
                                             bool open)
{
    if (data == nullptr) return nullptr;
    if (portalIndex < 0 || size_t(portalIndex) >= Kit(data)->portals.size() || portalStates == nullptr)
    {
        TOVRA_LOG_AT("Invalid portal index", kLogModeError, 0);
        return nullptr;
    }
    const unsigned bit = 1u << (unsigned(portalIndex) % 32);
    if (open)
        portalStates[portalIndex / 32] |= bit;
    else
        portalStates[portalIndex / 32] &= ~bit;
    return portalStates;
}

unsigned* OcclusionKitModule::BuildPortalStates(const OcclusionKitTome* data, OcclusionPortalEntry* const* scenePortals,
                                                int scenePortalCount)
{
    if (data == nullptr || Kit(data)->portals.empty() || scenePortals == nullptr || scenePortalCount <= 0)
        return nullptr;
    const size_t portalCount = Kit(data)->portals.size();
    const size_t words = (portalCount + 31) / 32;
    auto* bits = static_cast<unsigned*>(TOVRA_MALLOC(kMemPVS, words * sizeof(unsigned)));
    std::memset(bits, 0, words * sizeof(unsigned));
    for (size_t i = 0; i < portalCount; ++i)
    {
        const int32_t userID = Kit(data)->portals[i].userID;
        if (userID < 0 || userID >= scenePortalCount || scenePortals[userID] == nullptr) continue;
        OcclusionPortalEntry& portal = *scenePortals[userID];
        portal.portalIndex = int(i);
        if (portal.open) bits[i / 32] |= 1u << (i % 32);
    }
    return bits;
}

void OcclusionKitModule::CullSceneNodes(const OcclusionCullingJob& job, IndexList& range)
{
    if (job.visibility == nullptr || job.data == nullptr || job.nodeSpheres == nullptr) return;
    const OcclusionKit::Visibility* visibility = Kit(job.visibility);
    const int count = range.GetUsableSize();
    int kept = 0;
    int* later = static_cast<int*>(TOVRA_MALLOC(kMemTempJobAlloc, sizeof(int) * size_t(std::max(count, 1))));
    int laterCount = 0;
    for (int i = 0; i < count; ++i)
    {
        const int node = range.indices[i];
        const Sphere& sphere = job.nodeSpheres[node];
        const float center[3] = {sphere.center.x, sphere.center.y, sphere.center.z};
        const float extent[3] = {sphere.radius, sphere.radius, sphere.radius};
        if (!OcclusionKit::TestBox(*visibility->buffer, center, extent)) continue;
        if (job.nodeClusterTest != nullptr && job.nodeClusterTest[node])
            range.indices[kept++] = node;
        else
            later[laterCount++] = node;
    }
    {
        ScopedQuery query(job);
        kept = OcclusionKit::FilterByClusters(query.query(), *visibility->clusters, range.indices, kept);
    }
    std::copy(later, later + laterCount, range.indices + kept);
    range.size = kept + laterCount;
    TOVRA_FREE(kMemTempJobAlloc, later);
}

int OcclusionKitModule::CullNodeBounds(const OcclusionCullingJob& job, IndexList& range, int cullingGroup)
{
    if (job.data == nullptr) return 0;
    ScopedQuery query(job);
    int collected = 0;
    if (cullingGroup != 0)
    {
        if (cullingGroup < 0 || cullingGroup >= job.groupCount || job.groupBounds == nullptr ||
            job.groupBoundsCount == nullptr)
            return 0;
        const AABB* boxes = job.groupBounds[cullingGroup];
        for (int i = 0; i < job.groupBoundsCount[cullingGroup] && collected < range.reservedSize; ++i)
        {
            const float center[3] = {boxes[i].m_Center.x, boxes[i].m_Center.y, boxes[i].m_Center.z};
            const float extent[3] = {boxes[i].m_Extent.x, boxes[i].m_Extent.y, boxes[i].m_Extent.z};
            if (OcclusionKit::TestFrustum(query.query(), center, extent)) range.indices[collected++] = i;
        }
    }
    else
    {
        collected = OcclusionKit::QueryObjects(query.query(), job.visibility ? Kit(job.visibility) : nullptr,
                                               range.indices, range.reservedSize);
    }
    range.size = collected;
    return collected;
}

void OcclusionKitModule::CombineVisibilities(OcclusionCombinedVisibility& output, const OcclusionKitTome* data,
                                             OcclusionKitVisibility* const* visibilities, int count)
{
    if (visibilities == nullptr || count <= 0) return;
    OcclusionKit::Visibility* first = Kit(visibilities[0]);
    output.count = first->objects->Usable();
    if (count == 1) return;

    std::vector<uint8_t> seen(size_t(std::max(output.capacity, 0)), 0);
    int merged = 0;
    for (int v = 0; v < count; ++v)
    {
        const OcclusionKit::IndexListRecord& list = *Kit(visibilities[v])->objects;
        for (int i = 0; i < list.Usable(); ++i)
        {
            const int index = list.indices[i];
            if (index < 0 || index >= output.capacity || seen[size_t(index)]) continue;
            seen[size_t(index)] = 1;
            output.objects[merged++] = index;
        }
    }
    output.count = merged;
    // The output visibility was made over the output's object array.
    if (output.visibility != nullptr) Kit(output.visibility)->objects->size = merged;

    const size_t clusterCount = data != nullptr ? Kit(data)->clusters.size() : 0;
    std::vector<uint8_t> clusterSeen(clusterCount, 0);
    OcclusionKit::IndexListRecord& clusters = *first->clusters;
    int clusterTotal = 0;
    for (int v = 0; v < count; ++v)
    {
        const OcclusionKit::IndexListRecord& list = *Kit(visibilities[v])->clusters;
        const int usable = list.Usable();
        for (int i = 0; i < usable; ++i)
        {
            const int index = list.indices[i];
            if (index < 0 || size_t(index) >= clusterCount || clusterSeen[size_t(index)]) continue;
            clusterSeen[size_t(index)] = 1;
            if (clusterTotal < clusters.capacity) clusters.indices[clusterTotal++] = index;
        }
    }
    clusters.size = clusterTotal;
    for (int v = 1; v < count; ++v)
        OcclusionKit::MergeBuffer(*first->buffer, *Kit(visibilities[v])->buffer);
}

bool OcclusionKitModule::QueryPortalVisibility(OcclusionKitVisibility* visibility, const OcclusionCullingJob& job,
                                               unsigned flags)
{
    if (visibility == nullptr || job.data == nullptr) return false;
    ScopedQuery query(job);
    if (!query.hasCamera()) return false;
    return OcclusionKit::QueryPortalVisibility(query.query(), query.camera(), *Kit(visibility),
                                               flags | OcclusionKit::kQueryWriteOcclusionBuffer) ==
           OcclusionKit::kResultOk;
}

int OcclusionKitModule::QueryShadowCasters(int* output, const OcclusionKitVisibility* visibility,
                                           const OcclusionCullingJob& job, const Vector3f& direction,
                                           const Vector3f* casterMinMax, int boxCount)
{
    if (visibility == nullptr || job.data == nullptr || casterMinMax == nullptr) return 0;
    ScopedQuery query(job);
    std::vector<float> boxes(size_t(std::max(boxCount, 0)) * 6);
    for (int i = 0; i < boxCount; ++i)
        for (int corner = 0; corner < 2; ++corner)
        {
            const Vector3f& p = casterMinMax[i * 2 + corner];
            boxes[size_t(i) * 6 + size_t(corner) * 3 + 0] = p.x;
            boxes[size_t(i) * 6 + size_t(corner) * 3 + 1] = p.y;
            boxes[size_t(i) * 6 + size_t(corner) * 3 + 2] = p.z;
        }
    const float dir[3] = {direction.x, direction.y, direction.z};
    return OcclusionKit::QueryShadowCasters(query.query(), *Kit(visibility), dir, boxes.data(), boxCount, output);
}

void OcclusionKitModule::CullBounds(const AABB* bounds, const OcclusionKitBuffer* buffer, IndexList& list)
{
    if (buffer == nullptr) return;
    const int count = list.GetUsableSize();
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (BoxPasses(*Kit(buffer), bounds[list.indices[i]])) list.indices[kept++] = list.indices[i];
    list.size = kept;
}

void OcclusionKitModule::CullBoundsToMask(const AABB* bounds, const OcclusionKitBuffer* buffer, int first, int end,
                                          unsigned char* flags, unsigned char bit, bool clear)
{
    if (buffer == nullptr) return;
    for (int i = first; i < end; ++i)
    {
        if (BoxPasses(*Kit(buffer), bounds[i]))
            flags[i] |= bit;
        else if (clear)
            flags[i] &= static_cast<unsigned char>(~bit);
    }
}

void CreateOcclusionKitModule()
{
    if (s_Module != nullptr) return;
    s_Module = new OcclusionKitModule();
    SetOcclusionKitModule(s_Module);
}

void DestroyOcclusionKitModule()
{
    if (GetOcclusionKitModule() == s_Module) SetOcclusionKitModule(nullptr);
    delete s_Module;
    s_Module = nullptr;
}

void RegisterOcclusionKitModule()
{
    EngineModuleCallbacks& callbacks = GetEngineModuleCallbacks();
    if (callbacks.initialize.IsRegistered(&CreateOcclusionKitModule)) return;
    callbacks.initialize.Register(&CreateOcclusionKitModule);
    callbacks.shutdown.Register(&DestroyOcclusionKitModule);
}
