#pragma once
// What flare tests give the flare manager: flare data by instance identifier (no asset class holds
// it), a fixed frame time, and a physics raycast over spheres on layers that worker jobs may call.
#include <atomic>
#include <cmath>
#include <map>
#include <vector>

#include "Runtime/Rendering/Effects/FlareManager.h"
#include "Runtime/Settings/ModuleInterfaces.h"

struct FlareTestData
{
    static inline std::map<int32_t, Flare> flares;
    static inline float deltaTime = 0.0f;
    static const Flare* Resolve(int32_t id)
    {
        auto it = flares.find(id);
        return it != flares.end() ? &it->second : nullptr;
    }
    static float DeltaTime() { return deltaTime; }
};

// Spheres on layers; a ray hits one whose layer is in the mask and that lies within the distance.
// The spheres are fixed before any job runs; only the call count changes while jobs run.
class SphereRaycastDouble : public IRaycast
{
public:
    struct Sphere
    {
        Vector3f centre;
        float radius;
        int layer;
    };
    std::vector<Sphere> spheres;
    mutable std::atomic<int> calls{0};

    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, int, RaycastHit& hit) const override
    {
        calls.fetch_add(1, std::memory_order_relaxed);
        for (const Sphere& sphere : spheres)
        {
            if ((layerMask & (1u << sphere.layer)) == 0)
                continue;
            const Vector3f toCentre = sphere.centre - ray.origin;
            const float along = Dot(toCentre, ray.direction);
            const float sqrMiss = SqrMagnitude(toCentre) - along * along;
            if (sqrMiss > sphere.radius * sphere.radius)
                continue;
            const float t = along - std::sqrt(sphere.radius * sphere.radius - sqrMiss);
            if (t < 0.0f || t > maxDistance)
                continue;
            hit.distance = t;
            return true;
        }
        return false;
    }
    int BatchedRaycast(const dynamic_array<RaycastSegment>&, dynamic_array<BatchedRaycastHit>&, uint32_t, bool, int, int,
                       bool) const override
    {
        return 0;
    }
    void RaycastAll(const Ray&, float, uint32_t, int, dynamic_array<RaycastHit>&) const override {}
    Tovra::GameObject* GetHitGameObject(const RaycastHit&) const override { return nullptr; }
};

// One element at the flare itself: a quad of the given size.
inline Flare OneElementFlare(int32_t texture, float size = 10.0f, float position = 0.0f)
{
    Flare flare;
    FlareElement element;
    element.size = size;
    element.position = position;
    element.color = ColorRGBAf(1, 1, 1, 1);
    flare.elements.push_back(element);
    flare.textureInstanceID = texture;
    flare.textureLayout = 2; // one cell over the whole texture
    return flare;
}
