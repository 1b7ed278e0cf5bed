#include "Runtime/GI/GIKit/GIEnvironment.h"

#include <algorithm>

#include "Kits/GIKit/UpdateManager.h"
#include "Runtime/GI/GIKit/GIChangeHashes.h"
#include "Runtime/GI/GIKit/GIDeviceScopes.h"
#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"
#include "Runtime/GI/GIKit/HLRTManager.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Rendering/Loops/Skybox.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Settings/GISettings.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Transform/Transform.h"

const int kGISixSidedSkyboxPass[6] = {2, 3, 4, 5, 0, 1};

namespace
{
constexpr int kHalfFloatColourFormat = 2;
constexpr int kDefaultColourFormat = 0;
constexpr int kTexelFloats = 4;

// The device state the capture changes, given back when it ends.
struct SavedCaptureState
{
    explicit SavedCaptureState(GfxDevice& d)
        : device(d), matrices(d), viewport(d.GetViewport()), target(RenderTexture::GetActive(0))
    {
    }
    ~SavedCaptureState()
    {
        device.SetCullingInverted(false);
        RenderTexture::SetActive(target);
        device.SetViewport(viewport);
    }
    SavedCaptureState(const SavedCaptureState&) = delete;
    SavedCaptureState& operator=(const SavedCaptureState&) = delete;

    GfxDevice& device;
    GISavedMatrices matrices;
    RectT<int> viewport;
    RenderTexture* target;
};

Vector3f SunDirection(const RenderSettings& settings)
{
    const Light* sun = settings.GetSun();
    const GameObject* gameObject = sun != nullptr ? sun->GetGameObjectPtr() : nullptr;
    const Transform* transform =
        gameObject != nullptr ? dynamic_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    return transform != nullptr ? transform->TransformDirection(Vector3f(0, 0, -1)) : Vector3f(0, 0, -1);
}

bool CaptureSkybox(const RenderSettings& settings, Material& skybox, int resolution, float* out)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture || !HasGfxDevice()) return false;
    GfxDevice& device = GetGfxDevice();
    GIFrameScope frame(device);
    if (!device.IsValidState()) return false;
    RenderBufferManager* pool = GetRenderBufferManager();
    const bool halfFloat = caps.supportsRenderTextureFormat[kHalfFloatColourFormat];
    RenderTexture* target =
        pool != nullptr ? pool->GetTempBuffer(resolution, resolution, 1,
                                              halfFloat ? kHalfFloatColourFormat : kDefaultColourFormat, 0, 0, 1)
                        : nullptr;
    if (target == nullptr) return false;
    {
        SavedCaptureState saved(device);
        Image image(resolution, resolution, halfFloat ? kTexFormatARGBFloat : kTexFormatARGB32);
        RenderTexture::SetActive(target);
        device.SetCullingInverted(true);
        device.SetProjectionMatrix(Matrix4x4f::MakePerspective(90.0f, 1.0f, 0.1f, 10.0f));
        const Vector3f sun = SunDirection(settings);
        BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
        SetBuiltinVectorByName(builtins, "_WorldSpaceLightPos0", {sun.x, sun.y, sun.z, 0.0f});
        SetBuiltinVectorByName(builtins, "_LightColor0", {0.0f, 0.0f, 0.0f, 0.0f});
        const int passes = skybox.GetPassCount();
        for (int face = 0; face < 6; ++face)
        {
            device.SetViewMatrix(CubeFaceViewMatrix(face, Vector3f(0, 0, 0)));
            device.SetWorldMatrix(Matrix4x4f::MakeIdentity());
            device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
            if (passes == 6)
                DrawSkyboxFace(skybox, kGISixSidedSkyboxPass[face]);
            else
                DrawSkyMesh(skybox);
            device.ReadbackImage(image, 0, 0, resolution, resolution, 0, 0);
            if (!caps.projectionNeverInverted) image.FlipImageY();
            ConvertEnvironmentFace(out, settings.m_AmbientIntensity, image, face);
        }
    }
    pool->ReleaseTempBuffer(target);
    return true;
}

// Clamped to 0..1, then x 255 + 0.5 truncated.
uint8_t QuantisedChannel(float value)
{
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void CaptureGradient(const RenderSettings& settings, int resolution, float* out)
{
    const float intensity = settings.m_AmbientIntensity;
    const ColorRGBAf& equator = settings.m_AmbientEquatorColor;
    const ColorRGBAf* faces[6] = {&equator, &equator, &settings.m_AmbientSkyColor, &settings.m_AmbientGroundColor,
                                  &equator, &equator};
    Image image(resolution, resolution, kTexFormatARGB32);
    for (int face = 0; face < 6; ++face)
    {
        const ColorRGBAf& c = *faces[face];
        const uint8_t texel[4] = {QuantisedChannel(c.a * intensity), QuantisedChannel(c.r * intensity),
                                  QuantisedChannel(c.g * intensity), QuantisedChannel(c.b * intensity)};
        for (int y = 0; y < resolution; ++y)
            for (int x = 0; x < resolution; ++x)
                std::copy(texel, texel + 4, image.GetRowPtr(y) + 4 * x);
        ConvertEnvironmentFace(out, 1.0f, image, face);
    }
}
} // namespace

Hash128 ComputeRealtimeEnvironmentHash()
{
    return GetGISettings().NeedsRealtimeEnvironment() ? ComputeEnvironmentHash() : Hash128();
}

bool RenderAmbientEnvironment(int resolution, float* out)
{
    const RenderSettings* settings = GetRenderSettings();
    if (out == nullptr || settings == nullptr || resolution < 1) return false;
    Material* skybox = PPtr<Material>(settings->m_SkyboxMaterial.GetInstanceID()).Resolve();
    if (settings->m_AmbientMode == kAmbientModeSkybox && skybox != nullptr)
        return CaptureSkybox(*settings, *skybox, resolution, out);
    if (settings->m_AmbientMode == kAmbientModeGradient)
    {
        CaptureGradient(*settings, resolution, out);
        return true;
    }
    const ColorRGBAf c = ConvertedAmbientColor(settings->m_AmbientSkyColor, settings->m_AmbientIntensity);
    for (size_t texel = 0; texel < size_t(6) * size_t(resolution) * size_t(resolution); ++texel)
    {
        float* t = out + texel * kTexelFloats;
        t[0] = c.r;
        t[1] = c.g;
        t[2] = c.b;
        t[3] = c.a;
    }
    return true;
}

void ConvertEnvironmentFace(float* out, float scale, const ImageReference& image, int face)
{
    const int format = image.GetFormat();
    if (out == nullptr || (format != kTexFormatARGB32 && format != kTexFormatARGBFloat)) return;
    const int size = image.GetWidth();
    const bool linear = GetActiveColorSpace() == 1;
    float* texel = out + size_t(face) * size_t(size) * size_t(size) * kTexelFloats;
    for (int y = 0; y < image.GetHeight() && y < size; ++y)
    {
        const uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < size; ++x, texel += kTexelFloats)
        {
            if (format == kTexFormatARGB32)
            {
                for (int c = 0; c < 3; ++c)
                    texel[c] = GammaToLinearSpace(float(row[4 * x + 1 + c]) * scale / 255.0f);
            }
            else
            {
                const float* source = reinterpret_cast<const float*>(row) + 4 * x;
                for (int c = 0; c < 3; ++c)
                {
                    const float value = source[1 + c];
                    texel[c] = GammaToLinearSpace(scale * (linear ? LinearToGammaSpace(value) : value));
                }
            }
            texel[3] = 1.0f;
        }
    }
}

void GIKitRuntimeManager::UpdateEnvironment()
{
    const Hash128 hash = ComputeRealtimeEnvironmentHash();
    // A capture that failed is tried again each frame until it succeeds or the settings change.
    if (hash == m_EnvironmentHash && !m_EnvironmentCaptureFailed) return;
    const bool retry = hash == m_EnvironmentHash;
    bool captured = false;
    if (hash != Hash128())
    {
        const size_t bytes = size_t(m_EnvironmentResolution) * size_t(m_EnvironmentResolution) * 96;
        if (m_EnvironmentBufferSize != bytes)
        {
            TOVRA_FREE(kMemGI, m_EnvironmentBuffer);
            m_EnvironmentBuffer = nullptr;
            m_EnvironmentBufferSize = 0;
            m_EnvironmentBuffer = static_cast<float*>(
                MallocWithLabel(bytes, 16, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
            if (m_EnvironmentBuffer != nullptr) m_EnvironmentBufferSize = bytes;
        }
        captured = m_EnvironmentBuffer != nullptr &&
                   RenderAmbientEnvironment(m_EnvironmentResolution, m_EnvironmentBuffer);
    }
    m_EnvironmentHash = hash;
    m_EnvironmentCaptureFailed = hash != Hash128() && !captured;
    // The kit already lost this environment with the first failure.
    if (retry && !captured) return;
    if (m_UpdateManager == nullptr) return;
    if (captured)
        m_UpdateManager->UpdateEnvironment(m_EnvironmentIdentifier, m_EnvironmentResolution, m_EnvironmentBuffer);
    else
        m_UpdateManager->RemoveEnvironment(m_EnvironmentIdentifier);
    m_UpdateManager->MarkAllChanged();
}
