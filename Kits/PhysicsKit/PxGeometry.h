#pragma once
#include "Kits/PhysicsKit/PxMath.h"

namespace physkit
{
class PxConvexMesh;
class PxTriangleMesh;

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

// A mesh's scale along the axes of a rotation: a point x of the mesh stands at
// rotation^-1 (scale * (rotation x)) in the shape.
struct PxMeshScale
{
    PxVec3 scale = PxVec3(1);
    PxQuat rotation;

    PxMeshScale() = default;
    PxMeshScale(const PxVec3& scale_, const PxQuat& rotation_) : scale(scale_), rotation(rotation_) {}
    bool isIdentityRotation() const { return rotation.x == 0 && rotation.y == 0 && rotation.z == 0; }
    // No axis at (or near) zero: the scale must be invertible.
    bool isValid() const
    {
        return scale.isFinite() && rotation.isUnit() && std::fabs(scale.x) > 1e-20f && std::fabs(scale.y) > 1e-20f &&
               std::fabs(scale.z) > 1e-20f;
    }
    PxVec3 transform(const PxVec3& x) const { return rotation.rotateInv(scale.multiply(rotation.rotate(x))); }
    // The way back; it also carries a mesh normal into the shape (the inverse transpose).
    PxVec3 inverseTransform(const PxVec3& y) const
    {
        const PxVec3 r = rotation.rotate(y);
        return rotation.rotateInv(PxVec3(r.x / scale.x, r.y / scale.y, r.z / scale.z));
    }
};

struct PxConvexMeshGeometry : PxGeometry
{
    PxMeshScale scale;
    PxConvexMesh* convexMesh;

    explicit PxConvexMeshGeometry(PxConvexMesh* mesh = nullptr, const PxMeshScale& scale_ = PxMeshScale())
        : PxGeometry(PxGeometryType::eCONVEXMESH), scale(scale_), convexMesh(mesh)
    {
    }
    bool isValid() const { return convexMesh != nullptr && scale.isValid(); }
};

struct PxTriangleMeshGeometry : PxGeometry
{
    PxMeshScale scale;
    PxU32 meshFlags;
    PxTriangleMesh* triangleMesh;

    explicit PxTriangleMeshGeometry(PxTriangleMesh* mesh = nullptr, const PxMeshScale& scale_ = PxMeshScale(),
                                    PxU32 meshFlags_ = 0)
        : PxGeometry(PxGeometryType::eTRIANGLEMESH), scale(scale_), meshFlags(meshFlags_), triangleMesh(mesh)
    {
    }
    bool isValid() const { return triangleMesh != nullptr && scale.isValid(); }
};
} // namespace physkit
