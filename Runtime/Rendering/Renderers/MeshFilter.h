#pragma once
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"

// Names the mesh a game object draws and hands it to the game object's MeshRenderer.
class MeshFilter : public Tovra::Component
{
    DECLARE_OBJECT_CLASS(MeshFilter, Tovra::Component, 33, "MeshFilter")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit MeshFilter(MemoryLabel label) : Tovra::Component(label) {}

    static void InitializeClass();

    void AwakeAfterLoad(int mode) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Mesh, "m_Mesh", 0x800);
    }

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    int GetSharedMeshID() const { return m_Mesh.GetInstanceID(); }
    // The filter's own copy of its mesh, made on first request (the script "mesh" property).
    Mesh* GetInstantiatedMesh();
    void AssignMeshToRenderer();

private:
    PPtr<Mesh> m_Mesh;
};
