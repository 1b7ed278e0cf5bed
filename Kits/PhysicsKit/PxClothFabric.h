#pragma once
#include "Kits/PhysicsKit/KitMemory.h"
#include "Kits/PhysicsKit/PxCooking.h"
#include "Kits/PhysicsKit/PxMeshes.h"
#include "Kits/PhysicsKit/PxMath.h"

namespace physkit
{
class PxPhysics;

// The cloth's mesh: points with their inverse masses (0 for a particle that never moves by
// itself) and triangles of three indices, 16- or 32-bit.
struct PxClothMeshDesc
{
    PxBoundedData points;
    PxBoundedData invMasses;
    PxBoundedData triangles;
    PxU16 flags = 0;

    // Points present, strides large enough, as many inverse masses as points.
    bool isValid() const;
};

struct PxClothFabricPhaseType
{
    enum Enum
    {
        eINVALID = 0,
        // Edges running along gravity, edges across it, and the links that keep neighbouring
        // triangles from folding (between the corners two triangles do not share).
        eVERTICAL = 1,
        eHORIZONTAL = 2,
        eBENDING = 3,
        eCOUNT = 4,
    };
};

// The cloth's rest shape: distance constraints grouped in phases and, per particle, a tether to
// the fixed particle nearest to it. Reference counted: each cloth made from it holds it, so
// releasing it while cloths still use it only gives up the caller's reference.
class PxClothFabric
{
public:
    explicit PxClothFabric(PxPhysics& physics) : m_Physics(&physics) {}
    struct Constraint
    {
        PxU32 first, second;
        PxReal restLength;
    };
    struct Tether
    {
        PxU32 anchor;
        PxReal length;
    };
    static const PxU32 kNoAnchor = 0xFFFFFFFFu;

    void release();
    PxU32 getNbParticles() const { return m_ParticleCount; }
    // Phases in solving order: vertical, horizontal, bending (phases without constraints are left out).
    PxU32 getNbPhases() const { return PxU32(m_Phases.size()); }
    PxClothFabricPhaseType::Enum getPhaseType(PxU32 phase) const;
    const detail::Vector<Constraint>& getPhaseConstraints(PxU32 phase) const { return m_Phases[phase].constraints; }
    // One per particle; anchor kNoAnchor where no fixed particle is reachable.
    const detail::Vector<Tether>& getTethers() const { return m_Tethers; }
    PxU32 getNbTethers() const;

    // The kit's own.
    void acquireReference() { ++m_References; }
    void releaseReference();
    // Gone whatever still holds it (the physics object's release).
    void destroy();
    static PxClothFabric* create(PxPhysics& physics, const PxClothMeshDesc& desc, const PxVec3& gravity,
                                 bool useGeodesicTether);

private:
    struct Phase
    {
        PxClothFabricPhaseType::Enum type;
        detail::Vector<Constraint> constraints;
    };
    void buildPhases(const detail::Vector<PxVec3>& points, const detail::Vector<PxU32>& triangles,
                     const PxVec3& gravity);
    void buildTethers(const detail::Vector<PxVec3>& points, const detail::Vector<PxReal>& invMasses,
                      bool useGeodesicTether);

    PxPhysics* m_Physics;
    PxU32 m_ParticleCount = 0;
    int m_References = 1;
    detail::Vector<Phase> m_Phases;
    detail::Vector<Tether> m_Tethers;
};

// The fabric of the mesh, its edges sorted into phases by the gravity direction; tethers follow
// the mesh's edges (geodesic) or run straight. Null, with an error, for a description that is not
// valid or whose triangles name missing points.
PxClothFabric* PxClothFabricCreate(PxPhysics& physics, const PxClothMeshDesc& desc, const PxVec3& gravity,
                                   bool useGeodesicTether = true);
} // namespace physkit
