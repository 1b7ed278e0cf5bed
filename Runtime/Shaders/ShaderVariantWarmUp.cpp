#include "Runtime/Shaders/ShaderVariantWarmUp.h"

#include <cstring>

#include "Runtime/GraphicsDevice/DeviceMatrices.h"
#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Shaders/ShaderSystemServices.h"

namespace
{
// The first subshader within the level of detail that has an enabled pass of the type; false when
// none has.
bool FindPass(ShaderSystemServices& services, Object& shader, int subShaderCount, int maximumLOD,
              int passType, int& outSubShader, int& outPass)
{
    for (int subShader = 0; subShader < subShaderCount; ++subShader)
    {
        if (services.GetSubShaderLOD(shader, subShader) > maximumLOD) continue;
        const int passCount = services.GetPassCount(shader, subShader);
        for (int pass = 0; pass < passCount; ++pass)
            if (services.GetPassType(shader, subShader, pass) == passType &&
                !services.IsPassDisabled(shader, subShader, pass))
            {
                outSubShader = subShader;
                outPass = pass;
                return true;
            }
    }
    return false;
}

void DrawVariants(ShaderSystemServices& services, GfxDevice& device,
                  const ShaderVariantCollectionVariants& collection, const DynamicVBOChunkHandle& chunk,
                  bool hasChunk)
{
    const int maximumLOD = services.GetGlobalMaximumShaderLOD();
    for (const auto& [shaderID, variants] : collection.shaders)
    {
        Object* shader = PPtrToObject(shaderID);
        if (shader == nullptr) continue;
        const int subShaderCount = services.GetSubShaderCount(*shader);
        if (subShaderCount < 0) continue; // not parsed
        for (const ShaderVariant& variant : variants)
        {
            if (variant.passType > kMaxWarmUpPassType) continue;
            int subShader, pass;
            if (!FindPass(services, *shader, subShaderCount, maximumLOD, int(variant.passType), subShader,
                          pass))
                continue;
            services.SetGlobalShaderKeywords(variant.keywords);
            const uint32_t channels = services.ApplyPass(*shader, subShader, pass);
            if (hasChunk)
                device.GetDynamicVBO().DrawChunk(chunk, channels, channels, GetDefaultLayoutVertexDeclaration(channels));
        }
    }
}
} // namespace

void WarmUpShaderVariants(ShaderVariantCollectionVariants& collection)
{
    // Without a device or a shader system nothing could be compiled; a later call may still act.
    ShaderSystemServices* services = GetShaderSystemServices();
    if (!HasGfxDevice() || services == nullptr) return;
    if (collection.warmedUp) return;
    collection.warmedUp = true;
    if (collection.shaders.empty()) return;

    GfxDevice& device = GetGfxDevice();
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame) device.BeginFrame();
    if (!device.IsValidState())
    {
        if (beganFrame) device.EndFrame();
        return;
    }

    // A triangle of zero area: every vertex all zeros.
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    const bool hasChunk = vbo.GetChunk(kWarmUpVertexSize, 3, 0, kPrimitiveTriangles, chunk);
    if (hasChunk)
    {
        std::memset(chunk.vertexPtr, 0, size_t(kWarmUpVertexSize) * 3);
        vbo.ReleaseChunk(chunk, 3, 0);
    }

    {
        SavedDeviceMatrices savedMatrices(device);
        LoadFullScreenOrthoMatrix(device, -1.0f, 100.0f);
        const ShaderKeywordSet savedKeywords = services->GetGlobalShaderKeywords();
        DrawVariants(*services, device, collection, chunk, hasChunk);
        services->SetGlobalShaderKeywords(savedKeywords);
    }
    if (beganFrame) device.EndFrame();
}
