#include "Runtime/Rendering/Effects/CubemapProcessing.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/DeviceMatrices.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Rendering/Effects/HiddenShaders.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Textures/RenderTexture.h"

const float kCubeFaceCornerDirections[6][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},     {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},     {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},     {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};

namespace
{
constexpr float kFirstQuadDepth = 0.99998474f;
constexpr float kQuadDepthStep = 1.0f / 65536.0f;

Material* s_BlendMaterial = nullptr;
Material* s_CopyMaterial = nullptr;
Material* s_BlurMaterial = nullptr;

struct CubePropertyNames
{
    ShaderPropertyID mainTex, texel, level, scale, radius, texA, texB, value;
};
CubePropertyNames s_Names;

void InitCubeNames(void*)
{
    ShaderPropertyID::Init(s_Names.mainTex, "_MainTex");
    ShaderPropertyID::Init(s_Names.texel, "_Texel");
    ShaderPropertyID::Init(s_Names.level, "_Level");
    ShaderPropertyID::Init(s_Names.scale, "_Scale");
    ShaderPropertyID::Init(s_Names.radius, "_Radius");
    ShaderPropertyID::Init(s_Names.texA, "_TexA");
    ShaderPropertyID::Init(s_Names.texB, "_TexB");
    ShaderPropertyID::Init(s_Names.value, "_value");
}

void CleanupCubeMaterials(void*)
{
    ForgetCubeMaterials();
}

InitCleanupRegistrar s_CubeRegistrar(InitCubeNames, CleanupCubeMaterials);

const CubePropertyNames& Names()
{
    if (!s_Names.level.IsInitialized())
        InitCubeNames(nullptr);
    return s_Names;
}

int CubeSize(const Texture& texture)
{
    return texture.GetDataWidth();
}

int MipCountFor(int size)
{
    int count = 0;
    while ((size >> count) >= 1)
        ++count;
    return count;
}

void SetRenderTextureFilter(Texture* texture, int mode)
{
    if (texture != nullptr)
        texture->SetFilterMode(mode);
}
} // namespace

Material* GetCubeBlendMaterial()
{
    return s_BlendMaterial;
}

Material* GetCubeCopyMaterial()
{
    return s_CopyMaterial;
}

Material* GetCubeBlurMaterial()
{
    return s_BlurMaterial;
}

void ForgetCubeMaterials()
{
    s_BlendMaterial = s_CopyMaterial = s_BlurMaterial = nullptr;
}

CubeDrawState::CubeDrawState(GfxDevice& owner) : properties(kMemTempAlloc), device(owner) {}

void CubeDrawState::SetMaterial(Material* next)
{
    if (next == material)
        return;
    material = next;
    PassRenderContext* context = GetPassRenderContext();
    channels = material != nullptr && context != nullptr ? material->SetPass(pass, *context, 0) : nullptr;
}

void DrawCubeFace(float depth, GfxDevice& device, CubeDrawState& state, RenderTexture& target, int mip, int face)
{
    RenderTexture::SetActive(&target, mip, face);
    // Tiled devices that discard on bind want the surface cleared rather than its old contents
    // loaded, even though the quad covers it.
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.discardByClear || caps.discardByInvalidate)
        device.Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 0), 1.0f, 0);
    LoadFullScreenOrthoMatrix(device, -1.0f, 100.0f);
    device.SetShaderPropertiesCopied(state.properties);
    state.properties.Clear(true);
    if (state.channels == nullptr)
        return;
    const float(&corners)[4][3] = kCubeFaceCornerDirections[face];
    // Vertices (0, 0), (0, 1), (1, 1), (1, 0) take corners (0, 0), (0, 1), (1, 1), (1, 0).
    const int order[4] = {0, 3, 2, 1};
    const float positions[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    device.ImmediateBegin(kPrimitiveQuads, state.channels);
    for (int i = 0; i < 4; ++i)
    {
        const float* d = corners[order[i]];
        device.ImmediateTexCoordAll(d[0], d[1], d[2]);
        device.ImmediateVertex(positions[i][0], positions[i][1], depth);
    }
    device.ImmediateEnd();
}

bool BlendCubemaps(Texture* a, Texture* b, float blend, RenderTexture* destination)
{
    if (s_BlendMaterial == nullptr)
    {
        Shader* shader = FindHiddenShader("Hidden/CubeBlend");
        if (shader == nullptr)
            return false;
        s_BlendMaterial = Material::CreateMaterial(shader, 61);
    }
    if (destination == nullptr)
        return true;
    const CubePropertyNames& names = Names();
    s_BlendMaterial->SetTexture(names.texA, a);
    s_BlendMaterial->SetTexture(names.texB, b);
    s_BlendMaterial->SetFloat(names.value, std::clamp(blend, 0.0f, 1.0f));
    GfxDevice& device = GetGfxDevice();
    CubeDrawState state(device);
    state.SetMaterial(s_BlendMaterial);
    const int mips = MipCountFor(destination->GetWidth());
    for (int mip = 0; mip < mips; ++mip)
        for (int face = 0; face < 6; ++face)
        {
            state.properties.SetFloat(names.level, float(mip));
            DrawCubeFace(kFirstQuadDepth, device, state, *destination, mip, face);
        }
    RenderTexture::SetActive(nullptr);
    return true;
}

int ConvolveCubeMips(Texture* a, Texture* b, int faceMask, int firstBlurredMip, int lastMip, bool copyBack,
                     bool leading)
{
    RenderTexture* cubeA = dynamic_cast<RenderTexture*>(a);
    RenderTexture* cubeB = dynamic_cast<RenderTexture*>(b);
    if (cubeA == nullptr || cubeB == nullptr)
        return -1;
    if (s_CopyMaterial == nullptr || s_BlurMaterial == nullptr)
    {
        Shader* copy = FindHiddenShader("Hidden/CubeCopy");
        Shader* blur = FindHiddenShader("Hidden/CubeBlur");
        if (copy == nullptr || blur == nullptr)
            return -1;
        s_CopyMaterial = Material::CreateMaterial(copy, 61);
        s_BlurMaterial = Material::CreateMaterial(blur, 61);
    }
    const CubePropertyNames& names = Names();
    GfxDevice& device = GetGfxDevice();
    SetRenderTextureFilter(cubeA, 0);
    SetRenderTextureFilter(cubeB, 0);
    SavedDeviceMatrices savedMatrices(device);
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();

    CubeDrawState state(device);
    float depth = kFirstQuadDepth;
    const int size = CubeSize(*cubeA);
    auto draw = [&](Material* material, RenderTexture& target, int mip, int face) {
        state.SetMaterial(material);
        DrawCubeFace(depth, device, state, target, mip, face);
        depth -= kQuadDepthStep;
    };
    auto copyMip = [&](RenderTexture& from, RenderTexture& to, int mip, float level) {
        s_CopyMaterial->SetTexture(names.mainTex, &from);
        for (int face = 0; face < 6; ++face)
            if ((faceMask & (1 << face)) != 0)
            {
                state.properties.SetFloat(names.level, level);
                // The copy material's texture changed: its pass is applied again.
                state.material = nullptr;
                draw(s_CopyMaterial, to, mip, face);
            }
    };

    // Odd mips are written into B, even ones back into A, each blurred from the mip above.
    bool reachedSmallest = true;
    float texel = 1.0f / float(std::max(size / 2, 1));
    int mip = 1;
    for (; (size >> mip) >= 1; ++mip, texel *= 2.0f)
    {
        if (mip > lastMip)
        {
            reachedSmallest = false;
            break;
        }
        if (mip < firstBlurredMip)
        {
            if (mip == firstBlurredMip - 1 && (mip & 1) != 0 && cubeA != cubeB && !leading)
                copyMip(*cubeA, *cubeB, mip, float(mip));
            continue;
        }
        RenderTexture& from = (mip & 1) != 0 ? *cubeA : *cubeB;
        RenderTexture& to = (mip & 1) != 0 ? *cubeB : *cubeA;
        s_BlurMaterial->SetTexture(names.mainTex, &from);
        state.material = nullptr;
        for (int face = 0; face < 6; ++face)
            if ((faceMask & (1 << face)) != 0)
            {
                state.properties.SetFloat(names.texel, texel);
                state.properties.SetFloat(names.scale, 1.0f);
                state.properties.SetFloat(names.radius, 3.0f);
                state.properties.SetFloat(names.level, float(mip - 1));
                draw(s_BlurMaterial, to, mip, face);
            }
    }

    if (copyBack && reachedSmallest)
    {
        const int mips = MipCountFor(size);
        for (int m = 0; m < mips; ++m)
            if (m < firstBlurredMip || (m & 1) == 0)
                copyMip(*cubeA, *cubeB, m, float(m));
        SetRenderTextureFilter(cubeB, 2);
        for (int k = 1; (size >> k) >= 2; ++k)
        {
            const double roughness = double(k) / 6.0;
            const double q = 2.0 * size * std::pow(roughness, 1.9);
            int n = 8;
            while (n > 0 && std::ldexp(1.0, n) > q)
                --n;
            double level = (n - 1) + (q - std::ldexp(1.0, n)) / (std::ldexp(1.0, n + 1) - std::ldexp(1.0, n));
            if ((size >> (k + 1)) < 2)
                level = 7.0;
            copyMip(*cubeB, *cubeA, k, float(level));
        }
    }

    RenderTexture::SetActive(nullptr);
    SetRenderTextureFilter(cubeA, 2);
    if (beganFrame)
        device.EndFrame();
    return (faceMask & (1 << 5)) != 0 ? 1 : 0;
}
