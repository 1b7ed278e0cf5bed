#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics/PhysicMaterial.h"

namespace physkit
{
class PxGeometry;
class PxRigidActor;
class PxShape;
}
class Rigidbody;
class Transform;

// The supported-message mask of the component's GameObject's scripts; 0 without a GameObject.
uint32_t GameObjectMessageMaskOf(const Tovra::Component* component);

// The base of the 3D colliders. A collider owns one shape of the physics kit, on the actor of the
// nearest Rigidbody at or above its GameObject or else on a static actor of its own, and keeps the
// shape's flags, filter data, material, contact offset and pose in step with its fields, the
// GameObject's layer, active state and scripts, and the transform.
class Collider : public Tovra::Component
{
    DECLARE_OBJECT_CLASS(Collider, Tovra::Component, 56, "Collider")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit Collider(MemoryLabel label);

    static void InitializeClass();

    void AwakeAfterLoad(int mode) override;
    void CleanupBeforeDestroy() override;
    void Deactivate(int mode) override;
    void OnMessageMaskChanged(uint32_t mask) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    virtual bool SupportsMaterial() const { return true; }
    virtual bool SupportsIsTrigger() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    virtual bool GetIsTrigger() const { return m_IsTrigger; }
    // The attached body: the shape's actor's; null without a shape or on a static actor.
    virtual Rigidbody* GetRigidbody() const;
    virtual AABB GetBounds();
    // Makes the shape, attached to the nearest body other than `ignore`.
    virtual void Create(Rigidbody* ignore) = 0;
    virtual void ScaleChanged() = 0;
    virtual void Cleanup();
    virtual void ReCreate();
    virtual physkit::PxShape* EnsureCreated();
    // The shape's world frame: translation and rotation, no scale.
    virtual void CalculateTransform(Transform& transform, Matrix4x4f& out);
    // Re-attaches after a parent change; then the geometry after a scale change, and the static
    // actor's pose or the pose on the body and the body's mass.
    virtual void TransformChanged(int changeBits);
    virtual void SetStaticActorPose();

    // Creates the shape when the GameObject is active and the collider enabled.
    void CreateIfActive(Rigidbody* ignore);
    void UpdateLayer();
    void OnForceRecreate();
    void SetMaterial(PPtr<PhysicMaterial> material);
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    float GetContactOffset() const { return m_ContactOffset; }
    physkit::PxShape* GetShape() const { return m_Shape; }
    // The name word 1 of the shape's filter data carries; 0 before the first shape.
    uint32_t GetHandle() const { return m_Handle; }

    // Whether contacts with the other collider are suppressed.
    bool IgnoresCollider(const Collider& other) const;
    // Puts each collider into the other's ignored set, or takes it out.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore);

    // The change bit a collider sends itself when its own geometry or centre changed.
    static constexpr int kOwnGeometryChanged = int(0x80000000u);

protected:
    // Attaches a shape of the geometry to the nearest body other than `ignore`, or to a new static
    // actor; a message says when the kit made no actor.
    void CreateWithGeometry(const physkit::PxGeometry& geometry, Rigidbody* ignore);
    // The shape's pose relative to the body's transform; false, with a message, when it is not finite.
    bool CalculateShapeLocalPose(Transform& bodyTransform, Matrix4x4f& out);
    void UpdateRigidbodyMass();
    void SetCollisionsDisabled(bool disabled);
    // Gives the collider the name its shapes carry, once.
    void RegisterHandle();
    Rigidbody* FindNewAttachedRigidbody(Rigidbody* ignore);
    Transform& GetTransform() const;
    bool IsActiveAndEnabled() const;

    PPtr<PhysicMaterial> m_Material;
    physkit::PxShape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;

private:
    void CreateShapeOnActor(const physkit::PxGeometry& geometry, physkit::PxRigidActor& actor, int collisionDetection,
                            bool disabled);
    physkit::PxMaterial* ResolveKitMaterial() const;
    void ForgetIgnoredColliders();

    // Sorted by address, without repeats: the filter shader searches it.
    dynamic_array<Collider*> m_IgnoredColliders;
    float m_ContactOffset;
    uint32_t m_Handle = 0;
};

template <class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material", 0x800);
    if (SupportsIsTrigger())
        transfer.Transfer(m_IsTrigger, "m_IsTrigger", 0x800);
    transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
    transfer.Align();
}
