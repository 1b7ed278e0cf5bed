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
#include "Runtime/Rendering/CullingPlanes.h"

namespace
{
constexpr int kMaxVisibilityPlanes = 6 + OcclusionKit::kMaxExtraPlanes;

// What the module hands out as a visibility: the kit's record with its lists and buffer, plus the
// planes of the camera it was queried for, so box tests against it also cull to the view.
struct ModuleVisibility
{
    OcclusionKit::Visibility kit{};
    OcclusionKit::IndexListRecord objects{};
    OcclusionKit::IndexListRecord clusters{};
    OcclusionKit::OcclusionBuffer buffer;
    Plane planes[kMaxVisibilityPlanes];
    int planeCount = 0;
};

const OcclusionKit::Tome* Kit(const OcclusionKitTome* data)
{
    return reinterpret_cast<const OcclusionKit::Tome*>(data);
}
ModuleVisibility* Own(OcclusionKitVisibility* visibility)
{
    return reinterpret_cast<ModuleVisibility*>(visibility);
}
const ModuleVisibility* Own(const OcclusionKitVisibility* visibility)
{
    return reinterpret_cast<const ModuleVisibility*>(visibility);
}

// A kit query for one call, in job-temporary memory freed when the call returns.
class ScopedQuery
{
public:
    ScopedQuery(const OcclusionKit::Tome& tome, const unsigned* portalStates)
    {
        m_Memory = TOVRA_MALLOC(kMemTempJobAlloc, OcclusionKit::kQuerySize);
        m_Query = OcclusionKit::CreateQuery(m_Memory, OcclusionKit::kQuerySize, tome, portalStates, 0);
    }
    ~ScopedQuery()
    {
        OcclusionKit::DestroyQuery(m_Query);
        TOVRA_FREE(kMemTempJobAlloc, m_Memory);
    }
    ScopedQuery(const ScopedQuery&) = delete;
    ScopedQuery& operator=(const ScopedQuery&) = delete;

    OcclusionKit::Query& query() { return *m_Query; }

private:
    void* m_Memory = nullptr;
    OcclusionKit::Query* m_Query = nullptr;
};

// Planes beyond the six of the frustum go to the kit as extra planes; both optional modes off.
bool SetupKitCamera(const OcclusionQueryCamera& camera, OcclusionKit::Camera& out)
{
    if (camera.cullingMatrix == nullptr || camera.position == nullptr) return false;
    OcclusionKit::Plane extra[OcclusionKit::kMaxExtraPlanes];
    int extraCount = 0;
    for (int i = 6; i < camera.planeCount && extraCount < OcclusionKit::kMaxExtraPlanes; ++i)
    {
        const Plane& p = camera.planes[i];
        extra[extraCount++] = {{p.normal.x, p.normal.y, p.normal.z}, p.distance};
    }
    return OcclusionKit::SetupCamera(out, camera.cullingMatrix->GetPtr(), camera.position, extra, extraCount, false,
                                     false);
}

bool BoxPasses(const ModuleVisibility& visibility, const AABB& box)
{
    if (!AABBInsidePlanes(box, visibility.planes, visibility.planeCount)) return false;
    const float center[3] = {box.m_Center.x, box.m_Center.y, box.m_Center.z};
    const float extent[3] = {box.m_Extent.x, box.m_Extent.y, box.m_Extent.z};
    return OcclusionKit::TestBox(visibility.buffer, center, extent);
}

bool BoxesOverlap(const AABB& box, const OcclusionKit::Box& other)
{
    const Vector3f lo = box.GetMin(), hi = box.GetMax();
    return lo.x <= other.max[0] && hi.x >= other.min[0] && lo.y <= other.max[1] && hi.y >= other.min[1] &&
           lo.z <= other.max[2] && hi.z >= other.min[2];
}

void ClearAnswer(ModuleVisibility& visibility)
{
    visibility.objects.size = 0;
    visibility.clusters.size = 0;
    visibility.planeCount = 0;
    OcclusionKit::ClearBuffer(visibility.buffer);
}

OcclusionKitModule* s_Module = nullptr;
} // namespace

const OcclusionKitTome* OcclusionKitModule::LoadOcclusionData(const void* bytes, size_t size)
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

void OcclusionKitModule::UnloadOcclusionData(const OcclusionKitTome* data)
{
    if (data == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(m_PortalMutex);
        m_PortalStates.erase(data);
    }
    OcclusionKit::ReleaseTome(const_cast<OcclusionKit::Tome*>(Kit(data)));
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

OcclusionKitVisibility* OcclusionKitModule::CreateVisibility(const OcclusionKitTome* data, int* objectBuffer)
{
    if (data == nullptr) return nullptr;
    const int objectCount = int(Kit(data)->objects.size());
    const int clusterCount = int(Kit(data)->clusters.size());
    if (objectBuffer == nullptr)
        objectBuffer = static_cast<int*>(TOVRA_MALLOC(kMemCulling, sizeof(int) * size_t(std::max(objectCount, 1))));
    int* clusters = static_cast<int*>(TOVRA_MALLOC(kMemCulling, sizeof(int) * size_t(std::max(clusterCount, 1))));
    auto* visibility = new (TOVRA_MALLOC(kMemCulling, sizeof(ModuleVisibility))) ModuleVisibility();
    visibility->objects = {objectBuffer, objectCount, 0};
    visibility->clusters = {clusters, clusterCount, 0};
    visibility->kit.objects = &visibility->objects;
    visibility->kit.clusters = &visibility->clusters;
    visibility->kit.buffer = &visibility->buffer;
    OcclusionKit::ClearBuffer(visibility->buffer);
    return reinterpret_cast<OcclusionKitVisibility*>(visibility);
}

void OcclusionKitModule::DestroyVisibility(OcclusionKitVisibility* visibility, bool freeObjectBuffer)
{
    if (visibility == nullptr) return;
    ModuleVisibility* v = Own(visibility);
    if (freeObjectBuffer) TOVRA_FREE(kMemCulling, v->objects.indices);
    TOVRA_FREE(kMemCulling, v->clusters.indices);
    v->~ModuleVisibility();
    TOVRA_FREE(kMemCulling, v);
}

int OcclusionKitModule::GetVisibleObjects(const OcclusionKitVisibility* visibility, const int** indices)
{
    if (visibility == nullptr)
    {
        *indices = nullptr;
        return 0;
    }
    *indices = Own(visibility)->objects.indices;
    return Own(visibility)->objects.Usable();
}

std::vector<int> OcclusionKitModule::GetVisibleClusters(const OcclusionKitVisibility* visibility) const
{
    if (visibility == nullptr) return {};
    const OcclusionKit::IndexListRecord& list = Own(visibility)->clusters;
    return std::vector<int>(list.indices, list.indices + list.Usable());
}

void OcclusionKitModule::CombineVisibilities(OcclusionKitVisibility* const* visibilities, int count)
{
    if (visibilities == nullptr || count <= 1 || visibilities[0] == nullptr) return;
    ModuleVisibility& first = *Own(visibilities[0]);
    for (auto [list, parts] : {std::pair{&first.objects, &ModuleVisibility::objects},
                               std::pair{&first.clusters, &ModuleVisibility::clusters}})
    {
        // Indices name entries of the data, so the list's capacity bounds them.
        std::vector<uint8_t> seen(size_t(std::max(list->capacity, 0)), 0);
        int merged = 0;
        for (int v = 0; v < count; ++v)
        {
            if (visibilities[v] == nullptr) continue;
            const OcclusionKit::IndexListRecord& from = Own(visibilities[v])->*parts;
            for (int i = 0; i < from.Usable(); ++i)
            {
                const int index = from.indices[i];
                if (index < 0 || index >= list->capacity || seen[size_t(index)]) continue;
                seen[size_t(index)] = 1;
                list->indices[merged++] = index;
            }
        }
        list->size = merged;
    }
    for (int v = 1; v < count; ++v)
    {
        if (visibilities[v] == nullptr) continue;
        const ModuleVisibility& other = *Own(visibilities[v]);
        OcclusionKit::MergeBuffer(first.buffer, other.buffer);
        if (first.planeCount == 0 && other.planeCount > 0)
        {
            std::copy(other.planes, other.planes + other.planeCount, first.planes);
            first.planeCount = other.planeCount;
        }
    }
}

bool OcclusionKitModule::QueryPortalVisibility(const OcclusionKitTome* data, OcclusionKitVisibility* visibility,
                                               const OcclusionQueryCamera& camera, int part, int partCount)
{
    if (visibility == nullptr || data == nullptr) return true;
    ModuleVisibility& out = *Own(visibility);
    ClearAnswer(out);
    // The kit answers a view in one piece: the first part runs it, the others stay empty and
    // merge away.
    if (part != 0 || partCount < 1) return false;
    OcclusionKit::Camera kitCamera;
    if (!SetupKitCamera(camera, kitCamera)) return true;
    out.planeCount = std::clamp(camera.planeCount, 0, kMaxVisibilityPlanes);
    std::copy(camera.planes, camera.planes + out.planeCount, out.planes);

    const std::vector<unsigned> states = PortalStates(data);
    ScopedQuery query(*Kit(data), states.empty() ? nullptr : states.data());
    OcclusionKit::SetQueryFrustum(query.query(), kitCamera);
    // Any other answer (a camera in no room included) must not be culled with.
    return OcclusionKit::QueryPortalVisibility(query.query(), kitCamera, out.kit,
                                               OcclusionKit::kQueryWriteOcclusionBuffer) != OcclusionKit::kResultOk;
}

void OcclusionKitModule::CullBounds(const OcclusionKitVisibility* visibility, const AABB* bounds, int* indices,
                                    int& count)
{
    if (visibility == nullptr) return;
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (BoxPasses(*Own(visibility), bounds[indices[i]])) indices[kept++] = indices[i];
    count = kept;
}

void OcclusionKitModule::CullSpheresToMask(const OcclusionKitVisibility* visibility, const Sphere* spheres, int first,
                                           int end, unsigned char* flags, unsigned char bit, bool clear)
{
    if (visibility == nullptr) return;
    for (int i = first; i < end; ++i)
    {
        const AABB box(spheres[i].center, Vector3f(spheres[i].radius, spheres[i].radius, spheres[i].radius));
        if (BoxPasses(*Own(visibility), box))
            flags[i] |= bit;
        else if (clear)
            flags[i] &= static_cast<unsigned char>(~bit);
    }
}

void OcclusionKitModule::CullLights(const OcclusionKitTome* data, const Sphere* spheres,
                                    const unsigned char* castsShadows, int* indices, int& count)
{
    if (data == nullptr || count <= 0) return;
    const OcclusionKit::Tome& tome = *Kit(data);
    // A light whose reach touches no room of the data lights nothing the data can show.
    std::vector<int> casters, others;
    for (int i = 0; i < count; ++i)
    {
        const Sphere& sphere = spheres[indices[i]];
        const AABB box(sphere.center, Vector3f(sphere.radius, sphere.radius, sphere.radius));
        bool reaches = tome.clusters.empty();
        for (size_t c = 0; c < tome.clusters.size() && !reaches; ++c)
            reaches = BoxesOverlap(box, tome.clusters[c].bounds);
        if (!reaches) continue;
        (castsShadows != nullptr && castsShadows[indices[i]] ? casters : others).push_back(indices[i]);
    }
    count = 0;
    for (const std::vector<int>* list : {&casters, &others})
        for (int index : *list)
            indices[count++] = index;
}

std::vector<unsigned> OcclusionKitModule::PortalStates(const OcclusionKitTome* data)
{
    std::lock_guard<std::mutex> lock(m_PortalMutex);
    auto it = m_PortalStates.find(data);
    return it != m_PortalStates.end() ? it->second : std::vector<unsigned>();
}

bool OcclusionKitModule::SetPortalState(const OcclusionKitTome* data, int portalIndex, bool open)
{
    if (data == nullptr) return false;
    const size_t portalCount = Kit(data)->portals.size();
    if (portalIndex < 0 || size_t(portalIndex) >= portalCount)
    {
        TOVRA_LOG_AT("Invalid portal index", kLogModeError, 0);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_PortalMutex);
    std::vector<unsigned>& bits = m_PortalStates[data];
    if (bits.empty()) bits.assign((portalCount + 31) / 32, ~0u);
    const unsigned bit = 1u << (unsigned(portalIndex) % 32);
    if (open)
        bits[size_t(portalIndex) / 32] |= bit;
    else
        bits[size_t(portalIndex) / 32] &= ~bit;
    return true;
}

void OcclusionKitModule::ApplyScenePortals(const OcclusionKitTome* data, OcclusionPortalEntry* const* scenePortals,
                                           int scenePortalCount)
{
    if (data == nullptr) return;
    const std::vector<OcclusionKit::Portal>& portals = Kit(data)->portals;
    for (size_t i = 0; i < portals.size(); ++i)
    {
        const int32_t userID = portals[i].userID;
        const bool named = scenePortals != nullptr && userID >= 0 && userID < scenePortalCount &&
                           scenePortals[userID] != nullptr;
        if (named) scenePortals[userID]->portalIndex = int(i);
        SetPortalState(data, int(i), !named || scenePortals[userID]->open);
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
