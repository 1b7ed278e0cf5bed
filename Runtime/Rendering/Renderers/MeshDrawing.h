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
// that is current; false when the mesh has no device buffers for the pass's channels.
bool DrawMeshSubset(const ChannelAssigns& channels, Mesh& mesh, int subsetIndex, Mesh* additionalStreamsMesh);
// Under the given world matrix and the current camera's view; subsetIndex -1 draws every sub-mesh.
void DrawMeshWithMatrix(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subsetIndex);

// The callbacks mesh renderers install on their render nodes.
void DrawMeshRenderNode(const RenderNodeQueue& queue, int nodeIndex, const ChannelAssigns& channels, int subsetIndex);
void CleanupMeshRenderNode(RenderNodeQueue& queue, int nodeIndex);

// Geometry made by the vertex program alone; refused (logged) without the capabilities it needs.
void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount);
void DrawProceduralIndirect(GfxPrimitiveType topology, uint32_t argumentBufferID, uint32_t byteOffset);
