#include "Runtime/Rendering/Shadows/ShadowKeywords.h"

#include <cmath>
#include <limits>

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/DeviceMatrices.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/RenderingUtility.h"
#include "Runtime/Rendering/Shadows/ShadowCasterCulling.h"
#include "Runtime/Rendering/Shadows/ShadowMapRendering.h"
#include "Runtime/Rendering/Shadows/ShadowQuality.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/BuiltinShaderLookup.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
// Looked up once while the program starts.
ShaderPropertyID s_ShadowMapTexture;
struct ShadowMapTextureName
{
    ShadowMapTextureName() { ShaderPropertyID::Init(s_ShadowMapTexture, "_ShadowMapTexture"); }
} s_ShadowMapTextureName;

ShaderPropertyID ShadowMapTextureProperty()
{
    return s_ShadowMapTexture;
}

bool BuildHasShadows(bool soft)
{
    const BuildSettings* build = GetBuildSettingsPtr();
    if (build == nullptr)
        return true;
    return build->hasShadows && (!soft || build->hasSoftShadows);
}

void SetVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = -1;
    if (FindBuiltinVector(name, index))
        device.GetBuiltinParamValues().GetVector(index) = {value.x, value.y, value.z, value.w};
}

void SetMatrix(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    int index = -1;
    if (FindBuiltinMatrix(name, index))
        device.GetBuiltinParamValues().GetMatrix(index) = value;
}

Material* s_CollectionMaterial = nullptr;
bool s_CollectionShaderLooked = false;

Material* CollectionMaterial()
{
    if (!s_CollectionShaderLooked)
    {
        s_CollectionShaderLooked = true;
        const ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-PrePassCollectShadows") : nullptr;
        if (shader == nullptr)
            shader = FindBuiltinShaderResource("Internal-PrePassCollectShadows.shader");
        if (shader != nullptr)
            s_CollectionMaterial = Material::CreateMaterial(shader, 61);
    }
    return s_CollectionMaterial;
}
} // namespace

void ForgetShadowCollectionMaterial()
{
    if (s_CollectionMaterial != nullptr)
        Object::DeleteObjectNow(s_CollectionMaterial);
    s_CollectionMaterial = nullptr;
    s_CollectionShaderLooked = false;
}

bool ShadowDeviceSupport()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.hasNativeDepthTexture &&
           (caps.supportsRenderTextureFormat[3] || caps.supportsRenderTextureFormat[kRenderTextureFormatDepth]) &&
           caps.maxRenderTextureSize > 0;
}

bool ShadowsAvailable(int lightType)
{
    const QualitySetting& quality = CurrentShadowQuality();
    if (!BuildHasShadows(false) || !ShadowDeviceSupport() || quality.shadows == 0)
        return false;
    return lightType != kLightDirectional || quality.shadowDistance > 0.0f;
}

bool SoftShadowsAvailable()
{
    const QualitySetting& quality = CurrentShadowQuality();
    return BuildHasShadows(true) && quality.shadows > 1 && quality.shadowDistance > 0.0f;
}

bool ShadowMapComparesDepth(int shadowType)
{
    return UseScreenSpaceShadows() || shadowType > 1;
}

void SetShadowKeywords(ShaderKeywordSet& keywords, int lightType, int shadowType, int screenMode, bool softWanted)
{
    keywords.Disable(kKeywordShadowsOff);
    keywords.Disable(kKeywordShadowsSoft);
    keywords.Disable(kKeywordShadowsNative);
    if (shadowType == 2 && softWanted)
        keywords.Enable(kKeywordShadowsSoft);
    if (lightType == kLightDirectional && shadowType != 0 && CurrentShadowQuality().shadowProjection == 1)
        keywords.Enable(kKeywordShadowsSplitSpheres);
    else
        keywords.Disable(kKeywordShadowsSplitSpheres);

    keywords.Disable(kKeywordShadowsDepth);
    keywords.Disable(kKeywordShadowsScreen);
    keywords.Disable(kKeywordShadowsCube);
    const bool native = GetGraphicsCaps().hasNativeShadowMap;
    if (screenMode == 1)
    {
        keywords.Enable(kKeywordShadowsScreen);
        if (native && !UseScreenSpaceShadows())
            keywords.Enable(kKeywordShadowsNative);
    }
    else if (lightType == kLightPoint)
    {
        keywords.Enable(kKeywordShadowsCube);
    }
    else
    {
        keywords.Enable(kKeywordShadowsDepth);
        // A hard map read without a collection holds plain depths: a comparison sampler on it
        // would read garbage.
        if (native && ShadowMapComparesDepth(shadowType))
            keywords.Enable(kKeywordShadowsNative);
    }
}

void SetShadowsOffKeyword(ShaderKeywordSet& keywords)
{
    for (int k = kKeywordShadowsOff; k <= kKeywordShadowsSingleCascade; ++k)
        keywords.Disable(k);
    keywords.Enable(kKeywordShadowsOff);
}

void SetupShadowCascadeParams(GfxDevice& device, const Matrix4x4f worldToShadow[4], int cascadeCount,
                              const float splitDistances[5], const Vector4f splitSpheres[4],
                              ShaderKeywordSet& keywords)
{
    SetMatrix(device, "_World2Shadow1", worldToShadow[1]);
    SetMatrix(device, "_World2Shadow2", worldToShadow[2]);
    SetMatrix(device, "_World2Shadow3", worldToShadow[3]);
    SetVector(device, "_LightSplitsNear",
              Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]));
    SetVector(device, "_LightSplitsFar",
              Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]));
    static const char* const kSphereNames[4] = {"tovra_ShadowSplitSpheres0", "tovra_ShadowSplitSpheres1",
                                                "tovra_ShadowSplitSpheres2", "tovra_ShadowSplitSpheres3"};
    for (int i = 0; i < 4; ++i)
        SetVector(device, kSphereNames[i], splitSpheres[i]);
    SetVector(device, "tovra_ShadowSplitSqRadii",
              Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
    // The relative texel density of each cascade against the first.
    const float first = Magnitude(worldToShadow[0].GetAxisX()) + 1e-6f;
    float scales[4] = {1.0f, 0, 0, 0};
    for (int k = 1; k < 4; ++k)
        scales[k] = first / (Magnitude(worldToShadow[k].GetAxisX()) + 1e-6f);
    SetVector(device, "tovra_ShadowCascadeScales", Vector4f(scales[0], scales[1], scales[2], scales[3]));
    if (cascadeCount < 2)
        keywords.Enable(kKeywordShadowsSingleCascade);
    else
        keywords.Disable(kKeywordShadowsSingleCascade);
}

Vector4f ComputeLightShadowData(float cameraFar, float strength, float shadowDistance, float fadeRadius)
{
    if (fadeRadius > 0.0f)
    {
        const float fadeStart = fadeRadius - 0.2f * shadowDistance;
        const float scale = 1.0f / (fadeRadius - fadeStart);
        return Vector4f(1.0f - strength, cameraFar / shadowDistance, scale, -fadeStart * scale);
    }
    return Vector4f(1.0f - strength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
}

ShadowFadeParameters GetShadowFadeParameters(const Camera& camera)
{
    ShadowFadeParameters fade;
    fade.distance = std::min(camera.GetFar(), CurrentShadowQuality().shadowDistance);
    fade.center = camera.GetPosition();
    fade.radius = fade.distance;
    Vector3f center;
    float radius = 0.0f;
    if (CalculateShadowCullingSphere(camera, center, radius) != 0)
    {
        fade.center = center;
        fade.radius = radius;
        fade.type = 1;
    }
    return fade;
}

RenderTexture* CollectScreenSpaceShadows(const Camera& camera, const SharedLightData& light, RenderTexture* shadowMap,
                                         int shadowType, PassRenderContext& context)
{
    ShaderKeywordSet& keywords = context.keywords;
    Material* material = CollectionMaterial();
    SetShadowKeywords(keywords, kLightDirectional, shadowType, 0, false);
    RenderBufferManager* pool = GetRenderBufferManager();
    const RectT<int> rect = camera.GetPixelRect();
    RenderTexture* screen =
        pool != nullptr ? pool->GetTempBuffer(rect.width, rect.height, 0, 0, 0, kTempBufferReadWriteDefault, 1) : nullptr;
    if (screen == nullptr)
        return nullptr;
    screen->SetName("Screenspace ShadowMap");
    RenderTexture::SetActive(screen);
    GfxDevice& device = GetGfxDevice();
    device.Clear(kGfxClearColor, ColorRGBAf(1, 0, 1, 0), 1.0f, 0);
    LoadFullScreenOrthoMatrix(device, -1.0f, 100.0f);
    FireLightCommandBuffers(light, kLightEventBeforeScreenspaceMask, keywords);

    if (material != nullptr && shadowMap != nullptr)
    {
        material->SetTexture(ShadowMapTextureProperty(), shadowMap);
        int subShader = 0;
        Shader* shader = material->GetShader();
        if (shadowType == 2 && SoftShadowsAvailable() && GetGraphicsCaps().shaderCapsLevel >= 30 && shader != nullptr)
        {
            const int found = shader->FindSubShaderWithTagValue(ShaderLang::GetTagId("ShadowmapFilter"),
                                                                   ShaderLang::GetTagId("PCF_5x5"));
            if (found > 0)
                subShader = found;
        }
        // The collection reads the loop's global values: the camera's depth texture and its
        // parameters live in the loop's sheet, not in the material.
        if (const ChannelAssigns* channels = material->SetPass(0, context, subShader))
        {
            Matrix4x4f view = Matrix4x4f::MakeScale(Vector3f(1, 1, -1)) * camera.GetWorldToCameraMatrix();
            const float far = camera.GetProjectionFar();
            static const float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            device.ImmediateBegin(kPrimitiveQuads, channels);
            for (const auto& corner : kCorners)
            {
                const Vector3f world = camera.ViewportToWorldPoint(Vector3f(corner[0], corner[1], far));
                const Vector3f ray = view.MultiplyPoint3(world);
                device.ImmediateTexCoordAll(corner[0], corner[1], 0.0f);
                device.ImmediateNormal(ray.x, ray.y, ray.z);
                device.ImmediateVertex(corner[0], corner[1], 0.1f);
            }
            device.ImmediateEnd();
        }
    }
    if (shadowMap != nullptr)
        pool->ReleaseTempBuffer(shadowMap);
    SetShadowKeywords(keywords, kLightDirectional, shadowType, 1, true);
    FireLightCommandBuffers(light, kLightEventAfterScreenspaceMask, keywords);
    return screen;
}
