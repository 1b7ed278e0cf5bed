#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/AABB.h"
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

struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
class ParticleSystemParticles;

// Where new particles start and in which direction they move.
class ShapeModule : public ParticleSystemModule
{
public:
    ShapeModule() : ParticleSystemModule(true) {}
    ShapeModule(const ShapeModule&) = default;
    // The settings only: the target stays on or off and keeps its generator.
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

    static const char* GetTypeString() { return "ShapeModule"; }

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
