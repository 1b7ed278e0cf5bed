#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"

enum ShapeType
{
    ShapeSphere = 0,
    ShapeSphereShell = 1,
    ShapeHemisphere = 2,
    ShapeHemisphereShell = 3,
    ShapeCone = 4,
    ShapeBox = 5,
    ShapeMesh = 6,
    ShapeConeShell = 7,
    ShapeConeVolume = 8,
    ShapeConeVolumeShell = 9,
    ShapeCircle = 10,
    ShapeCircleEdge = 11,
    ShapeSingleSidedEdge = 12,
    ShapeMeshRenderer = 13,
    ShapeSkinnedMeshRenderer = 14,
};

enum MeshPlacementMode
{
    PlacementVertex = 0,
    PlacementEdge = 1,
    PlacementTriangle = 2,
};

// One triangle of the emitting mesh: its sub-mesh's material colour and its area in mesh space.
struct ShapeTriangle
{
    ColorRGBA32 color;
    float area;
    uint16_t index0, index1, index2;
};

// A point of the emitting surface: where, which way (not normalised) and in which colour.
struct ShapeSurfaceSample
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
};

// Base and byte stride of the channels the mesh shapes read. A missing normal reads (0, 0, 0) and a
// missing (or unused) colour opaque white, both with stride 0; a colour stride of 0 tells the
// samplers to take the triangle record's colour.
struct ShapeVertexChannels
{
    const uint8_t* positions = nullptr;
    const uint8_t* normals = nullptr;
    const uint8_t* colors = nullptr;
    uint32_t positionStride = 0;
    uint32_t normalStride = 0;
    uint32_t colorStride = 0;
    uint32_t vertexCount = 0;

    // Null positions when the data has no float xyz positions.
    static ShapeVertexChannels Of(const VertexData& vertices, bool withColors);
};

struct SkinMeshInfo;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
class ParticleSystemParticles;

// Where new particles start and in which direction they move.
class ShapeModule : public ParticleSystemModule
{
public:
    ShapeModule() : ParticleSystemModule(true) {}
    // The settings, the switch and the generator; the copy resolves its own mesh.
    ShapeModule(const ShapeModule& other);
    ~ShapeModule();
    // The settings only: the target stays on or off and keeps its generator and its mesh.
    ShapeModule& operator=(const ShapeModule& other);

    int32_t type = ShapeCone;
    float radius = 1.0f;
    float angle = 25.0f; // cone opening, degrees
    float length = 5.0f; // cone volume
    float boxX = 1.0f, boxY = 1.0f, boxZ = 1.0f;
    float arc = 360.0f; // circle, degrees
    int32_t placementMode = 0;
    PPtr<Mesh> m_Mesh;
    PPtr<MeshRenderer> m_MeshRenderer;
    PPtr<SkinnedMeshRenderer> m_SkinnedMeshRenderer;
    int32_t m_MeshMaterialIndex = 0;
    float m_MeshNormalOffset = 0.0f;
    AABB meshBounds = AABB::zero; // local bounds of the resolved mesh
    XorShift128 random;
    bool randomDirection = false;
    bool m_UseMeshMaterialIndex = false;
    bool m_UseMeshColors = true;

    // The emitting mesh, resolved on the main thread. The job reads only the table, meshData and
    // skinSnapshot, which the frame's preparation takes and its finish lets go, so a mesh destroyed
    // or edited meanwhile cannot change what it reads.
    Mesh* mesh = nullptr;
    dynamic_array<ShapeTriangle> triangles{kMemDynamicArray}; // largest area first
    float totalArea = 0.0f;
    uint32_t tableVertexCount = 0; // the vertex count the table was built for
    SharedMeshData* meshData = nullptr;
    SkinMeshInfo* skinSnapshot = nullptr;
    MeshUserNode meshUserLink;
    Object* owner = nullptr; // the system, the mesh's user

    // Offsets the particles [from, count) of ps from the emitter and turns their start velocities
    // into the sampled directions. emitMatrix is the identity for a system simulated in local
    // space, else its local-to-world matrix.
    void Start(const ParticleSystemState& st, ParticleSystemParticles& ps, const Matrix4x4f& emitMatrix, size_t from);
    // The last step of every shape: offset and direction of one sample applied to particle i.
    void ApplySample(const Matrix4x4f& emitMatrix, const Vector3f& shapeScale, ParticleSystemParticles& ps, size_t i,
                     Vector3f offset, Vector3f direction, bool randomDirectionFlag, bool withAxis);
    // The local box the shape emits into, grown by the particles' travel (t0, t1) along the
    // directions it can give.
    void CalculateBounds(MinMaxAABB& box, const Vector3f& scale, const Vector2f& travel) const;
    void Seed(const ParticleSystemReadOnlyState& rs);
    void CheckConsistency();

    // Mesh shapes (types 6, 13 and 14), main thread. The load hook: owner, mesh, generator.
    void AwakeFromLoad(Object& system, const ParticleSystemReadOnlyState& rs);
    // mesh and meshBounds from the reference the type names, the user link, the table.
    void ResolveMesh();
    // The triangles of the used sub-meshes; a mesh whose indices or positions do not fit its
    // vertices is dropped with an error.
    void BuildTriangleTable();
    // Before the frame's job: the vertex data and, for a skinned renderer, its pose relative to
    // worldToLocal (the system's space).
    void PrepareMeshData(const Matrix4x4f& worldToLocal);
    void ReleaseMeshData();
    // The mesh is being destroyed: the next preparation resolves again.
    void OnMeshDeleted();

    // In the job: surface samples from meshData through the table.
    ShapeSurfaceSample SampleVertex(const ShapeVertexChannels& channels);
    ShapeSurfaceSample SampleTriangle(const ShapeVertexChannels& channels, bool onEdge);
    ShapeSurfaceSample FetchVertex(const ShapeVertexChannels& channels, uint32_t v) const;

    static const char* GetTypeString() { return "ShapeModule"; }

private:
    void StartOnMesh(const ParticleSystemState& st, ParticleSystemParticles& ps, const Matrix4x4f& emitMatrix,
                     size_t from);
    void DropMesh();
    void CopySettings(const ShapeModule& other);

public:

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferEnabled(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(arc, "arc");
        transfer.Transfer(placementMode, "placementMode");
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(m_MeshRenderer, "m_MeshRenderer");
        transfer.Transfer(m_SkinnedMeshRenderer, "m_SkinnedMeshRenderer");
        transfer.Transfer(m_MeshMaterialIndex, "m_MeshMaterialIndex");
        transfer.Transfer(m_MeshNormalOffset, "m_MeshNormalOffset");
        transfer.Transfer(m_UseMeshMaterialIndex, "m_UseMeshMaterialIndex");
        transfer.Transfer(m_UseMeshColors, "m_UseMeshColors");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.Align();
        // Cones of the first form always started in random directions.
        if constexpr (TransferFunction::IsReading())
            if (transfer.IsStoredVersionAtMost(1) && type == ShapeCone)
                randomDirection = true;
    }
};
