#pragma once
#include "Kits/PhysicsKit/PxFiltering.h"
#include "Kits/PhysicsKit/PxMath.h"

namespace physkit
{
class PxRigidActor;
class PxShape;

// What a query fills in of each hit.
struct PxHitFlag
{
    enum Enum : PxU16
    {
        ePOSITION = 1 << 0,
        eNORMAL = 1 << 1,
        eDISTANCE = 1 << 2,
        eUV = 1 << 3,
    };
};
typedef PxU16 PxHitFlags;

// Which actors a scene query visits and whether it asks the filter callback before and after
// testing each shape; any-hit stops at the first blocking hit.
struct PxQueryFlag
{
    enum Enum : PxU16
    {
        eSTATIC = 1 << 0,
        eDYNAMIC = 1 << 1,
        ePREFILTER = 1 << 2,
        ePOSTFILTER = 1 << 3,
        eANY_HIT = 1 << 4,
    };
};
typedef PxU16 PxQueryFlags;

// A blocking hit ends the ray (the closest is kept); touches are all reported, nearer than the
// closest block.
struct PxQueryHitType
{
    enum Enum
    {
        eNONE = 0,
        eTOUCH = 1,
        eBLOCK = 2,
    };
};

struct PxQueryHit
{
    PxRigidActor* actor = nullptr;
    PxShape* shape = nullptr;
    // The geometry's own face numbering; 0xFFFFFFFF for primitives, which have none.
    PxU32 faceIndex = 0xFFFFFFFFu;
};

struct PxLocationHit : PxQueryHit
{
    PxHitFlags flags = 0;
    PxVec3 position;
    PxVec3 normal;
    PxReal distance = 0;
};

struct PxRaycastHit : PxLocationHit
{
    // Barycentric coordinates on a triangle; 0 on primitives.
    PxReal u = 0, v = 0;
};

struct PxOverlapHit : PxQueryHit
{
};

struct PxQueryFilterData
{
    PxQueryFilterData() = default;
    PxQueryFilterData(const PxFilterData& d, PxQueryFlags f) : data(d), flags(f) {}
    PxFilterData data;
    PxQueryFlags flags = PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC;
};

// The caller's say on each candidate shape (before testing it) and on each hit (after).
class PxQueryFilterCallback
{
public:
    virtual PxQueryHitType::Enum preFilter(const PxFilterData& filterData, const PxShape* shape,
                                           const PxRigidActor* actor, PxHitFlags& queryFlags) = 0;
    virtual PxQueryHitType::Enum postFilter(const PxFilterData& filterData, const PxQueryHit& hit) = 0;

protected:
    virtual ~PxQueryFilterCallback() = default;
};

// Receives a query's closest blocking hit and its touches in batches of the touch buffer's size.
template <class HitType>
class PxHitCallback
{
public:
    PxHitCallback(HitType* touchBuffer, PxU32 touchBufferSize) : touches(touchBuffer), maxNbTouches(touchBufferSize) {}
    // Called whenever the touch buffer is full and once at the end; false stops the query.
    virtual bool processTouches(const HitType* buffer, PxU32 count) = 0;
    bool hasAnyHits() const { return hasBlock || nbTouches > 0; }

    HitType block;
    bool hasBlock = false;
    HitType* touches;
    PxU32 maxNbTouches;
    PxU32 nbTouches = 0;

protected:
    virtual ~PxHitCallback() = default;
};

// A hit callback that keeps what fits into its buffer.
template <class HitType, PxU32 Size = 1>
class PxHitBuffer : public PxHitCallback<HitType>
{
public:
    PxHitBuffer() : PxHitCallback<HitType>(m_Buffer, Size) {}
    bool processTouches(const HitType*, PxU32) override { return false; }

private:
    HitType m_Buffer[Size];
};

typedef PxHitCallback<PxRaycastHit> PxRaycastCallback;
typedef PxHitCallback<PxOverlapHit> PxOverlapCallback;
} // namespace physkit
