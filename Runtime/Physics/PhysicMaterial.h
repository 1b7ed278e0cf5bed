#pragma once
#include "Runtime/Objects/NamedObject.h"

namespace physkit
{
class PxMaterial;
class PxPhysics;
}

// The surface values a collider or the physics manager may name. No stored form or class record
// of it exists in this program, so references to it never resolve and shapes take the kit's
// default material; what follows is the glue that writes its values into a kit material.
class PhysicMaterial : public NamedObject
{
public:
    enum { kClassID = 134 };
    static constexpr const char* kClassName = "PhysicMaterial";

    explicit PhysicMaterial(MemoryLabel label) : NamedObject(label) {}
    int GetClassID() const override { return kClassID; }

    // Into the given kit material, or into its own when none is given (nothing without either).
    void ApplyToKitMaterial(physkit::PxMaterial* kitMaterial) const;
    // Into the first material of the kit: the default of shapes without a material of their own.
    void ApplyToDefaultKitMaterial(physkit::PxPhysics& physics) const;
    void ReleaseKitMaterial();

    physkit::PxMaterial* GetKitMaterial() const { return m_KitMaterial; }
    void SetKitMaterial(physkit::PxMaterial* material) { m_KitMaterial = material; }

    // The kit's combine-mode numbers.
    int frictionCombine = 0;
    int bounceCombine = 0;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;

private:
    physkit::PxMaterial* m_KitMaterial = nullptr;
};

// The first material registered with the kit, or null.
physkit::PxMaterial* GetFirstKitMaterial(physkit::PxPhysics& physics);
