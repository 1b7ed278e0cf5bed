#pragma once
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Settings/ModuleInterfaces.h"

// Occlusion data in which chosen static objects and everything in the slab minX <= x <= maxX are
// hidden; what the camera's planes exclude is never visible. A scripted query part answers
// failure code 5.
class OcclusionKitTestDouble : public IOcclusionKit
{
public:
    struct Visibility
    {
        std::vector<int> own;
        int* objects = nullptr;
        int count = 0;
        Plane planes[10];
        int planeCount = 0;
    };

    int GetStaticObjectCount(const OcclusionKitTome*) override { return int(staticBounds.size()); }
    int GetStaticObjectUserID(const OcclusionKitTome*, int index) override { return index; }

    const OcclusionKitTome* LoadOcclusionData(const void* bytes, size_t size) override
    {
        if (bytes == nullptr || size == 0) return nullptr;
        if (size < 4 || std::memcmp(bytes, "OKIT", 4) != 0)
        {
            ++refusedLoads;
            return nullptr;
        }
        uint8_t* copy = new uint8_t[size];
        std::memcpy(copy, bytes, size);
        loaded.push_back({copy, size});
        return reinterpret_cast<const OcclusionKitTome*>(copy);
    }
    void UnloadOcclusionData(const OcclusionKitTome* data) override
    {
        for (size_t i = 0; i < loaded.size(); ++i)
            if (reinterpret_cast<const OcclusionKitTome*>(loaded[i].first) == data)
            {
                delete[] loaded[i].first;
                loaded.erase(loaded.begin() + long(i));
                ++unloads;
                return;
            }
    }
    size_t GetOcclusionDataSize(const OcclusionKitTome* data) override
    {
        for (auto& entry : loaded)
            if (reinterpret_cast<const OcclusionKitTome*>(entry.first) == data) return entry.second;
        return 0;
    }

    OcclusionKitVisibility* CreateVisibility(const OcclusionKitTome*, int* objectBuffer) override
    {
        Visibility* v = new Visibility();
        if (objectBuffer == nullptr)
        {
            v->own.resize(staticBounds.size() + 1);
            v->objects = v->own.data();
        }
        else
            v->objects = objectBuffer;
        ++liveVisibilities;
        return reinterpret_cast<OcclusionKitVisibility*>(v);
    }
    void DestroyVisibility(OcclusionKitVisibility* visibility, bool) override
    {
        if (visibility == nullptr) return;
        delete reinterpret_cast<Visibility*>(visibility);
        --liveVisibilities;
    }
    int GetVisibleObjects(const OcclusionKitVisibility* visibility, const int** indices) override
    {
        const Visibility* v = reinterpret_cast<const Visibility*>(visibility);
        *indices = v->objects;
        return v->count;
    }
    void CombineVisibilities(OcclusionKitVisibility* const* visibilities, int count) override
    {
        Visibility* first = reinterpret_cast<Visibility*>(visibilities[0]);
        std::vector<int> merged(first->objects, first->objects + first->count);
        for (int i = 1; i < count; ++i)
        {
            const Visibility* v = reinterpret_cast<const Visibility*>(visibilities[i]);
            merged.insert(merged.end(), v->objects, v->objects + v->count);
        }
        std::sort(merged.begin(), merged.end());
        merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
        std::copy(merged.begin(), merged.end(), first->objects);
        first->count = int(merged.size());
    }
    bool QueryPortalVisibility(const OcclusionKitTome*, OcclusionKitVisibility* visibility,
                               const OcclusionQueryCamera& camera, int part, int partCount) override
    {
        ++queries;
        Visibility* v = reinterpret_cast<Visibility*>(visibility);
        v->planeCount = std::min(camera.planeCount, 10);
        std::copy(camera.planes, camera.planes + v->planeCount, v->planes);
        v->count = 0;
        if (part == failingPart) return true;
        for (int i = part; i < int(staticBounds.size()); i += partCount)
            if (!hiddenStatic[size_t(i)] && Passes(*v, staticBounds[size_t(i)])) v->objects[v->count++] = i;
        return false;
    }
    void CullBounds(const OcclusionKitVisibility* visibility, const AABB* bounds, int* indices, int& count) override
    {
        const Visibility& v = *reinterpret_cast<const Visibility*>(visibility);
        int kept = 0;
        for (int i = 0; i < count; ++i)
            if (Passes(v, bounds[indices[i]])) indices[kept++] = indices[i];
        count = kept;
    }
    void CullSpheresToMask(const OcclusionKitVisibility* visibility, const Sphere* spheres, int first, int end,
                           unsigned char* flags, unsigned char bit, bool clear) override
    {
        const Visibility& v = *reinterpret_cast<const Visibility*>(visibility);
        for (int i = first; i < end; ++i)
        {
            const AABB box(spheres[i].center, Vector3f(spheres[i].radius, spheres[i].radius, spheres[i].radius));
            if (Passes(v, box))
                flags[i] |= bit;
            else if (clear)
                flags[i] &= static_cast<unsigned char>(~bit);
        }
    }

    bool HiddenBySlab(const AABB& box) const { return box.GetMin().x >= slabMinX && box.GetMax().x <= slabMaxX; }

    std::vector<AABB> staticBounds;
    std::vector<bool> hiddenStatic;
    float slabMinX = 1e30f, slabMaxX = -1e30f;
    int failingPart = -1;
    std::atomic<int> queries{0};
    std::atomic<int> liveVisibilities{0};
    int refusedLoads = 0;
    int unloads = 0;
    std::vector<std::pair<uint8_t*, size_t>> loaded;

private:
    bool Passes(const Visibility& v, const AABB& box) const
    {
        return AABBInsidePlanes(box, v.planes, v.planeCount) && !HiddenBySlab(box);
    }
};
