#pragma once
#include <cstdint>

#include "Runtime/Meshes/MeshBuffers.h"
#include "Runtime/Meshes/VertexData.h"

class Mesh;
class SharedMeshData;
class SharedMeshRenderingData;

// What a mesh render node carries: counted references to the data of the mesh it draws (and of an
// additional-streams mesh), so the draw works from them alone while the mesh may change.
struct MeshRenderData
{
    SharedMeshData* sharedData = nullptr;
    SharedMeshData* additionalSharedData = nullptr;
    SharedMeshRenderingData* renderingData = nullptr;
    SharedMeshRenderingData* additionalRenderingData = nullptr;
    int32_t rendererInstanceID = 0;
    // Replaces stream 0 (a skinned renderer's skinned vertices).
    VertexBuffer* stream0Override = nullptr;

    void Init(Mesh& mesh, Mesh* additionalStreamsMesh, int32_t rendererInstanceID, VertexBuffer* stream0Override);
    // The four references go; the block is empty afterwards.
    void Cleanup();
    bool GetMeshBuffers(ShaderChannelMask requested, MeshBuffers& out) const;
};
