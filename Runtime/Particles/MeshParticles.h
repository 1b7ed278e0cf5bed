#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

class ParticleSystemParticles;
class ParticleSystemRenderer;
class SharedMeshData;
class VertexDeclaration;
struct ParticleRenderParams;
struct ParticleRenderTemp;

// One mesh a mesh-mode renderer draws its particles as. The job reads the vertices through the
// counted reference, so an edited or destroyed mesh cannot change them under it.
struct MeshParticleSource
{
    uint8_t texcoordDimensions[4]; // 0 where the mesh has no float channel
    uint32_t indexCount;
    const uint16_t* meshIndices; // the renderer's triangle list of the mesh
    SharedMeshData* meshData;
};

// What the job writes and the draw reads: the meshes, the output layout and up to eight chunks
// of vertices that 16-bit indices reach from each chunk's first vertex.
struct MeshParticleDrawInfo
{
    static constexpr int kMaxMeshes = 4;
    static constexpr int kMaxChunks = 8;
    // A chunk holds fewer vertices than this.
    static constexpr uint32_t kChunkVertexLimit = 32768;
    static constexpr uint32_t kNormalsMask = 2;
    static constexpr uint32_t kNormalsAndTangentsMask = 130;

    uint16_t meshCount = 0;
    uint16_t vertexStride = 0;
    uint16_t texcoordCount = 0;
    uint16_t chunkCount = 0;
    uint32_t normalTangentMask = 0;
    uint32_t channelMask = 0;
    VertexDeclaration* vertexDeclaration = nullptr;
    uint32_t chunkParticleEnd[kMaxChunks] = {};
    uint32_t chunkVertexEnd[kMaxChunks] = {}; // running totals
    uint32_t chunkIndexEnd[kMaxChunks] = {};
    MeshParticleSource meshes[kMaxMeshes] = {};
    uint8_t layoutTexcoordDimensions[4] = {}; // each written channel padded with zeros to this

    uint32_t GetVertexCount() const { return chunkCount > 0 ? chunkVertexEnd[chunkCount - 1] : 0; }
    uint32_t GetIndexCount() const { return chunkCount > 0 ? chunkIndexEnd[chunkCount - 1] : 0; }
};

// Main thread: the usable cached meshes (each with one more reference on its data), the layout
// and the chunks of the particles in their current order.
void SetupMeshParticles(const ParticleSystemRenderer& renderer, MeshParticleDrawInfo& info,
                        const ParticleSystemParticles& ps);
// Drops the references the setup took.
void ReleaseMeshParticleSources(MeshParticleDrawInfo& info);

// The mesh particle j is drawn as, from its seed: with one mesh always mesh 0.
int ChooseParticleMesh(uint32_t randomSeed, int meshCount);
// The first m with m / k <= r <= (m + 1) / k for a draw r in [0, 1].
int MeshForDraw(float r, int meshCount);

// How one particle places its mesh: scaled = translation × rotation with the columns scaled by
// size × emitter scale; the pivot offset goes before it.
struct MeshParticleTransform
{
    Matrix4x4f scaled;
    Matrix4x4f rotation;
    Vector3f pivotOffset;
};
MeshParticleTransform ComputeMeshParticleTransform(const ParticleSystemParticles& ps, size_t j, float size,
                                                   const Vector3f& pivot, const Vector3f& emitterScale);

// Where the sheet puts one particle's frame: uv' = inv × uv + offset, the blend into the third
// component of channels that have one.
struct MeshSheetFrame
{
    float invTilesX, invTilesY;
    float offsetU, offsetV;
    float blend;
};
MeshSheetFrame ComputeMeshSheetFrame(const ParticleRenderParams& params, float place);

// The six writers, one per channel set, each writing the mesh's vertices for one particle and
// answering the byte after them.
uint8_t* WriteMeshVerticesNTSheet(const MeshParticleSource& mesh, const MeshParticleDrawInfo& info, ColorRGBA32 color,
                                  const MeshParticleTransform& transform, const MeshSheetFrame& sheet, uint8_t* out);
uint8_t* WriteMeshVerticesNSheet(const MeshParticleSource& mesh, const MeshParticleDrawInfo& info, ColorRGBA32 color,
                                 const MeshParticleTransform& transform, const MeshSheetFrame& sheet, uint8_t* out);
uint8_t* WriteMeshVerticesSheet(const MeshParticleSource& mesh, const MeshParticleDrawInfo& info, ColorRGBA32 color,
                                const MeshParticleTransform& transform, const MeshSheetFrame& sheet, uint8_t* out);
uint8_t* WriteMeshVerticesNT(const MeshParticleSource& mesh, const MeshParticleDrawInfo& info, ColorRGBA32 color,
                             const MeshParticleTransform& transform, uint8_t* out);
uint8_t* WriteMeshVerticesN(const MeshParticleSource& mesh, const MeshParticleDrawInfo& info, ColorRGBA32 color,
                            const MeshParticleTransform& transform, uint8_t* out);
uint8_t* WriteMeshVertices(const MeshParticleSource& mesh, const MeshParticleDrawInfo& info, ColorRGBA32 color,
                           const MeshParticleTransform& transform, uint8_t* out);

// In the job, after the sort: every drawn particle's vertices and indices into the mapped memory
// (never beyond its capacity), and the chunk ends as written into info.
void BuildMeshParticles(const ParticleRenderParams& params, const Vector3f& pivot, const ParticleSystemParticles& ps,
                        const ParticleRenderTemp& temp, MeshParticleDrawInfo& info, uint8_t* vertices,
                        uint32_t vertexCapacity, uint16_t* indices, uint32_t indexCapacity);
