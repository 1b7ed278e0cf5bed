#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Meshes/SharedMeshData.h"

class ChannelAssigns;
class Mesh;
class RenderNodeQueue;

// The range drawn for a sub-mesh: quads (or, while a hull or domain stage is active, strips) come
// from the sub-mesh's triangle-list copy as triangles.
DrawBuffersRange BuildSubMeshDrawRange(const SubMesh& subMesh, bool tessellationActive);

// Draws one sub-mesh (an index past the last, compared unsigned, draws the last) with the pass
// that is current; false when the mesh has no device buffers for the pass's channels. A skinned
// renderer replaces vertex stream 0 by its own buffer of deformed vertices.
bool DrawMeshSubset(const ChannelAssigns& channels, Mesh& mesh, int subsetIndex, Mesh* additionalStreamsMesh,
                    VertexBuffer* stream0Override = nullptr);
// Under the given world matrix and the current camera's view; subsetIndex -1 draws every sub-mesh.
void DrawMeshWithMatrix(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subsetIndex);

// Sub-mesh 0 with the pass that is current. The desktop GL device draws it from a copy in its
// dynamic vertex buffer, in the default single-stream layout of channelMask.
void DrawMeshFirstSubset(const ChannelAssigns& channels, Mesh& mesh, uint32_t channelMask);

// The callbacks mesh renderers install on their render nodes.
void DrawMeshRenderNode(const RenderNodeQueue& queue, int nodeIndex, const ChannelAssigns& channels, int subsetIndex);
// A run of mesh nodes through the batching pass: nodes of one static batch in one draw, small meshes
// in one dynamic batch (when allowDynamic), the rest one by one. Runs break where the property
// block changes, which is applied shared.
struct RenderNodeBatchItem;
void DrawMeshRenderNodesBatched(const RenderNodeQueue& queue, const RenderNodeBatchItem* items, int count,
                                const ChannelAssigns& channels, bool allowDynamic);
void CleanupMeshRenderNode(RenderNodeQueue& queue, int nodeIndex);

// Geometry made by the vertex program alone; refused (logged) without the capabilities it needs.
void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount);
void DrawProceduralIndirect(GfxPrimitiveType topology, uint32_t argumentBufferID, uint32_t byteOffset);
