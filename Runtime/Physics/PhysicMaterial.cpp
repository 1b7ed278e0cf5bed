#include "Runtime/Physics/PhysicMaterial.h"

#include <algorithm>
#include <cmath>

#include "Kits/PhysicsKit/PxMaterial.h"
#include "Kits/PhysicsKit/PxPhysics.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/StoredFormCheck.h"

IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)

void PhysicMaterial::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(PhysicMaterial, NamedObject, &ProduceHelper<PhysicMaterial>, false);
}

namespace
{
void LogOutOfRange(const PhysicMaterial& material, const char* field, float stored, float used)
{
    ErrorStringWithInstanceID(FormatString("The physic material's %s %g is out of range; %g is used.", field,
                                           double(stored), double(used)),
                              material.GetInstanceID());
}

int ClampedCombineMode(const PhysicMaterial& material, const char* field, int stored)
{
    if (stored >= physkit::PxCombineMode::eAVERAGE && stored <= physkit::PxCombineMode::eMAX)
        return stored;
    LogOutOfRange(material, field, float(stored), float(physkit::PxCombineMode::eAVERAGE));
    return physkit::PxCombineMode::eAVERAGE;
}
} // namespace

// Frictions are never negative and a bounce lies in 0..1; a mode the kit has no rule for averages.
void PhysicMaterial::ApplyStoredValues(StoredValues stored)
{
    if (!std::isfinite(stored.dynamicFriction) || !std::isfinite(stored.staticFriction) ||
        !std::isfinite(stored.bounciness))
    {
        LogDamagedStoredForm(*this, "a friction or its bounciness is not a number");
        return;
    }
    const auto clamp = [this](const char* field, float value, float low, float high)
    {
        const float used = std::clamp(value, low, high);
        if (used != value)
            LogOutOfRange(*this, field, value, used);
        return used;
    };
    dynamicFriction = clamp("dynamic friction", stored.dynamicFriction, 0.0f, INFINITY);
    staticFriction = clamp("static friction", stored.staticFriction, 0.0f, INFINITY);
    bounciness = clamp("bounciness", stored.bounciness, 0.0f, 1.0f);
    frictionCombine = ClampedCombineMode(*this, "friction combine mode", stored.frictionCombine);
    bounceCombine = ClampedCombineMode(*this, "bounce combine mode", stored.bounceCombine);
}

void PhysicMaterial::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_KitMaterial != nullptr)
        ApplyToKitMaterial(nullptr);
    else
        AcquireKitMaterial();
}

void PhysicMaterial::CleanupBeforeDestroy()
{
    ReleaseKitMaterial();
    Super::CleanupBeforeDestroy();
}

physkit::PxMaterial* PhysicMaterial::AcquireKitMaterial()
{
    if (m_KitMaterial != nullptr)
        return m_KitMaterial;
    physkit::PxPhysics* physics = PhysicsManager::GetKitPhysics();
    if (physics == nullptr)
        return nullptr;
    m_KitMaterial = physics->createMaterial(staticFriction, dynamicFriction, std::clamp(bounciness, 0.0f, 1.0f));
    ApplyToKitMaterial(nullptr);
    return m_KitMaterial;
}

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
