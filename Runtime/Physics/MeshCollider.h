#pragma once
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics/Collider.h"

// The collision shape of a Mesh: a kit hull when convex, else kit triangles. A transform a kit
// mesh scale covers (uniform or axis-aligned scale) shares the mesh's own kit meshes; a skewed or
// mirrored non-uniform one gets a copy cooked for this collider with the transform baked in,
// owned and released with the shape. Concave shapes are neither triggers nor parts of a
// simulated body; the refusals are queued on the physics manager and logged at the next step.
class MeshCollider : public Collider
{
    DECLARE_OBJECT_CLASS(MeshCollider, Collider, 64, "MeshCollider")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit MeshCollider(MemoryLabel label) : Collider(label) {}
    ~MeshCollider() override { m_MeshUserNode.RemoveFromList(); }

    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetIsTrigger(bool trigger) override;
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(int changeBits) override;

    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    // Rebuilds the shape for the mesh unless it is the one the shape was made from, unchanged.
    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    bool UsesSharedKitMesh() const { return m_UsesSharedKitMesh; }
    // The mesh said it changed ("OnDidModifyMesh").
    void MarkMeshChanged() { m_MeshChanged = true; }

private:
    // The kit mesh for the current transform and its scale; null when there is none.
    void* PrepareKitMesh(Vector3f& scale);
    // The kit mesh the shape holds (null without a shape).
    void* ShapeKitMesh() const;
    void ReleaseOwnedKitMesh(void* kitMesh);
    void QueueMessage(const char* message);
    void LeaveLists();

    bool m_Convex = false;
    bool m_UsesSharedKitMesh = false;
    PPtr<Mesh> m_Mesh;
    int m_ShapeMesh = 0;
    MeshUserNode m_MeshUserNode;
    bool m_MeshChanged = true;
};

template <class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}
