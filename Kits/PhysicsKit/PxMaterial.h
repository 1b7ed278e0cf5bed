#pragma once
#include <algorithm>

#include "Kits/PhysicsKit/PxMath.h"

namespace physkit
{
class PxPhysics;

// How the values of the two materials of a contact make one; the pair uses the larger mode.
struct PxCombineMode
{
    enum Enum
    {
        eAVERAGE = 0,
        eMIN = 1,
        eMULTIPLY = 2,
        eMAX = 3,
    };
};

struct PxMaterialFlag
{
    enum Enum : PxU16
    {
        eDISABLE_FRICTION = 1 << 0,
    };
};
typedef PxU16 PxMaterialFlags;

// Friction and bounce of a surface. Friction is static while the contact sticks (tangential
// speed below kStickingSpeed), dynamic while it slides. Shapes keep their materials alive: a
// released material leaves the physics object's list at once and goes when no shape uses it.
class PxMaterial
{
public:
    static constexpr PxReal kStickingSpeed = 0.01f;

    void release();

    void setStaticFriction(PxReal value);
    PxReal getStaticFriction() const { return m_StaticFriction; }
    void setDynamicFriction(PxReal value);
    PxReal getDynamicFriction() const { return m_DynamicFriction; }
    // 0 (no bounce) to 1.
    void setRestitution(PxReal value);
    PxReal getRestitution() const { return m_Restitution; }
    void setFrictionCombineMode(PxCombineMode::Enum mode);
    PxCombineMode::Enum getFrictionCombineMode() const { return m_FrictionCombine; }
    void setRestitutionCombineMode(PxCombineMode::Enum mode);
    PxCombineMode::Enum getRestitutionCombineMode() const { return m_RestitutionCombine; }
    void setFlag(PxMaterialFlag::Enum flag, bool value);
    PxMaterialFlags getFlags() const { return m_Flags; }

    void* userData = nullptr;

    // The kit's own: shapes hold a reference each.
    void acquireReference() { ++m_References; }
    void releaseReference();
    // Friction and restitution of a contact between two materials (inline: every contact of
    // every step asks three times).
    static PxReal combine(PxReal a, PxReal b, PxCombineMode::Enum mode)
    {
        switch (mode)
        {
        case PxCombineMode::eMIN:
            return std::min(a, b);
        case PxCombineMode::eMULTIPLY:
            return a * b;
        case PxCombineMode::eMAX:
            return std::max(a, b);
        case PxCombineMode::eAVERAGE:
            break;
        }
        return 0.5f * (a + b);
    }
    PxMaterial(PxPhysics& physics, PxReal staticFriction, PxReal dynamicFriction, PxReal restitution);

private:
    PxPhysics* m_Physics;
    PxReal m_StaticFriction;
    PxReal m_DynamicFriction;
    PxReal m_Restitution;
    PxCombineMode::Enum m_FrictionCombine = PxCombineMode::eAVERAGE;
    PxCombineMode::Enum m_RestitutionCombine = PxCombineMode::eAVERAGE;
    PxMaterialFlags m_Flags = 0;
    int m_References = 1;
    bool m_Released = false;
};
} // namespace physkit
