#pragma once
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/Renderers/Renderer.h"

#include <typeinfo>

// Draws the mesh of its game object's MeshFilter (or of a text mesh), one sub-mesh per material,
// optionally with the vertex channels of a second mesh joined to the draw.
class MeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(MeshRenderer, Renderer, 23, "MeshRenderer")
    DECLARE_OBJECT_SERIALIZE()

public:
    enum
    {
        kRendererType = 1
    };

    explicit MeshRenderer(MemoryLabel label);
    ~MeshRenderer() override;

    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", 1);
    }

    // BaseRenderer.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int AddAsRenderNode(RenderNodeQueue& queue, int nodeDataA, int nodeDataB, int shaderLevel) override;
    int GetStaticBatchKey() const override { return GetStaticBatchMeshID(); }
    bool SupportsBatching() const override { return true; }
    // Through the batching pass: static runs, dynamic batches, single draws.
    void RenderMultiple(const BatchRenderingArgs& batch, const ChannelAssigns& channels) override;

    // The mesh's instance identifier while the renderer is part of a static batch, else 0.
    int GetStaticBatchMeshID() const;
    uint32_t GetMeshHandle() const;

    void SetSharedMesh(PPtr<Mesh> mesh);
    int GetSharedMeshID() const { return m_SharedMesh.GetInstanceID(); }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetAdditionalVertexStreamsMesh() const { return m_AdditionalVertexStreams.Resolve(); }
    void SetAdditionalVertexStreams(PPtr<Mesh> mesh) { m_AdditionalVertexStreams = mesh; }
    void UpdateCachedMesh();
    // Asks the processor to start loading what a batch reads of the renderer beyond its base.
    void PrefetchForBatching() const
    {
        __builtin_prefetch(&m_CachedMesh);
        __builtin_prefetch(&m_SubsetIndices);
    }

    // Message handlers.
    void OnMeshDeleted() { m_CachedMesh = nullptr; }

protected:
    void UpdateLocalAABB() override;

private:
    MeshUserNode m_MeshUserNode;
    Mesh* m_CachedMesh = nullptr;
    PPtr<Mesh> m_SharedMesh;
    PPtr<Mesh> m_AdditionalVertexStreams;
};

// The renderer when its exact class is MeshRenderer, else null: the test needs no walk of the class
// tree, so loops over many renderers can ask it for each one.
inline const MeshRenderer* AsExactMeshRenderer(const BaseRenderer* renderer)
{
    if (renderer != nullptr && typeid(*renderer) == typeid(MeshRenderer))
        return static_cast<const MeshRenderer*>(renderer);
    return nullptr;
}
