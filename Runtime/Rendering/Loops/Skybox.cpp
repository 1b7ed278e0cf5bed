#include "Runtime/Rendering/Loops/Skybox.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Rendering/Lights/LightSetup.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
struct CubeVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(CubeVertex) == 24, "cube vertices are 24 bytes");

struct SkyVertex
{
    float x, y, z;
    uint32_t color;
    float u, v, w;
};
static_assert(sizeof(SkyVertex) == 28, "sky vertices are 28 bytes");

// Corners A, B, C, D of each face, drawn as A B C, A C D.
const float kCubeFaces[6][4][3] = {
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},     {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},     {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},     {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
};
const float kCornerUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

struct CubeData
{
    CubeVertex vertices[36];
    CubeData()
    {
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int face = 0; face < 6; ++face)
            for (int i = 0; i < 6; ++i)
            {
                const float* p = kCubeFaces[face][order[i]];
                vertices[face * 6 + i] = {p[0], p[1], p[2], 0xFFFFFFFFu, kCornerUV[order[i]][0],
                                          kCornerUV[order[i]][1]};
            }
    }
};
const CubeData s_CubeData;

struct SkyBuffers
{
    VertexBuffer* cube = nullptr;
    VertexBuffer* sky = nullptr;
    uint32_t skyVertexCount = 0;
};
SkyBuffers s_SkyBuffers;

VertexChannelLayout SkyLayout(int texCoordDimension)
{
    VertexChannelLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
    layout.channels[kShaderChannelTexCoord0] = {0, 16, kChannelFormatFloat, uint8_t(texCoordDimension)};
    return layout;
}

const uint32_t kSkyChannelMask =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

VertexBuffer* CubeBuffer(GfxDevice& device)
{
    if (s_SkyBuffers.cube == nullptr)
    {
        s_SkyBuffers.cube = device.CreateVertexBuffer();
        if (s_SkyBuffers.cube != nullptr)
            device.UpdateBuffer(s_SkyBuffers.cube, 0, 0, sizeof s_CubeData.vertices, s_CubeData.vertices, 0);
    }
    return s_SkyBuffers.cube;
}

Vector3f Midpoint(const Vector3f& a, const Vector3f& b)
{
    return Normalize((a + b) * 0.5f);
}

void DrawSkyTriangles(GfxDevice& device, VertexBuffer* buffer, uint32_t stride, uint32_t first, uint32_t count,
                      int texCoordDimension)
{
    if (buffer == nullptr)
        return;
    const VertexStreamSource stream = {buffer, stride};
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.firstVertex = first;
    range.vertexCount = count;
    device.DrawBuffers(nullptr, &stream, 1, &range, 1, device.GetVertexDeclaration(SkyLayout(texCoordDimension)),
                       kSkyChannelMask);
}

ShaderLang::SubShader* ActiveSubShader(Material& material, int& index)
{
    Shader* shader = material.GetShader();
    ShaderLang::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return nullptr;
    index = shader->GetActiveSubShaderIndex();
    if (index < 0 || size_t(index) >= runtime->subShaders.size())
        return nullptr;
    return runtime->subShaders[size_t(index)];
}
} // namespace

int& ReflectionProbeRenderCount()
{
    static int count = 0;
    return count;
}

std::vector<Vector3f> BuildSkySphereVertices()
{
    const Vector3f px(1, 0, 0), nx(-1, 0, 0), py(0, 1, 0), ny(0, -1, 0), pz(0, 0, 1), nz(0, 0, -1);
    std::vector<Vector3f> triangles = {py, nz, px, py, px, pz, py, pz, nx, py, nx, nz,
                                       ny, px, nz, ny, pz, px, ny, nx, pz, ny, nz, nx};
    for (int pass = 0; pass < 3; ++pass)
    {
        std::vector<Vector3f> next;
        next.reserve(triangles.size() * 4);
        for (size_t i = 0; i < triangles.size(); i += 3)
        {
            const Vector3f a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
            const Vector3f ab = Midpoint(a, b), ac = Midpoint(a, c), bc = Midpoint(b, c);
            next.insert(next.end(), {a, ab, ac, ab, b, bc, bc, ac, ab, c, ac, bc});
        }
        triangles.swap(next);
    }
    for (float threshold : {1.0f, 0.5f})
    {
        std::vector<Vector3f> next;
        next.reserve(triangles.size() * 3);
        for (size_t i = 0; i < triangles.size(); i += 3)
        {
            const Vector3f a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
            const float largest = std::max(std::fabs(a.y), std::max(std::fabs(b.y), std::fabs(c.y)));
            if (largest > threshold)
            {
                next.insert(next.end(), {a, b, c});
                continue;
            }
            const float ab = std::fabs(a.y - b.y), bc = std::fabs(b.y - c.y), ca = std::fabs(c.y - a.y);
            Vector3f p, q, r;
            if (ab < bc && ab < ca)
            {
                r = c, p = a, q = b;
            }
            else if (bc < ab && bc < ca)
            {
                r = a, p = b, q = c;
            }
            else
            {
                r = b, p = c, q = a;
            }
            const Vector3f m1 = Midpoint(p, r), m2 = Midpoint(q, r);
            next.insert(next.end(), {r, m1, m2});
            if (SqrMagnitude(m2 - p) <= SqrMagnitude(m1 - q))
                next.insert(next.end(), {m2, m1, p, m2, p, q});
            else
                next.insert(next.end(), {m1, p, q, m2, m1, q});
        }
        triangles.swap(next);
    }
    return triangles;
}

Matrix4x4f CalculateSkyboxProjection(const Camera& camera, float nearPlane)
{
    Matrix4x4f projection = camera.GetOrthographic() ? Matrix4x4f() : camera.GetSkyboxProjectionMatrix(nearPlane);
    uint32_t bits = 0xBF7FFFEFu;
    float element22;
    std::memcpy(&element22, &bits, sizeof element22);
    bits = 0xBFFFFFF8u;
    float almostMinusTwo;
    std::memcpy(&almostMinusTwo, &bits, sizeof almostMinusTwo);
    projection.Get(2, 2) = element22;
    projection.Get(3, 2) = -1.0f;
    projection.Get(2, 3) = almostMinusTwo * nearPlane;
    return projection;
}

void SetupSkyboxLighting(GfxDevice& device)
{
    const RenderSettings* settings = GetRenderSettings();
    const Light* sun = settings != nullptr ? settings->GetSun() : nullptr;
    Vector3f direction(0, 0, -1);
    ColorRGBAf color(0, 0, 0, 0);
    if (sun != nullptr)
    {
        const SharedLightData& data = sun->GetLightData();
        direction = NormalizeSafe(data.m_LocalToWorld.MultiplyVector3(Vector3f(0, 0, -1)), Vector3f(0, 0, -1));
        if (ReflectionProbeRenderCount() == 0)
            color = data.m_LinearColor;
    }
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    SetBuiltinVectorByName(builtins, "_WorldSpaceLightPos0", {direction.x, direction.y, direction.z, 0.0f});
    SetBuiltinVectorByName(builtins, "_LightColor0", {color.r, color.g, color.b, color.a});
    if (PassRenderContext* context = GetPassRenderContext())
        WriteVertexLights(0, nullptr, context->keywords);
    static const char* const kHarmonics[] = {"tovra_SHAr", "tovra_SHAg", "tovra_SHAb", "tovra_SHBr",
                                             "tovra_SHBg", "tovra_SHBb", "tovra_SHC"};
    for (const char* name : kHarmonics)
        SetBuiltinVectorByName(builtins, name, {0.0f, 0.0f, 0.0f, 0.0f});
}

void DrawSkyboxFace(Material& material, int face)
{
    PassRenderContext* context = GetPassRenderContext();
    int subShaderIndex = 0;
    ShaderLang::SubShader* subShader = ActiveSubShader(material, subShaderIndex);
    if (context == nullptr || subShader == nullptr || face < 0 || size_t(face) >= subShader->passes.size())
        return;
    if (subShader->passes[size_t(face)]->kind != ShaderLang::kPassNormal)
        return;
    if (material.SetPass(face, *context, subShaderIndex) == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    DrawSkyTriangles(device, CubeBuffer(device), sizeof(CubeVertex), uint32_t(face * 6), 6, 2);
}

void DrawSkyMesh(Material& material)
{
    GfxDevice& device = GetGfxDevice();
    if (s_SkyBuffers.sky == nullptr)
    {
        const std::vector<Vector3f> positions = BuildSkySphereVertices();
        std::vector<SkyVertex> vertices(positions.size());
        for (size_t i = 0; i < positions.size(); ++i)
        {
            const Vector3f& p = positions[i];
            vertices[i] = {p.x, p.y, p.z, 0xFFFFFFFFu, p.x, p.y, p.z};
        }
        s_SkyBuffers.sky = device.CreateVertexBuffer();
        if (s_SkyBuffers.sky == nullptr)
            return;
        device.UpdateBuffer(s_SkyBuffers.sky, 0, 0, vertices.size() * sizeof(SkyVertex), vertices.data(), 0);
        s_SkyBuffers.skyVertexCount = uint32_t(vertices.size());
    }
    PassRenderContext* context = GetPassRenderContext();
    int subShaderIndex = 0;
    ShaderLang::SubShader* subShader = ActiveSubShader(material, subShaderIndex);
    if (context == nullptr || subShader == nullptr)
        return;
    for (size_t i = 0; i < subShader->passes.size(); ++i)
    {
        const ShaderLang::Pass& pass = *subShader->passes[i];
        const int mode = pass.state.lightMode;
        if (pass.kind != ShaderLang::kPassNormal ||
            (mode != ShaderLang::kLightModeAlways && mode != ShaderLang::kLightModeVertex &&
             mode != ShaderLang::kLightModeForwardBase))
            continue;
        if (material.SetPass(int(i), *context, subShaderIndex) == nullptr)
            continue;
        DrawSkyTriangles(device, s_SkyBuffers.sky, sizeof(SkyVertex), 0, s_SkyBuffers.skyVertexCount, 3);
    }
}

void DrawSkybox(Material* material, const Camera& camera)
{
    if (material == nullptr || !HasGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    struct SavedMatrices
    {
        GfxDevice& device;
        Matrix4x4f world, view, projection;
        explicit SavedMatrices(GfxDevice& d)
            : device(d), world(d.GetWorldMatrix()), view(d.GetViewMatrix()), projection(d.GetProjectionMatrix())
        {
        }
        ~SavedMatrices()
        {
            device.SetProjectionMatrix(projection);
            device.SetViewMatrix(view);
            device.SetWorldMatrix(world);
        }
    } saved(device);

    const float scale = camera.GetFar() * 10.0f;
    const float nearPlane = camera.GetNear() * 0.01f;
    device.SetWorldMatrix(Matrix4x4f::MakeTranslation(camera.GetPosition()) *
                          Matrix4x4f::MakeScale(Vector3f(scale, scale, scale)));
    device.SetProjectionMatrix(CalculateSkyboxProjection(camera, nearPlane));
    SetupSkyboxLighting(device);

    int subShaderIndex = 0;
    ShaderLang::SubShader* subShader = ActiveSubShader(*material, subShaderIndex);
    if (subShader == nullptr)
        return;
    if (material->GetPassCount() == 6)
    {
        for (int face = 0; face < 6; ++face)
            DrawSkyboxFace(*material, face);
    }
    else
    {
        DrawSkyMesh(*material);
    }
}

void ReleaseSkyBuffers()
{
    if (!HasGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (s_SkyBuffers.cube != nullptr)
        device.DeleteBuffer(s_SkyBuffers.cube);
    if (s_SkyBuffers.sky != nullptr)
        device.DeleteBuffer(s_SkyBuffers.sky);
    s_SkyBuffers = SkyBuffers();
}

namespace
{
// The engine's clean-up releases the two shared sky buffers while the device still exists. A
// program (or test) that put its own there keeps it.
void InstallSkyBufferRelease(void*)
{
    EngineLifecycleServices& lifecycle = GetEngineLifecycleServices();
    if (lifecycle.releaseSharedDeviceBuffers == nullptr)
        lifecycle.releaseSharedDeviceBuffers = &ReleaseSkyBuffers;
}

void RemoveSkyBufferRelease(void*)
{
    EngineLifecycleServices& lifecycle = GetEngineLifecycleServices();
    if (lifecycle.releaseSharedDeviceBuffers == &ReleaseSkyBuffers)
        lifecycle.releaseSharedDeviceBuffers = nullptr;
}

InitCleanupRegistrar s_SkyBufferReleaseRegistrar(&InstallSkyBufferRelease, &RemoveSkyBufferRelease);
} // namespace
