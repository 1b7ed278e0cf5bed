#pragma once
#include "Kits/PhysicsKit/PxMath.h"
#include "Kits/PhysicsKit/PxPhysics.h"

namespace physkit
{
class PxFoundation;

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

private:
    friend PxCooking* PxCreateCooking(PxU32, PxFoundation&, const PxCookingParams&);
    explicit PxCooking(const PxCookingParams& params) : m_Params(params) {}
    PxCookingParams m_Params;
};

// Null (with an error) for another version or invalid parameters.
PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params);
} // namespace physkit
