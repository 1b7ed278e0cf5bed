#pragma once
#include "Runtime/Objects/NamedObject.h"

namespace physkit
{
class PxMaterial;
class PxPhysics;
}

// The surface values a collider or the physics manager names, and the glue that writes them into a
// kit material. Loaded (or made and awoken) with the kit running, it owns a kit material of its
// own, which shapes naming it use.
class PhysicMaterial : public NamedObject
{
    DECLARE_OBJECT_CLASS(PhysicMaterial, NamedObject, 134, "PhysicMaterial")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit PhysicMaterial(MemoryLabel label) : NamedObject(label) {}

    void AwakeAfterLoad(int mode) override;
    void CleanupBeforeDestroy() override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Into the given kit material, or into its own when none is given (nothing without either).
    void ApplyToKitMaterial(physkit::PxMaterial* kitMaterial) const;
    // Into the first material of the kit: the default of shapes without a material of their own.
    void ApplyToDefaultKitMaterial(physkit::PxPhysics& physics) const;
    void ReleaseKitMaterial();

    physkit::PxMaterial* GetKitMaterial() const { return m_KitMaterial; }
    void SetKitMaterial(physkit::PxMaterial* material) { m_KitMaterial = material; }
    // Its own kit material, made with the values when the kit runs and it has none yet; null
    // without the kit.
    physkit::PxMaterial* AcquireKitMaterial();

    // The kit's combine-mode numbers.
    int frictionCombine = 0;
    int bounceCombine = 0;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;

private:
    struct StoredValues
    {
        float dynamicFriction, staticFriction, bounciness;
        int frictionCombine, bounceCombine;
    };
    void ApplyStoredValues(StoredValues stored);

    physkit::PxMaterial* m_KitMaterial = nullptr;
};

// The first material registered with the kit, or null.
physkit::PxMaterial* GetFirstKitMaterial(physkit::PxPhysics& physics);

template <class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    StoredValues stored{dynamicFriction, staticFriction, bounciness, frictionCombine, bounceCombine};
    transfer.Transfer(stored.dynamicFriction, "dynamicFriction");
    transfer.Transfer(stored.staticFriction, "staticFriction");
    transfer.Transfer(stored.bounciness, "bounciness");
    transfer.Transfer(stored.frictionCombine, "frictionCombine");
    transfer.Transfer(stored.bounceCombine, "bounceCombine");
    if constexpr (TransferFunction::IsReading())
        ApplyStoredValues(stored);
}
