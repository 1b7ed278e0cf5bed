#pragma once
#include <cfloat>
#include <cstdint>
#include <utility>

#include "Kits/PhysicsKit/PxCloth.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics/CapsuleCollider.h"

class Mesh;
class SkinnedMeshRenderer;

// How far a particle may leave its skinned place and how far behind its skinned normal it is kept
// out; FLT_MAX leaves it free, a max distance of 0 fixes it.
struct ClothSkinningCoefficient
{
    float maxDistance = FLT_MAX;
    float collisionSphereDistance = FLT_MAX;

    static const char* GetTypeString() { return "ClothSkinningCoefficient"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxDistance, "maxDistance");
        transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
    }
};

// Simulates the mesh of the SkinnedMeshRenderer on its GameObject as kit cloth in the physics
// manager's cloth scene: the renderer's skinned vertices come in every frame as the cloth's targets
// and constraints, and the simulated vertices and normals go back into the renderer's skinning
// output. Enabled on an active GameObject it builds its kit cloth; disabled it gives it up and the
// renderer draws its own skinned mesh.
class Cloth : public Behaviour
{
    DECLARE_OBJECT_CLASS(Cloth, Behaviour, 183, "Cloth")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit Cloth(MemoryLabel label) : Behaviour(label) {}

    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Builds the kit cloth from the renderer's mesh, or logs why it cannot and leaves none.
    void Initialize();
    // The renderer's skinned vertices (positions at the start of each stride; normals when given)
    // in its root bone's space, before each simulation; tangents are not read.
    void UpdateFromSkinnedMesh(void* positions, void* normals, void* tangents, int stride);
    // The simulated vertices and normals into the stored skinning output.
    void WriteBackToSkinnedMesh();

    // The settings: each clamps with a message and reaches the kit cloth when there is one.
    void SetBendingStiffness(float value);
    void SetStretchingStiffness(float value);
    void SetUseTethers(bool value);
    void SetUseGravity(bool value);
    void SetDamping(float value);
    void SetWorldAccelerationScale(float value);
    void SetFriction(float value);
    void SetCollisionMassScale(float value);
    void SetUseContinuousCollision(bool value);
    void SetUseVirtualParticles(bool value);
    void SetSolverFrequency(uint32_t value);
    void SetSleepThreshold(float value);
    float GetBendingStiffness() const { return m_BendingStiffness; }
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    float GetDamping() const { return m_Damping; }
    float GetFriction() const { return m_Friction; }
    float GetCollisionMassScale() const { return m_CollisionMassScale; }
    uint32_t GetSolverFrequency() const { return m_SolverFrequency; }
    float GetSleepThreshold() const { return m_SleepThreshold; }

    // One per particle; the next initialisation sizes them to the particles.
    dynamic_array<ClothSkinningCoefficient>& GetCoefficients() { return m_Coefficients; }
    // Colliders, taken up at the next initialisation.
    void SetCapsuleColliders(const dynamic_array<PPtr<CapsuleCollider>>& colliders) { m_CapsuleColliders = colliders; }
    void SetSimulatedWeight(float weight) { m_SimulatedWeight = weight; }
    void RequestReset() { m_ResetRequested = true; }

    physkit::PxCloth* GetKitCloth() const { return m_KitCloth; }
    bool HasFixedParticles() const { return m_HasFixedParticles; }
    const dynamic_array<Vector3f>& GetParticlePositions() const { return m_Vertices; }
    const dynamic_array<uint16_t>& GetTriangles() const { return m_Indices; }
    const dynamic_array<Vector3f>& GetNormals() const { return m_Normals; }
    // The kit cloth's world bounds after the last initialisation or write-back.
    const Vector3f& GetBoundsCenter() const { return m_BoundsCenter; }
    const Vector3f& GetBoundsExtent() const { return m_BoundsExtent; }

    // Drops triangles with two equal corners, each replaced by the list's last triangle.
    static void RemoveDegenerateTriangles(dynamic_array<uint16_t>& indices);
    // Area-weighted corner normals, of length 1, or zero where they nearly cancel.
    static void ComputeNormals(const dynamic_array<Vector3f>& vertices, const dynamic_array<uint16_t>& indices,
                               dynamic_array<Vector3f>& normals);

    // No kit cloth, no particles, no renderer pointing here (also when the cloth scene goes).
    void ReleaseKitCloth();

private:
    struct StoredSettings;
    void ApplyStoredSettings(const StoredSettings& stored);
    SkinnedMeshRenderer* FindRenderer() const;
    void ApplySettings();
    void ApplyStretch(physkit::PxClothFabricPhaseType::Enum type, float stiffness);
    void ApplyTethers();
    void ApplyVirtualParticles();
    // The spheres and capsules of the colliders, in the root bone's space.
    void CollectCollisionSpheres();
    void SetCollisionShapes();
    void StoreBounds();

    float m_BendingStiffness = 0.0f;
    float m_StretchingStiffness = 1.0f;
    bool m_UseTethers = true;
    bool m_UseGravity = true;
    float m_Damping = 0.0f;
    float m_WorldAccelerationScale = 1.0f;
    float m_Friction = 0.5f;
    float m_CollisionMassScale = 0.0f;
    bool m_UseContinuousCollision = true;
    bool m_UseVirtualParticles = true;
    uint32_t m_SolverFrequency = 120;
    float m_SleepThreshold = 0.1f;
    dynamic_array<ClothSkinningCoefficient> m_Coefficients = dynamic_array<ClothSkinningCoefficient>(kMemPhysics);
    dynamic_array<PPtr<CapsuleCollider>> m_CapsuleColliders = dynamic_array<PPtr<CapsuleCollider>>(kMemPhysics);
    float m_SimulatedWeight = 1.0f;
    bool m_ResetRequested = false;

    PPtr<Mesh> m_Mesh;
    uint32_t m_MeshVertexCount = 0;
    dynamic_array<Vector3f> m_Vertices = dynamic_array<Vector3f>(kMemPhysics);
    dynamic_array<uint16_t> m_Indices = dynamic_array<uint16_t>(kMemPhysics);
    dynamic_array<uint16_t> m_VertexMap = dynamic_array<uint16_t>(kMemPhysics);
    bool m_HasFixedParticles = false;
    dynamic_array<Vector3f> m_Normals = dynamic_array<Vector3f>(kMemPhysics);
    dynamic_array<physkit::PxClothCollisionSphere> m_Spheres = dynamic_array<physkit::PxClothCollisionSphere>(kMemPhysics);
    dynamic_array<std::pair<uint32_t, uint32_t>> m_Capsules = dynamic_array<std::pair<uint32_t, uint32_t>>(kMemPhysics);
    // The renderer the kit cloth was built for; it may go first.
    PPtr<SkinnedMeshRenderer> m_Renderer;
    physkit::PxCloth* m_KitCloth = nullptr;
    physkit::PxClothFabric* m_Fabric = nullptr;
    Vector3f m_BoundsCenter = Vector3f::zero;
    Vector3f m_BoundsExtent = Vector3f::zero;

    uint8_t* m_WriteBackPositions = nullptr;
    uint8_t* m_WriteBackNormals = nullptr;
    int m_WriteBackStride = 0;
};

struct Cloth::StoredSettings
{
    float stretchingStiffness, bendingStiffness;
    bool useTethers, useGravity;
    float damping, worldAccelerationScale, friction, collisionMassScale;
    bool useContinuousCollision, useVirtualParticles;
    uint32_t solverFrequency;
    float sleepThreshold;
    dynamic_array<ClothSkinningCoefficient> coefficients;
};

template <class TransferFunction>
void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    StoredSettings stored{m_StretchingStiffness, m_BendingStiffness, m_UseTethers, m_UseGravity, m_Damping,
                          m_WorldAccelerationScale, m_Friction, m_CollisionMassScale, m_UseContinuousCollision,
                          m_UseVirtualParticles, m_SolverFrequency, m_SleepThreshold, m_Coefficients};
    transfer.Transfer(stored.stretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(stored.bendingStiffness, "m_BendingStiffness");
    transfer.Transfer(stored.useTethers, "m_UseTethers");
    transfer.Transfer(stored.useGravity, "m_UseGravity");
    transfer.Align();
    transfer.Transfer(stored.damping, "m_Damping");
    transfer.Transfer(stored.worldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(stored.friction, "m_Friction");
    transfer.Transfer(stored.collisionMassScale, "m_CollisionMassScale");
    transfer.Transfer(stored.useContinuousCollision, "m_UseContinuousCollision");
    transfer.Transfer(stored.useVirtualParticles, "m_UseVirtualParticles");
    transfer.Align();
    transfer.Transfer(stored.solverFrequency, "m_SolverFrequency");
    transfer.Transfer(stored.sleepThreshold, "m_SleepThreshold");
    transfer.Transfer(stored.coefficients, "m_Coefficients");
    transfer.Transfer(m_CapsuleColliders, "m_CapsuleColliders");
    if constexpr (TransferFunction::IsReading())
        ApplyStoredSettings(stored);
}
