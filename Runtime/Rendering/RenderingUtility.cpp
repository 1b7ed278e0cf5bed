#include "Runtime/Rendering/RenderingUtility.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/DeviceMatrices.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderSystemServices.h"

namespace
{
const int kClearShaderPassCount = 8;
// 2^2.2 and 5^2.2.
const float kDoubleLDRLinear = 4.594794f;
const float kRGBMLinear = 34.493244f;

void InstallClearWithQuad(void*)
{
    SetClearWithQuadFunction(&ClearWithQuad);
}

void RemoveClearWithQuad(void*)
{
    SetClearWithQuadFunction(nullptr);
}

InitCleanupRegistrar s_ClearWithQuadRegistrar(&InstallClearWithQuad, &RemoveClearWithQuad);
} // namespace

void ClearTargetArea(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    GfxDevice& device = GetGfxDevice();
    const RectT<int> viewport = device.GetViewport();
    const bool wholeTarget = viewport.x == 0 && viewport.y == 0 &&
                             viewport.width == device.GetCurrentTargetWidth() &&
                             viewport.height == device.GetCurrentTargetHeight();
    if (!wholeTarget && !GetGraphicsCaps().clearKeepsToViewport)
        ClearWithQuad(clearFlags, color);
    else
        device.Clear(clearFlags, color, depth, stencil);
}

void ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color)
{
    ShaderSystemServices* shaders = GetShaderSystemServices();
    Object* shader = shaders != nullptr ? shaders->GetClearShader() : nullptr;
    if (shader == nullptr) return;
    const int subShader = shaders->GetActiveSubShaderIndex(*shader);
    if (shaders->GetPassCount(*shader, subShader) != kClearShaderPassCount) return;
    shaders->ApplyPass(*shader, subShader, int(clearFlags & 7));

    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    {
        SavedDeviceMatrices saved(device);
        LoadFullScreenOrthoMatrix(device, -1.0f, 100.0f);
        device.ImmediateBegin(kPrimitiveQuads, nullptr);
        device.ImmediateColor(color.r, color.g, color.b, color.a);
        device.ImmediateVertex(0.0f, 0.0f, -100.0f);
        device.ImmediateVertex(0.0f, 1.0f, -100.0f);
        device.ImmediateVertex(1.0f, 1.0f, -100.0f);
        device.ImmediateVertex(1.0f, 0.0f, -100.0f);
        device.ImmediateEnd();
    }
    device.SetWireframe(wireframe);
}

void DrawScreenQuad(GfxDevice& device, const ChannelAssigns* channels, bool flip, float uExtent,
                    float vExtent)
{
    const float t0 = flip ? vExtent : 0.0f;
    const float t1 = flip ? 0.0f : vExtent;
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    device.ImmediateTexCoordAll(0.0f, t0, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, 0.1f);
    device.ImmediateTexCoordAll(0.0f, t1, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(uExtent, t1, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(uExtent, t0, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, 0.1f);
    device.ImmediateEnd();
}

void ApplyRenderTargetSurfaces(GfxDevice& device, int colorCount, RenderSurfaceBase* const* colorSurfaces,
                               RenderSurfaceBase* depthSurface, int mipLevel, int face, uint8_t flags)
{
    RenderTargetSetup setup;
    setup.colorCount = std::clamp(colorCount, 0, int(kMaxSupportedRenderTargets));
    for (int i = 0; i < setup.colorCount; ++i)
        setup.color[i] = colorSurfaces[i];
    setup.depth = depthSurface;
    TakePendingSurfaceActions(setup);
    setup.mipLevel = mipLevel;
    setup.cubemapFace = face;
    setup.flags = flags;
    device.SetRenderTargets(setup);
}

float GammaToLinearForDecode(float value)
{
    if (value <= 0.04045f) return value / 12.92f;
    if (value < 1.0f) return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f) return 1.0f;
    return std::pow(value, 2.2f);
}

void CollectStageParameters(GpuProgramValueBuffer& buffer, GpuProgram* (&programs)[kShaderStageCount],
                            const GpuProgramParameters* (&parameters)[kShaderStageCount],
                            const uint8_t* (&values)[kShaderStageCount],
                            ShaderLang::ProgramVariant* const (&stagePrograms)[kShaderStageCount],
                            const ShaderPropertySheet& sheet)
{
    size_t offsets[kShaderStageCount];
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        programs[stage] = nullptr;
        parameters[stage] = nullptr;
        values[stage] = nullptr;
        ShaderLang::ProgramVariant* variant = stagePrograms[stage];
        if (variant == nullptr || variant->gpuProgram == nullptr) continue;
        GpuProgramParameters& stageParameters = variant->output.GetParameters();
        if (!stageParameters.IsReady()) stageParameters.MakeReady();
        offsets[stage] = buffer.size();
        stageParameters.PrepareValuesFromSheet(sheet, buffer);
        programs[stage] = variant->gpuProgram;
        parameters[stage] = &stageParameters;
    }
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        if (programs[stage] != nullptr) values[stage] = buffer.data() + offsets[stage];
}

Vector4f GetTextureDecodeValues(int usage, bool linear)
{
    switch (usage)
    {
    case 1:
    case 7:
        return Vector4f(linear ? kDoubleLDRLinear : 2.0f, 0.01f, 0.0f, 0.0f);
    case 2:
    case 5:
        return linear ? Vector4f(kRGBMLinear, 2.2f, 0.0f, 0.0f) : Vector4f(5.0f, 1.0f, 0.0f, 0.0f);
    case 4:
        return Vector4f(2.0f, 0.01f, -1.0f, 0.0f);
    default:
        return Vector4f(1.0f, 0.01f, 0.0f, 0.0f);
    }
}

Vector4f GetIntensityDecodeValues(int usage, bool linear, float intensity)
{
    switch (usage)
    {
    case 0:
        return Vector4f(linear ? GammaToLinearForDecode(intensity) : intensity, 0.01f, 0.0f, 0.0f);
    case 1:
    case 7:
        return Vector4f(linear ? GammaToLinearForDecode(2.0f * intensity) : 2.0f * intensity, 0.01f, 0.0f,
                        0.0f);
    case 2:
    case 5:
        return linear ? Vector4f(kRGBMLinear * GammaToLinearForDecode(intensity), 2.2f, 0.0f, 0.0f)
                      : Vector4f(5.0f * intensity, 1.0f, 0.0f, 0.0f);
    case 4:
        return Vector4f(2.0f, 0.01f, -1.0f, 0.0f);
    default:
        return Vector4f(1.0f, 0.01f, 0.0f, 0.0f);
    }
}
