#pragma once
#include <cstdint>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Meshes/MeshBuffers.h"

class MeshVertexFormat;

// A mesh's device buffers and vertex format. Render nodes hold references so that the mesh can be
// edited or destroyed while draws that use these buffers are pending; the last release deletes them.
class SharedMeshRenderingData : public ThreadSharedObject
{
public:
    SharedMeshRenderingData() = default;
    ~SharedMeshRenderingData() override;

    IndexBuffer* CreateIndexBuffer();
    void ReleaseIndexBuffer();
    VertexBuffer* CreateVertexBuffer(int stream);
    void ReleaseVertexBuffer(int stream);
    void ReleaseAll();

    IndexBuffer* m_IndexBuffer = nullptr;
    VertexStreamSource m_VertexStreams[MeshBuffers::kMaxStreams] = {};
    MeshVertexFormat* m_VertexFormat = nullptr;

protected:
    void DeleteSelf() override;
};
