#pragma once
#include "Kits/PhysicsKit/PxMath.h"

namespace physkit
{
struct PxGeometryType
{
    enum Enum
    {
        eSPHERE = 0,
        ePLANE = 1,
        eCAPSULE = 2,
        eBOX = 3,
        eCONVEXMESH = 4,
        eTRIANGLEMESH = 5,
        eHEIGHTFIELD = 6,
        eINVALID = -1,
    };
};

class PxGeometry
{
public:
    PxGeometryType::Enum getType() const { return mType; }

protected:
    explicit PxGeometry(PxGeometryType::Enum type) : mType(type) {}
    PxGeometryType::Enum mType;
};

struct PxSphereGeometry : PxGeometry
{
    PxReal radius;

    explicit PxSphereGeometry(PxReal radius_ = 0) : PxGeometry(PxGeometryType::eSPHERE), radius(radius_) {}
    bool isValid() const { return PxIsFinite(radius) && radius > 0; }
};

// A capsule along the shape's X axis: a cylinder of length 2 halfHeight capped by two half spheres.
struct PxCapsuleGeometry : PxGeometry
{
    PxReal radius;
    PxReal halfHeight;

    PxCapsuleGeometry(PxReal radius_ = 0, PxReal halfHeight_ = 0)
        : PxGeometry(PxGeometryType::eCAPSULE), radius(radius_), halfHeight(halfHeight_)
    {
    }
    bool isValid() const { return PxIsFinite(radius) && PxIsFinite(halfHeight) && radius > 0 && halfHeight >= 0; }
};

struct PxBoxGeometry : PxGeometry
{
    PxVec3 halfExtents;

    explicit PxBoxGeometry(const PxVec3& halfExtents_ = PxVec3()) : PxGeometry(PxGeometryType::eBOX), halfExtents(halfExtents_) {}
    PxBoxGeometry(PxReal hx, PxReal hy, PxReal hz) : PxBoxGeometry(PxVec3(hx, hy, hz)) {}
    bool isValid() const
    {
        return halfExtents.isFinite() && halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0;
    }
};
} // namespace physkit
