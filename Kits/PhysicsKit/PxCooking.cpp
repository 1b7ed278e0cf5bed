#include "Kits/PhysicsKit/PxCooking.h"

#include "Kits/PhysicsKit/KitMemory.h"
#include "Kits/PhysicsKit/PxFoundation.h"

namespace physkit
{
bool PxCookingParams::isValid() const
{
    return scale.isValid() && PxIsFinite(skinWidth) && skinWidth >= 0 && PxIsFinite(areaTestEpsilon) &&
           areaTestEpsilon >= 0 && PxIsFinite(meshWeldTolerance) && meshWeldTolerance >= 0 &&
           PxIsFinite(meshSizePerformanceTradeOff) && meshSizePerformanceTradeOff >= 0 &&
           meshSizePerformanceTradeOff <= 1;
}

PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params)
{
    if (version != PX_PHYSICS_VERSION || !params.isValid())
    {
        foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
                         "PxCreateCooking: wrong version 0x%08x or invalid parameters", version);
        return nullptr;
    }
    void* block = detail::Allocate(sizeof(PxCooking), "PxCooking", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    ++detail::FoundationUsers();
    return new (block) PxCooking(params);
}

void PxCooking::release()
{
    --detail::FoundationUsers();
    detail::Delete(this);
}

void PxCooking::setParams(const PxCookingParams& params)
{
    if (!params.isValid())
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCooking::setParams: invalid parameters");
    m_Params = params;
}
} // namespace physkit
