#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/GraphicsDevice/GeometryJobs.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Particles/ParticleRenderModules.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

class Camera;

// Per-particle render values of one job: colour, size and (with the sheet module) sheet frame.
struct ParticleRenderTemp
{
    ColorRGBA32* colors = nullptr;
    float* sizes = nullptr;
    float* frames = nullptr; // null without the sheet module
    size_t count = 0;
};

void AllocateParticleRenderTemp(ParticleRenderTemp& temp, size_t n, bool withFrames);
void FreeParticleRenderTemp(ParticleRenderTemp& temp);

// What the geometry kernels read of the camera, the system and the renderer.
struct ParticleRenderParams
{
    static constexpr uint16_t kSheetFramesBit = 0x8000; // in sheetTilesY: the frames array exists

    Matrix4x4f worldToCamera;    // looks down -z
    Matrix4x4f cameraToWorld;    // affine inverse of worldToCamera
    Matrix4x4f particleToWorld;  // the system's local-to-world when it simulates in local space
    Matrix4x4f particleToCamera; // worldToCamera * particleToWorld
    Matrix4x4f systemRotation;   // the system transform's world rotation
    Vector3f cameraVelocity = Vector3f::zero; // world space until the job turns it into camera space
    uint16_t sheetTilesX = 1;
    uint16_t sheetTilesY = 1; // rows in the low 15 bits
    float sizeLimitScale[2] = {0.0f, 0.0f};  // min, max per unit of camera-space depth
    float sizeLimitOffset[2] = {0.0f, 0.0f}; // min, max
    float sheetFrameCount = 1.0f;
    float sheetInvTilesX = 1.0f;
    float sheetInvTilesY = 1.0f;
    Vector3f planeAxis1 = Vector3f::zero; // camera space
    Vector3f planeAxis2 = Vector3f::zero;
    float normalCornerWeight = 0.0f;
    Vector3f normalBias = Vector3f::zero;
    Vector3f emitterScale = Vector3f::one;
    bool uniformRotation = false;
};

// One renderer's geometry for one camera. The device writes the destinations into output (the
// first field: the scheduler hands the job its output record) when it schedules the job; the job
// frees the record when it ends. A record without particles is the shared quad-index job.
struct ParticleGeometryJobData
{
    GeometryJobOutput output;
    ParticleRenderParams params;
    MeshParticleDrawInfo meshInfo; // no meshes in the billboard modes
    // The render cache's copy, which takes the chunks as the job wrote them (the renderer waits for
    // its job before it draws).
    MeshParticleDrawInfo* drawnMeshInfo = nullptr;
    ParticleRenderTemp temp;
    ParticleSystemRendererData rendererData;
    ParticleSystemParticles* particles = nullptr; // shared with the system, one reference held
    ParticleRenderModules modules;
};

// The world distance across the bottom edge of the camera's viewport at the near plane.
float ComputeViewWidth(const Camera& camera);

// Main thread: a record of the renderer's settings holding one more reference on the system's
// particles and modules, with render values allocated for the live particles. The caller prepares
// its parameters for the camera (PrepareGeometryJob) before it schedules the job.
ParticleGeometryJobData* CreateParticleGeometryJob(const ParticleSystemRendererData& rendererData,
                                                   ParticleSystem& system);
// The shared index list of quads (0, 1, 2, 0, 2, 3 from each quad's first vertex).
ParticleGeometryJobData* CreateQuadIndexJob();

// The main-thread part of the parameters: matrices, size limits, velocities, sheet tiles.
void PrepareGeometryJob(const ParticleSystemRenderer& renderer, ParticleSystem& system, const Camera& camera,
                        float viewWidth, ParticleRenderParams& params);
// The part that runs in the job: camera-space matrices and velocity, the sort, the render values,
// the sheet, the plane axes, the normal bending and whether all particles turn alike.
void PrepareParticleRenderParams(const ParticleRenderModules& modules, ParticleRenderTemp& temp,
                                 ParticleSystemParticles& particles, ParticleRenderParams& params,
                                 const ParticleSystemRendererData& rendererData);

// The job function: geometry or quad indices into the mapped memory, then the release of the
// particles' reference (the last one destroys the container and its modules), the render values
// and the record. data is the record's output field.
void ParticleGeometryJob(void* data, uint32_t index);
