#include "Runtime/Physics/PhysicMaterial.h"

#include <algorithm>

#include "Kits/PhysicsKit/PxMaterial.h"
#include "Kits/PhysicsKit/PxPhysics.h"

void PhysicMaterial::ApplyToKitMaterial(physkit::PxMaterial* kitMaterial) const
{
    if (kitMaterial == nullptr)
        kitMaterial = m_KitMaterial;
    if (kitMaterial == nullptr)
        return;
    kitMaterial->setDynamicFriction(dynamicFriction);
    kitMaterial->setStaticFriction(staticFriction);
    kitMaterial->setRestitution(std::clamp(bounciness, 0.0f, 1.0f));
    kitMaterial->setFrictionCombineMode(physkit::PxCombineMode::Enum(frictionCombine));
    kitMaterial->setRestitutionCombineMode(physkit::PxCombineMode::Enum(bounceCombine));
}

void PhysicMaterial::ApplyToDefaultKitMaterial(physkit::PxPhysics& physics) const
{
    if (physkit::PxMaterial* material = GetFirstKitMaterial(physics))
        ApplyToKitMaterial(material);
}

void PhysicMaterial::ReleaseKitMaterial()
{
    if (m_KitMaterial == nullptr)
        return;
    m_KitMaterial->release();
    m_KitMaterial = nullptr;
}

physkit::PxMaterial* GetFirstKitMaterial(physkit::PxPhysics& physics)
{
    physkit::PxMaterial* first = nullptr;
    physics.getMaterials(&first, 1, 0);
    return first;
}
