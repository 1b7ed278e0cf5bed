#include "Kits/PhysicsKit/PxMaterial.h"

#include "Kits/PhysicsKit/KitMemory.h"
#include "Kits/PhysicsKit/PxPhysics.h"

namespace physkit
{
namespace
{
bool IsFriction(PxReal value)
{
    return PxIsFinite(value) && value >= 0;
}

bool IsRestitution(PxReal value)
{
    return PxIsFinite(value) && value >= 0 && value <= 1;
}

bool IsCombineMode(PxCombineMode::Enum mode)
{
    return mode >= PxCombineMode::eAVERAGE && mode <= PxCombineMode::eMAX;
}
} // namespace

PxMaterial::PxMaterial(PxPhysics& physics, PxReal staticFriction, PxReal dynamicFriction, PxReal restitution)
    : m_Physics(&physics), m_StaticFriction(staticFriction), m_DynamicFriction(dynamicFriction),
      m_Restitution(restitution)
{
}

void PxMaterial::release()
{
    if (m_Released)
        return;
    m_Released = true;
    m_Physics->forgetMaterial(*this);
    releaseReference();
}

void PxMaterial::releaseReference()
{
    if (--m_References == 0)
        detail::Delete(this);
}

void PxMaterial::setStaticFriction(PxReal value)
{
    if (!IsFriction(value))
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxMaterial::setStaticFriction: invalid friction %f", value);
    m_StaticFriction = value;
}

void PxMaterial::setDynamicFriction(PxReal value)
{
    if (!IsFriction(value))
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxMaterial::setDynamicFriction: invalid friction %f", value);
    m_DynamicFriction = value;
}

void PxMaterial::setRestitution(PxReal value)
{
    if (!IsRestitution(value))
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxMaterial::setRestitution: invalid restitution %f", value);
    m_Restitution = value;
}

void PxMaterial::setFrictionCombineMode(PxCombineMode::Enum mode)
{
    if (!IsCombineMode(mode))
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxMaterial::setFrictionCombineMode: invalid mode %d", mode);
    m_FrictionCombine = mode;
}

void PxMaterial::setRestitutionCombineMode(PxCombineMode::Enum mode)
{
    if (!IsCombineMode(mode))
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxMaterial::setRestitutionCombineMode: invalid mode %d", mode);
    m_RestitutionCombine = mode;
}

void PxMaterial::setFlag(PxMaterialFlag::Enum flag, bool value)
{
    m_Flags = value ? PxMaterialFlags(m_Flags | flag) : PxMaterialFlags(m_Flags & ~flag);
}
} // namespace physkit
