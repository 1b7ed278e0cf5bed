#pragma once
#include "Kits/PhysicsKit/PxMath.h"
#include "Kits/PhysicsKit/PxPhysics.h"

namespace physkit
{
class PxFoundation;
class PxOutputStream;

// Points, or triangles, handed to cooking: count elements of stride bytes from data.
struct PxBoundedData
{
    const void* data = nullptr;
    PxU32 stride = 0;
    PxU32 count = 0;
};

struct PxConvexFlag
{
    enum Enum : PxU16
    {
        // The points are any cloud: cooking makes their hull (else they are the hull's corners).
        eCOMPUTE_CONVEX = 1 << 2,
    };
};

struct PxConvexMeshDesc
{
    PxBoundedData points;
    PxBoundedData polygons;
    PxBoundedData indices;
    PxU16 flags = 0;
    // The most corners the hull may have (at most 256).
    PxU16 vertexLimit = 256;
};

// Triangles as 16-bit index triples (with PxMeshFlag::e16_BIT_INDICES); eFLIPNORMALS turns
// every triangle over.
struct PxTriangleMeshDesc
{
    PxBoundedData points;
    PxBoundedData triangles;
    PxU16 flags = 0;
    PxReal convexEdgeThreshold = 0.001f;
};

struct PxPlatform
{
    enum Enum
    {
        ePC,
        eARM,
    };
};

struct PxMeshPreprocessingFlag
{
    enum Enum : PxU32
    {
        eWELD_VERTICES = 1 << 0,
    };
};
typedef PxU32 PxMeshPreprocessingFlags;

struct PxMeshCookingHint
{
    enum Enum
    {
        eSIM_PERFORMANCE = 0,
        eCOOKING_PERFORMANCE = 1,
    };
};

// How meshes are cooked; the values are kept for the meshes cooked under them.
struct PxCookingParams
{
    explicit PxCookingParams(const PxTolerancesScale& scale_)
        : skinWidth(0.025f * scale_.length), areaTestEpsilon(0.06f * scale_.length * scale_.length), scale(scale_)
    {
    }
    bool isValid() const;

    PxPlatform::Enum targetPlatform = PxPlatform::ePC;
    PxReal skinWidth;
    PxReal areaTestEpsilon;
    bool suppressTriangleMeshRemapTable = false;
    bool buildTriangleAdjacencies = false;
    PxTolerancesScale scale;
    PxMeshPreprocessingFlags meshPreprocessParams = 0;
    PxReal meshWeldTolerance = 0;
    PxMeshCookingHint::Enum meshCookingHint = PxMeshCookingHint::eSIM_PERFORMANCE;
    PxReal meshSizePerformanceTradeOff = 0.55f;
};

class PxCooking
{
public:
    void release();
    // An invalid set is refused with an error and the old one kept.
    void setParams(const PxCookingParams& params);
    const PxCookingParams& getParams() const { return m_Params; }

    // Write the mesh in the kit's cooked form; false (with an error, nothing written) when the
    // description is not usable or no hull can be made.
    bool cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const;
    bool cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const;

private:
    friend PxCooking* PxCreateCooking(PxU32, PxFoundation&, const PxCookingParams&);
    explicit PxCooking(const PxCookingParams& params) : m_Params(params) {}
    PxCookingParams m_Params;
};

// Null (with an error) for another version or invalid parameters.
PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params);
} // namespace physkit
