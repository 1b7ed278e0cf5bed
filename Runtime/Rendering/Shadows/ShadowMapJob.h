#pragma once
// One shadowed light's shadow map of one camera render: set up on the main thread, projected and
// culled by a worker job, drawn by an asynchronous device command. The header travels between the
// three and is reference counted: whoever releases last frees it.
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Rendering/Camera/RenderNode.h"
#include "Runtime/Rendering/Shadows/ShadowReceiverVolume.h"
#include "Runtime/Threads/JobTypes.h"

class RenderTexture;
class Shader;
class SharedLightData;
class SharedMaterialData;
struct ActiveLight;
struct CullResults;

enum
{
    kMaxShadowCascades = 4,
    kShadowMapFormatDefault = 3,
};

// One shadow-casting material slot of a caster.
struct ShadowCasterPart
{
    int32_t subsetIndex;
    int32_t subShaderIndex;
    Shader* shader;
    SharedMaterialData* materialData;
};

// One caster renderer; bit k of cascadeMask set = it may be drawn into cascade k.
struct ShadowCasterRecord
{
    const AABB* bounds;
    float lodFade;
    int32_t nodeIndex;
    uint32_t cascadeMask;
    int32_t firstPart;
    int32_t endPart;
};

struct ShadowCascadeInfo
{
    uint8_t valid = 0;
    Matrix4x4f lightToWorld;
    Matrix4x4f worldToLight;
    Matrix4x4f projection;
    Matrix4x4f viewProjection;
    Matrix4x4f worldToShadow;
    Vector3f sphereCenter = Vector3f(0, 0, 0);
    float sphereRadius = 0.0f;
    float texelSizeX = 0.0f, texelSizeY = 0.0f;
    float splitNear = 0.0f, splitFar = 0.0f;
    float nearPlane = 0.0f, farPlane = 0.0f;
};

class ShadowMapJobHeader : public GfxDeviceAsyncCommand::Arg
{
public:
    ShadowMapJobHeader(CullResults& cullResults, const ActiveLight& light, const MinMaxAABB& receiverBounds);
    ~ShadowMapJobHeader() override;

    // Allocated under "TempJobAlloc", alignment 16, with one reference.
    static ShadowMapJobHeader* Create(CullResults& cullResults, const ActiveLight& light,
                                      const MinMaxAABB& receiverBounds);

    CullResults& cullResults;
    const ActiveLight& light;
    ShadowCullData shadowCullData;
    const MinMaxAABB& receiverBounds;
    int width = 0, height = 0;
    uint8_t isCube = 0;
    int resolutionShift = 0;
    int format = kShadowMapFormatDefault;
    MinMaxAABB casterBounds;
    dynamic_array<ShadowCasterRecord> casters;
    dynamic_array<ShadowCasterPart> casterParts;
    int lightType = 0;
    float lightRange = 0.0f;
    int shadowType = 0;
    float shadowBias = 0.0f, shadowNormalBias = 0.0f;
    Vector3f lightPosition = Vector3f(0, 0, 0), lightForward = Vector3f(0, 0, 0);
    RenderNodeQueue renderNodes;
    Matrix4x4f worldToShadow[kMaxShadowCascades];
    RenderTexture* shadowMap = nullptr;
    // The loop's keywords and property sheet at rendering time.
    PassRenderContext passContext;
    JobGroupHandle jobFence;
    ShadowCascadeInfo cascades[kMaxShadowCascades];
    Vector4f splitSpheres[kMaxShadowCascades];
    float splitDistances[kMaxShadowCascades + 1] = {};
    float splitFractions[kMaxShadowCascades + 1] = {};
    int atlasColumns = 0, atlasRows = 0;
    int cellWidth = 0, cellHeight = 0;
    int cascadeCounter = 0;
    int cascadeCount = 0;
    Matrix4x4f cubeFaceViews[6];
    Matrix4x4f cubeFaceProjections[6];
    Vector3f cubeFaceDirections[6];
    Matrix4x4f spotView, spotProjection;
    float cameraFieldOfView = 0.0f, cameraAspect = 0.0f;

protected:
    void DeleteSelf() override;
};

// The level of a light's shadow resolution, 0 (lowest) to 3.
int GetShadowResolutionLevel(const SharedLightData& light);

// The square size of a light's shadow map before the memory budget (lower and upper limits
// applied); `screenRect` is the light's rectangle in viewport units.
int CalculateShadowMapSize(int lightType, float targetWidth, float targetHeight, const Rectf& screenRect,
                           int resolutionShift, bool largeVideoMemory, int maxRenderTextureSize, int maxCubemapSize);

// Halves the size until the map's memory fits in the budget; false when it ends below 5 texels.
bool FitShadowMapToMemoryBudget(int& width, int& height, int format, bool cube, int budgetKB);

// Splits the shadow range [near, D] into the cascades of a light; fills the header's counts,
// distances, fractions and resolution shift.
void SetupShadowCascadeSplits(ShadowMapJobHeader& header, const SharedLightData& light, bool orthographic,
                              float nearPlane);

// Null when the light gets no shadow map in this camera. The caller owns one reference of the
// header and gives it back with ReleaseShadowMapJob.
ShadowMapJobHeader* PrepareShadowMap(CullResults& cullResults, const ActiveLight& light,
                                     const MinMaxAABB& receiverBounds);
void ReleaseShadowMapJob(ShadowMapJobHeader* header);

// The projection job's body (ShadowProjection.cpp).
void ComputeShadowProjection(ShadowMapJobHeader& header);
