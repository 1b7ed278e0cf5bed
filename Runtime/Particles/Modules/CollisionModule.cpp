#include "Runtime/Particles/Modules/CollisionModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Particles/Modules/ParticleSampling.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Settings/ModuleInterfaces.h"

namespace
{
constexpr int32_t kPlaneCollision = 0;
constexpr int32_t kCollisionMode3D = 0;
constexpr int32_t kCollisionMode2D = 1;
constexpr float kParallelEpsilon = 1.1920929e-7f;
constexpr float kMinRayLength = 1e-6f;
// Keeps a responded particle just off the surface it hit.
constexpr float kSurfaceOffset = 1e-5f;
// A cached ray is this many cells long whatever the particle moved, so that one entry serves the
// particles crossing its cell.
constexpr float kCachedRayCells = 4.0f;
// Collision sub-emitters fire as a burst over this short a span.
constexpr float kCollisionTriggerSpan = 0.0001f;
constexpr float kNormalZeroComponent = 1e-5f;
constexpr uint32_t kAllColliderBits = 0xFFFFFFFEu;

// The plane through (normal, d) scaled to a unit normal; a degenerate normal gives (0, 1, 0) and
// distance 0.
Plane NormalizedPlane(Vector3f normal, float d)
{
    for (float* c : {&normal.x, &normal.y, &normal.z})
        if (std::fabs(*c) <= kNormalZeroComponent)
            *c = 0.0f;
    const float length = Magnitude(normal);
    if (length == 0.0f)
        return Plane(Vector3f(0.0f, 1.0f, 0.0f), 0.0f);
    const float factor = 1.0f / length;
    return Plane(normal * factor, d * factor);
}

uint32_t ColliderFlags(int32_t colliderInstanceID, uint32_t exactBit)
{
    return (uint32_t(colliderInstanceID) << 1) | exactBit;
}

// One world hit as both physics services report it.
struct WorldHit
{
    int32_t ray;
    Vector3f point;
    Vector3f normal;
    int32_t colliderInstanceID;
    int32_t receiverInstanceID;
};

struct WorldRay
{
    Vector3f start;
    Vector3f end;
    float radius;
};

void CastRays3D(const IRaycast& service, const CollisionModule& module, const dynamic_array<WorldRay>& rays,
                dynamic_array<WorldHit>& hits)
{
    dynamic_array<RaycastSegment> segments(kMemTempAlloc);
    segments.resize_uninitialized(rays.size());
    for (size_t r = 0; r < rays.size(); ++r)
    {
        segments[r].leading = int32_t(r);
        segments[r].start = rays[r].start;
        segments[r].end = rays[r].end;
        std::memcpy(&segments[r].trailing, &rays[r].radius, sizeof(float));
    }
    dynamic_array<BatchedRaycastHit> found(kMemTempAlloc);
    service.BatchedRaycast(segments, found, module.collidesWith.m_Bits, module.collidesWithDynamic,
                           module.maxCollisionShapes, 0, module.interiorCollisions);
    for (const BatchedRaycastHit& hit : found)
        hits.push_back(WorldHit{hit.segmentIndex, hit.point, hit.normal, hit.colliderInstanceID, hit.bodyInstanceID});
}

void CastRays2D(const IPhysics2D& service, const CollisionModule& module, const dynamic_array<WorldRay>& rays,
                dynamic_array<WorldHit>& hits)
{
    dynamic_array<CircleCastSegment2D> segments(kMemTempAlloc);
    segments.resize_uninitialized(rays.size());
    for (size_t r = 0; r < rays.size(); ++r)
    {
        const WorldRay& ray = rays[r];
        segments[r] = CircleCastSegment2D{int32_t(r),          Vector2f(ray.start.x, ray.start.y), ray.start.z,
                                          Vector2f(ray.end.x, ray.end.y), ray.start.z,   ray.radius};
    }
    // The 2D count stops once it exceeds the shape limit.
    const int limit = int(std::min<size_t>(rays.size(), size_t(module.maxCollisionShapes) + 1));
    dynamic_array<CircleCastHit2D> found(kMemTempAlloc);
    found.resize_uninitialized(size_t(limit));
    const int count = service.CircleCastSegments(segments, found.data(), module.collidesWith.m_Bits, limit);
    for (int h = 0; h < count; ++h)
    {
        const CircleCastHit2D& hit = found[size_t(h)];
        hits.push_back(WorldHit{hit.identifier, Vector3f(hit.position.x, hit.position.y, hit.z),
                                Vector3f(hit.normal.x, hit.normal.y, 0.0f), hit.colliderInstanceID,
                                hit.bodyInstanceID});
    }
}
} // namespace

CollisionModule::CollisionModule() : ParticleSystemModule(false)
{
    dampen.scalar = 0.0f;
    lifetimeLoss.scalar = 0.0f;
    dampen.RebuildPolynomial();
    lifetimeLoss.RebuildPolynomial();
}

void CollisionModule::Seed(const ParticleSystemReadOnlyState& rs)
{
    random.Seed(ModuleRandomSeed(rs.randomSeed));
}

void CollisionModule::CheckConsistency()
{
    dampen.scalar = std::clamp(dampen.scalar, 0.0f, 1.0f);
    bounce.scalar = std::clamp(bounce.scalar, 0.0f, 2.0f);
    lifetimeLoss.scalar = std::clamp(lifetimeLoss.scalar, 0.0f, 1.0f);
    dampen.RebuildPolynomial();
    bounce.RebuildPolynomial();
    lifetimeLoss.RebuildPolynomial();
    // NaN fails the comparison too.
    if (!(radiusScale >= 0.01f))
        radiusScale = 0.01f;
    maxCollisionShapes = std::max(maxCollisionShapes, 0);
}

void CollisionModule::BuildPlanes(ParticleSystemState& st) const
{
    FreePlanes(st);
    if (type != kPlaneCollision)
        return;
    Transform* transforms[kMaxPlanes];
    int32_t count = 0;
    for (const PPtr<Transform>& plane : planes)
        if (Transform* transform = plane.Resolve())
            transforms[count++] = transform;
    if (count == 0)
        return;
    st.collisionPlanes =
        static_cast<Plane*>(MallocWithLabel(sizeof(Plane) * size_t(count), alignof(Plane), kMemTempAlloc));
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector3f position = transforms[i]->GetPosition();
        const Vector3f normal = RotateVectorByQuat(transforms[i]->GetRotation(), Vector3f(0.0f, 1.0f, 0.0f));
        st.collisionPlanes[i] = NormalizedPlane(normal, -Dot(normal, position));
    }
    st.collisionPlaneCount = count;
}

void CollisionModule::FreePlanes(ParticleSystemState& st)
{
    FreeWithLabel(st.collisionPlanes, kMemTempAlloc);
    st.collisionPlanes = nullptr;
    st.collisionPlaneCount = 0;
}

void CollisionModule::PlanesToLocal(const ParticleSystemReadOnlyState& rs, ParticleSystemState& st) const
{
    if (type != kPlaneCollision || !rs.moveWithTransform)
        return;
    for (int32_t i = 0; i < st.collisionPlaneCount; ++i)
    {
        Plane& plane = st.collisionPlanes[i];
        const Vector3f normal = st.worldToLocal.MultiplyVector3(plane.normal);
        const Vector3f point = st.worldToLocal.MultiplyPoint3(plane.normal * -plane.distance);
        plane = NormalizedPlane(normal, -Dot(point, normal));
    }
}

ParticleCollisionCounters CollisionModule::Update(ParticleSystem& system, const ParticleSystemReadOnlyState& rs,
                                                  ParticleSystemState& st, ParticleSystemParticles& ps, size_t from,
                                                  float dt)
{
    ParticleCollisionCounters counters;
    const size_t count = ps.GetParticleCount();
    if (from >= count)
        return counters;
    ps.SetUsesCollisionEvents(collisionMessages);
    const int32_t budget = std::max(st.raycastBudget, 0);
    const size_t cursor =
        size_t(st.collisionCursor) < count && st.collisionCursor >= 0 ? std::max(size_t(st.collisionCursor), from) : from;

    dynamic_array<ParticleCollisionResult> results(kMemTempAlloc);
    results.resize_initialized(count, ParticleCollisionResult());
    if (type == kPlaneCollision)
        DetectPlanes(st, ps, from, results.data(), counters);
    else
        DetectWorld(rs, st, ps, from, cursor, budget, dt, results.data(), counters);

    st.collisionCursor = int32_t(cursor) + budget;
    st.raycastBudget = std::max(budget - counters.raysCast, 0);
    if (counters.raysCast == 0 && counters.cached == 0 && counters.planeHits == 0)
        return counters;
    Respond(system, rs, st, ps, from, dt, type != kPlaneCollision, results);
    if (ps.GetUsesCollisionEvents())
        ps.collisionEvents.Sort();
    return counters;
}

void CollisionModule::DetectPlanes(const ParticleSystemState& st, const ParticleSystemParticles& ps, size_t from,
                                   ParticleCollisionResult* results, ParticleCollisionCounters& counters) const
{
    const size_t count = ps.GetParticleCount();
    for (size_t i = from; i < count; ++i)
    {
        const float radius = radiusScale * (ps.size[i] * 0.5f);
        for (int32_t p = 0; p < st.collisionPlaneCount; ++p)
        {
            const Plane& plane = st.collisionPlanes[p];
            if (plane.GetDistanceToPoint(ps.position[i]) <= radius)
            {
                results[i].normal = plane.normal;
                results[i].distance = plane.distance;
                results[i].flags = 0;
                results[i].receiverInstanceID = 0;
                ++counters.planeHits;
                break;
            }
        }
    }
}

void CollisionModule::DetectWorld(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st,
                                  const ParticleSystemParticles& ps, size_t from, size_t cursor, int32_t budget,
                                  float dt, ParticleCollisionResult* results, ParticleCollisionCounters& counters)
{
    const IRaycast* service3D = collisionMode == kCollisionMode3D ? GetPhysicsKitRaycast() : nullptr;
    const IPhysics2D* service2D = collisionMode == kCollisionMode2D ? GetPhysics2DManager() : nullptr;
    if (service3D == nullptr && service2D == nullptr)
        return;
    const bool useCache = quality > 0;
    if (useCache && collisionCache.GetSize() > kMaxCacheEntries)
        collisionCache.Clear();
    const bool local = rs.moveWithTransform;
    const size_t count = ps.GetParticleCount();
    const size_t castBegin = useCache ? cursor : from;
    const size_t castEnd = useCache ? std::min(count, cursor + size_t(budget)) : count;
    const float cachedRayLength = std::max(voxelSize, kCachedRayCells * voxelSize);

    dynamic_array<WorldRay> rays(kMemTempAlloc);
    dynamic_array<size_t> rayParticles(kMemTempAlloc);
    for (size_t i = castBegin; i < castEnd; ++i)
    {
        const Vector3f end = ps.position[i];
        const Vector3f start = end - (ps.velocity[i] + ps.animatedVelocity[i]) * dt;
        results[i] = ParticleCollisionResult();
        results[i].flags = kAllColliderBits | (useCache ? 0u : ParticleCollisionResult::kExactFlag);
        WorldRay ray{start, end, ps.size[i] * 0.5f * radiusScale};
        if (useCache)
        {
            const float length = Magnitude(end - start);
            ray.end = length > 0.0f ? start + (end - start) * (cachedRayLength / length) : start;
        }
        // Non-finite motion or size, and rays too short to hit anything, cast nothing.
        if (!IsFinite(ray.start) || !IsFinite(ray.end) || !std::isfinite(ray.radius) ||
            !(Magnitude(ray.end - ray.start) > kMinRayLength))
            continue;
        if (local)
        {
            ray.start = st.localToWorld.MultiplyPoint3(ray.start);
            ray.end = st.localToWorld.MultiplyPoint3(ray.end);
        }
        rays.push_back(ray);
        rayParticles.push_back(i);
    }
    counters.raysCast = int32_t(rays.size());

    dynamic_array<WorldHit> hits(kMemTempAlloc);
    if (!rays.empty())
    {
        if (service3D != nullptr)
            CastRays3D(*service3D, *this, rays, hits);
        else
            CastRays2D(*service2D, *this, rays, hits);
    }
    for (WorldHit& hit : hits)
    {
        if (hit.ray < 0 || size_t(hit.ray) >= rays.size())
            continue;
        if (local)
        {
            hit.point = st.worldToLocal.MultiplyPoint3(hit.point);
            hit.normal = st.worldToLocal.MultiplyVector3(hit.normal);
        }
        ParticleCollisionResult& result = results[rayParticles[size_t(hit.ray)]];
        result.normal = hit.normal;
        result.distance = -Dot(hit.normal, hit.point);
        result.flags = ColliderFlags(hit.colliderInstanceID, result.flags & ParticleCollisionResult::kExactFlag);
        result.receiverInstanceID = hit.receiverInstanceID;
        if (useCache)
        {
            const WorldRay& ray = rays[size_t(hit.ray)];
            collisionCache.Insert(ray.start, ray.end - ray.start,
                                  Vector4f(result.normal.x, result.normal.y, result.normal.z, result.distance),
                                  hit.colliderInstanceID, hit.receiverInstanceID, voxelSize);
        }
    }
    if (!useCache)
        return;

    // The particles outside this frame's window of rays are answered from the cache.
    for (size_t i = from; i < count; ++i)
    {
        if (i >= castBegin && i < castEnd)
            continue;
        results[i] = ParticleCollisionResult();
        results[i].flags = kAllColliderBits;
        Vector3f end = ps.position[i];
        Vector3f start = end - (ps.velocity[i] + ps.animatedVelocity[i]) * dt;
        if (local)
        {
            start = st.localToWorld.MultiplyPoint3(start);
            end = st.localToWorld.MultiplyPoint3(end);
        }
        Vector4f plane;
        int32_t collider = 0;
        int32_t receiver = 0;
        if (!collisionCache.Find(start, end - start, plane, collider, receiver, voxelSize))
            continue;
        results[i].normal = Vector3f(plane.x, plane.y, plane.z);
        results[i].distance = plane.w;
        results[i].flags = ColliderFlags(collider, 0u);
        results[i].receiverInstanceID = receiver;
        ++counters.cached;
    }
}

void CollisionModule::Respond(ParticleSystem& system, const ParticleSystemReadOnlyState& rs, ParticleSystemState& st,
                              ParticleSystemParticles& ps, size_t from, float dt, bool world,
                              dynamic_array<ParticleCollisionResult>& results)
{
    const float minKillSpeedSquared = minKillSpeed * minKillSpeed;
    const bool events = ps.GetUsesCollisionEvents();
    dynamic_array<SubEmitterEmissionState>& subEmitters = st.subEmitters[kSubEmitterCollision];
    size_t count = ps.GetParticleCount();
    for (size_t i = from; i < count;)
    {
        const ParticleCollisionResult& result = results[i];
        if (result.distance == ParticleCollisionResult::kNoCollision)
        {
            ++i;
            continue;
        }
        const Vector3f n = result.normal;
        const float d = result.distance;
        const Vector3f p = ps.position[i];
        const Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
        const bool exact = (result.flags & ParticleCollisionResult::kExactFlag) != 0;
        Vector3f hitPoint;
        if (world)
        {
            const Vector3f travel = v * dt;
            const float g = Dot(n, travel);
            if (std::fabs(g) < kParallelEpsilon || (g >= 0.0f && !exact))
            {
                ++i;
                continue;
            }
            const float s = -(d + Dot(n, p - travel)) / g;
            if (!exact && (s < 0.0f || s > 1.0f))
            {
                ++i;
                continue;
            }
            hitPoint = (p - travel) + travel * s + n * kSurfaceOffset;
        }
        else
        {
            const float radius = radiusScale * (ps.size[i] * 0.5f);
            const float e = d + Dot(n, p);
            const float w = Dot(n, v);
            if (radius < e || std::fabs(w) < kParallelEpsilon)
            {
                ++i;
                continue;
            }
            hitPoint = p + v * ((radius - e) / w);
        }

        const float b = bounce.Evaluate(0.0f, random.NextFloat());
        const float l = lifetimeLoss.Evaluate(0.0f, random.NextFloat());
        const float damp = dampen.Evaluate(0.0f, random.NextFloat());

        Vector3f q = p - hitPoint;
        q = q - n * (2.0f * Dot(q, n));
        q = q * (1.0f - damp);
        q = q - n * ((1.0f - b) * Dot(n, q));
        ps.position[i] = hitPoint + q;

        const Vector3f reflected = v - n * (2.0f * Dot(v, n));
        const Vector3f damped = reflected * (1.0f - damp);
        const Vector3f responded = damped - n * ((1.0f - b) * Dot(n, damped));
        ps.velocity[i] = responded - ps.animatedVelocity[i];

        for (size_t k = 0; k < subEmitters.size(); ++k)
        {
            EmissionAccumulator accumulator;
            ParticleSystem::TriggerSubEmitter(accumulator, subEmitters[k], rs, st, ps, kSubEmitterCollision,
                                              int32_t(k), i, kCollisionTriggerSpan, kCollisionTriggerSpan, 1.0f);
        }
        ps.agePercent[i] += l * 100.0f;

        const int32_t collider = result.GetColliderInstanceID();
        if (events && collider != 0)
        {
            ParticleCollisionEvent event;
            event.intersection = rs.moveWithTransform ? st.localToWorld.MultiplyPoint3(hitPoint) : hitPoint;
            event.normal = rs.moveWithTransform ? st.localToWorld.MultiplyVector3(n) : n;
            event.velocity = rs.moveWithTransform ? st.localToWorld.MultiplyVector3(v) : v;
            event.colliderInstanceID = collider;
            event.receiverInstanceID = result.receiverInstanceID;
            ps.collisionEvents.Add(event);
        }

        if (ps.agePercent[i] > 100.0f || minKillSpeedSquared > SqrMagnitude(responded))
        {
            results[i] = results[count - 1];
            system.KillParticle(ps, i, count);
            continue;
        }
        ++i;
    }
    ps.Resize(count);
}
