#pragma once
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

class b2Body;
class b2Fixture;
class b2Shape;
struct b2FixtureDef;
class Rigidbody2DBase;
class Transform;

// The base of the 2D colliders: it puts its shapes as fixtures on the body of the nearest 2D
// rigidbody at or above its GameObject, or on the world's ground body, and rebuilds them when its
// placement, enabling or active state changes. The fixtures' user data is the collider.
class Collider2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(Collider2D, Behaviour, 53, "Collider2D")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit Collider2D(MemoryLabel label);

    static void InitializeClass();

    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void CleanupBeforeDestroy() override;
    void Deactivate(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Builds the class's shapes on the body found without `excluded`; nothing on an inactive
    // GameObject.
    virtual void Create(Rigidbody2DBase* excluded) = 0;
    // Destroys the fixtures. `keepContacts` (mode bit 1 of ReCreate, for an enabled collider) lets
    // its contact pairs go on as changed ones: a pair touching again after the rebuild stays, one
    // that does not ends with an Exit. Without it the pairs end silently.
    void Cleanup(bool keepContacts);
    // Wakes the bodies touching the collider's body, then makes the fixtures again.
    void ReCreate(int mode, Rigidbody2DBase* excluded);
    // The rigidbody holding the fixtures; with `search`, else the nearest on the GameObject or an
    // ancestor; null without one.
    Rigidbody2DBase* GetAttachedRigidbody(bool search) const;
    // Whether a fixture's shape holds the world point; false on a missing or inactive GameObject.
    bool OverlapPoint(const Vector2f& point) const;
    void TransformChanged(int changeBits);
    void LayersChanged();

    const dynamic_array<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    const Matrix4x4f& GetColliderToBody() const { return m_ColliderToBody; }
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }
    float GetDensity() const { return m_Density; }
    void SetDensity(float density) { m_Density = density; }
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger) { m_IsTrigger = trigger; }
    bool GetUsedByEffector() const { return m_UsedByEffector; }
    PPtr<PhysicsMaterial2D> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<PhysicsMaterial2D> material) { m_Material = material; }
    void GetFrictionAndBounciness(float& friction, float& bounciness) const;

    // A transform changes this little (per matrix element, and the body's scale by distance)
    // without the fixtures being made again.
    static constexpr float kPlacementTolerance = 0.00001f;

protected:
    // The body the fixtures go on, the collider's space in the body's, and the body's rigidbody.
    struct Attachment
    {
        b2Body* body = nullptr;
        Matrix4x4f colliderToBody;
        Rigidbody2DBase* rigidbody = nullptr;
    };
    // Null body when there is no world.
    Attachment FindAttachedBody(Rigidbody2DBase* excluded) const;
    // One fixture per shape on the attachment's body, then one mass update.
    void CreateFixtures(const Attachment& attachment, b2FixtureDef& definition, const b2Shape* const* shapes,
                        int shapeCount);
    bool IsGameObjectActive() const;
    Transform& GetTransform() const;

private:
    Vector2f m_Offset;
    PPtr<PhysicsMaterial2D> m_Material;
    float m_Density;
    bool m_IsTrigger;
    bool m_UsedByEffector;
    dynamic_array<b2Fixture*> m_Fixtures;
    Matrix4x4f m_ColliderToBody;
    Vector3f m_BodyScale;
};

template <class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Density, "m_Density", 1);
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Align();
    // The circle's data of version 1 names the offset after the centre.
    const char* offsetName = "m_Offset";
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsStoredVersion(1))
            offsetName = "m_Center";
    transfer.Transfer(m_Offset, offsetName, 0x200000);
}
