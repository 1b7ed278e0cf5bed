#include "Kits/PhysicsKit/PxClothFabric.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <queue>

#include "Kits/PhysicsKit/PxPhysics.h"

namespace physkit
{
namespace
{
typedef uint64_t PxU64Key;

// Edges whose direction lies within 45 degrees of gravity hold the cloth up: they are vertical.
const PxReal kVerticalCosine = 0.70710678f;

PxU64Key EdgeKey(PxU32 a, PxU32 b)
{
    return a < b ? (PxU64Key(a) << 32) | b : (PxU64Key(b) << 32) | a;
}

PxU32 ReadIndex(const PxClothMeshDesc& desc, PxU32 triangle, int corner)
{
    const auto* base = static_cast<const unsigned char*>(desc.triangles.data) + size_t(triangle) * desc.triangles.stride;
    if (desc.flags & PxMeshFlag::e16_BIT_INDICES)
    {
        PxU16 index;
        std::memcpy(&index, base + corner * sizeof(PxU16), sizeof(index));
        return index;
    }
    PxU32 index;
    std::memcpy(&index, base + corner * sizeof(PxU32), sizeof(index));
    return index;
}
} // namespace

bool PxClothMeshDesc::isValid() const
{
    const PxU32 indexSize = (flags & PxMeshFlag::e16_BIT_INDICES) ? sizeof(PxU16) : sizeof(PxU32);
    return points.data != nullptr && points.count > 0 && points.stride >= sizeof(PxVec3) &&
           (invMasses.data == nullptr || (invMasses.count == points.count && invMasses.stride >= sizeof(PxReal))) &&
           (triangles.count == 0 || (triangles.data != nullptr && triangles.stride >= 3 * indexSize));
}

PxClothFabricPhaseType::Enum PxClothFabric::getPhaseType(PxU32 phase) const
{
    return phase < m_Phases.size() ? m_Phases[phase].type : PxClothFabricPhaseType::eINVALID;
}

PxU32 PxClothFabric::getNbTethers() const
{
    return PxU32(std::count_if(m_Tethers.begin(), m_Tethers.end(),
                               [](const Tether& tether) { return tether.anchor != kNoAnchor; }));
}

void PxClothFabric::release()
{
    releaseReference();
}

void PxClothFabric::releaseReference()
{
    if (--m_References <= 0)
        destroy();
}

void PxClothFabric::destroy()
{
    m_Physics->forgetClothFabric(*this);
    detail::Delete(this);
}

PxClothFabric* PxClothFabric::create(PxPhysics& physics, const PxClothMeshDesc& desc, const PxVec3& gravity,
                                     bool useGeodesicTether)
{
    if (!desc.isValid() || !gravity.isFinite())
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxClothFabricCreate: invalid mesh description");
        return nullptr;
    }
    detail::Vector<PxVec3> points(desc.points.count);
    detail::Vector<PxReal> invMasses(desc.points.count, 1.0f);
    for (PxU32 i = 0; i < desc.points.count; ++i)
    {
        const auto* point = static_cast<const unsigned char*>(desc.points.data) + size_t(i) * desc.points.stride;
        std::memcpy(&points[i], point, sizeof(PxVec3));
        if (desc.invMasses.data != nullptr)
            std::memcpy(&invMasses[i],
                        static_cast<const unsigned char*>(desc.invMasses.data) + size_t(i) * desc.invMasses.stride,
                        sizeof(PxReal));
        if (!points[i].isFinite() || !PxIsFinite(invMasses[i]) || invMasses[i] < 0)
        {
            PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxClothFabricCreate: point %u is not finite", i);
            return nullptr;
        }
    }
    detail::Vector<PxU32> triangles(size_t(desc.triangles.count) * 3);
    for (PxU32 t = 0; t < desc.triangles.count; ++t)
    {
        for (int corner = 0; corner < 3; ++corner)
        {
            const PxU32 index = ReadIndex(desc, t, corner);
            if (index >= desc.points.count)
            {
                PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER,
                              "PxClothFabricCreate: triangle %u names point %u of %u", t, index, desc.points.count);
                return nullptr;
            }
            triangles[size_t(t) * 3 + corner] = index;
        }
    }
    PxClothFabric* fabric = detail::New<PxClothFabric>(physics);
    if (fabric == nullptr)
        return nullptr;
    fabric->m_ParticleCount = desc.points.count;
    fabric->buildPhases(points, triangles, gravity);
    fabric->buildTethers(points, invMasses, useGeodesicTether);
    physics.adoptClothFabric(*fabric);
    return fabric;
}

void PxClothFabric::buildPhases(const detail::Vector<PxVec3>& points, const detail::Vector<PxU32>& triangles,
                                const PxVec3& gravity)
{
    const PxReal g = gravity.magnitude();
    const PxVec3 down = g > 0 ? gravity * (1.0f / g) : PxVec3();
    Phase vertical{PxClothFabricPhaseType::eVERTICAL, {}};
    Phase horizontal{PxClothFabricPhaseType::eHORIZONTAL, {}};
    Phase bending{PxClothFabricPhaseType::eBENDING, {}};

    // Each edge once, with the corner opposite it in the first triangle that has it; a second
    // triangle on the same edge adds a bending link between the two opposite corners.
    struct EdgeUse
    {
        PxU32 opposite;
        int triangles;
    };
    detail::HashMap<PxU64Key, EdgeUse> edges;
    detail::Vector<PxU64Key> order;
    detail::HashMap<PxU64Key, char> bends;
    const size_t triangleCount = triangles.size() / 3;
    for (size_t t = 0; t < triangleCount; ++t)
    {
        const PxU32* corner = &triangles[t * 3];
        for (int e = 0; e < 3; ++e)
        {
            const PxU32 a = corner[e], b = corner[(e + 1) % 3], c = corner[(e + 2) % 3];
            if (a == b)
                continue;
            const PxU64Key key = EdgeKey(a, b);
            auto [found, inserted] = edges.emplace(key, EdgeUse{c, 1});
            if (inserted)
            {
                order.push_back(key);
                continue;
            }
            if (++found->second.triangles == 2 && found->second.opposite != c && a != c && b != c)
                bends.emplace(EdgeKey(found->second.opposite, c), 0);
        }
    }
    for (PxU64Key key : order)
    {
        const PxU32 a = PxU32(key >> 32), b = PxU32(key & 0xFFFFFFFFu);
        const PxVec3 d = points[b] - points[a];
        const PxReal length = d.magnitude();
        const bool along = length > 0 && std::fabs(d.dot(down)) >= kVerticalCosine * length;
        (along ? vertical : horizontal).constraints.push_back({a, b, length});
    }
    for (const auto& [key, unused] : bends)
    {
        (void)unused;
        if (edges.count(key) != 0)
            continue;
        const PxU32 a = PxU32(key >> 32), b = PxU32(key & 0xFFFFFFFFu);
        bending.constraints.push_back({a, b, (points[b] - points[a]).magnitude()});
    }
    // The hash map's order is not stable across runs; the solver's result should be.
    std::sort(bending.constraints.begin(), bending.constraints.end(), [](const Constraint& x, const Constraint& y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    });
    for (Phase* phase : {&vertical, &horizontal, &bending})
        if (!phase->constraints.empty())
            m_Phases.push_back(std::move(*phase));
}

void PxClothFabric::buildTethers(const detail::Vector<PxVec3>& points, const detail::Vector<PxReal>& invMasses,
                                 bool useGeodesicTether)
{
    const PxU32 n = PxU32(points.size());
    m_Tethers.assign(n, Tether{kNoAnchor, 0.0f});
    detail::Vector<PxU32> fixed;
    for (PxU32 i = 0; i < n; ++i)
        if (invMasses[i] == 0)
            fixed.push_back(i);
    if (fixed.empty())
        return;
    if (!useGeodesicTether)
    {
        for (PxU32 i = 0; i < n; ++i)
        {
            for (PxU32 anchor : fixed)
            {
                const PxReal length = (points[i] - points[anchor]).magnitude();
                if (m_Tethers[i].anchor == kNoAnchor || length < m_Tethers[i].length)
                    m_Tethers[i] = {anchor, length};
            }
        }
        return;
    }
    // Shortest paths along the edges from every fixed particle at once.
    detail::Vector<detail::Vector<PxU32>> neighbours(n);
    for (const Phase& phase : m_Phases)
    {
        if (phase.type == PxClothFabricPhaseType::eBENDING)
            continue;
        for (const Constraint& c : phase.constraints)
        {
            neighbours[c.first].push_back(c.second);
            neighbours[c.second].push_back(c.first);
        }
    }
    typedef std::pair<PxReal, PxU32> Entry;
    std::priority_queue<Entry, detail::Vector<Entry>, std::greater<Entry>> open;
    for (PxU32 anchor : fixed)
    {
        m_Tethers[anchor] = {anchor, 0.0f};
        open.push({0.0f, anchor});
    }
    while (!open.empty())
    {
        const auto [distance, particle] = open.top();
        open.pop();
        if (distance > m_Tethers[particle].length)
            continue;
        for (PxU32 next : neighbours[particle])
        {
            const PxReal through = distance + (points[next] - points[particle]).magnitude();
            if (m_Tethers[next].anchor == kNoAnchor || through < m_Tethers[next].length)
            {
                m_Tethers[next] = {m_Tethers[particle].anchor, through};
                open.push({through, next});
            }
        }
    }
}

PxClothFabric* PxClothFabricCreate(PxPhysics& physics, const PxClothMeshDesc& desc, const PxVec3& gravity,
                                   bool useGeodesicTether)
{
    return PxClothFabric::create(physics, desc, gravity, useGeodesicTether);
}
} // namespace physkit
