#include "Runtime/GI/GIKit/GIMetaPass.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GI/GIKit/GIDeviceScopes.h"
#include "Runtime/GI/GIKit/GIImageFilters.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Rendering/Renderers/MeshDrawing.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Settings/GISettings.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderSubShader.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
constexpr float kMaxOutputValue = 0.97f;

// x becomes 2x - 1, y 2y - 1 and z -z: the unit square of lightmap coordinates fills the target.
Matrix4x4f MetaProjection()
{
    static const float kValues[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    Matrix4x4f projection;
    std::memcpy(projection.m_Data, kValues, sizeof(kValues));
    return projection;
}

// The last pass of the material's active sub-shader whose light mode is the meta pass; -1 for none.
int FindMetaPass(const Material* material, int& subShaderIndex)
{
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const ShaderLang::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr) return -1;
    subShaderIndex = shader->GetActiveSubShaderIndex();
    if (subShaderIndex < 0 || size_t(subShaderIndex) >= runtime->subShaders.size()) return -1;
    const ShaderLang::SubShader& sub = *runtime->subShaders[size_t(subShaderIndex)];
    for (int pass = int(sub.passes.size()) - 1; pass >= 0; --pass)
        if (sub.passes[size_t(pass)]->kind == ShaderLang::kPassNormal &&
            sub.passes[size_t(pass)]->state.lightMode == ShaderLang::kLightModeMeta)
            return pass;
    return -1;
}

bool DrawsEmission(const Material& material, int metaFlags)
{
    const uint32_t flags = material.GetLightmapFlags();
    if ((flags & kGIEmissionIsBlack) != 0) return false;
    return ((metaFlags & kGIMetaRealtimeEmission) != 0 && (flags & kGIRealtimeEmissive) != 0) ||
           ((metaFlags & kGIMetaBakedEmission) != 0 && (flags & kGIBakedEmissive) != 0);
}

void SetMetaGlobals(ShaderPropertySheet& globals, int metaFlags, int emission)
{
    static const ShaderPropertyID kMetaVertexControl = ShaderPropertyID::GetID("tovra_MetaVertexControl");
    static const ShaderPropertyID kMetaFragmentControl = ShaderPropertyID::GetID("tovra_MetaFragmentControl");
    static const ShaderPropertyID kOneOverOutputBoost = ShaderPropertyID::GetID("tovra_OneOverOutputBoost");
    static const ShaderPropertyID kMaxOutputValueID = ShaderPropertyID::GetID("tovra_MaxOutputValue");
    static const ShaderPropertyID kUseLinearSpace = ShaderPropertyID::GetID("tovra_UseLinearSpace");
    const bool bakedVertex = (metaFlags & kGIMetaBakedVertexControl) != 0;
    globals.SetVector(kMetaVertexControl, bakedVertex ? Vector4f(1, 0, 0, 0) : Vector4f(0, 1, 0, 0));
    const bool albedo = (metaFlags & kGIMetaAlbedo) != 0 || emission == 0;
    const bool emits = (metaFlags & (kGIMetaRealtimeEmission | kGIMetaBakedEmission)) != 0;
    globals.SetVector(kMetaFragmentControl, Vector4f(albedo ? 1.0f : 0.0f, emits ? 1.0f : 0.0f, 0, 0));
    globals.SetFloat(kOneOverOutputBoost, 1.0f / GetGISettings().m_AlbedoBoost);
    globals.SetFloat(kMaxOutputValueID, kMaxOutputValue);
    globals.SetFloat(kUseLinearSpace, GetActiveColorSpace() == 1 ? 1.0f : 0.0f);
}

// The renderer's lightmap scale-offsets for its draws; the previous values come back after them.
class LightmapSTOverride
{
public:
    LightmapSTOverride(BuiltinShaderParamValues& builtins, const Vector4f& scaleOffset) : m_Builtins(builtins)
    {
        static const int kIndices[2] = {BuiltinVectorIndex("tovra_LightmapST"),
                                        BuiltinVectorIndex("tovra_DynamicLightmapST")};
        for (int k = 0; k < 2; ++k)
        {
            m_Index[k] = kIndices[k];
            if (m_Index[k] < 0) continue;
            m_Previous[k] = builtins.GetVector(m_Index[k]);
            SetBuiltinVector(builtins, m_Index[k], {scaleOffset.x, scaleOffset.y, scaleOffset.z, scaleOffset.w});
        }
    }
    ~LightmapSTOverride()
    {
        for (int k = 0; k < 2; ++k)
            SetBuiltinVector(m_Builtins, m_Index[k], m_Previous[k]);
    }
    LightmapSTOverride(const LightmapSTOverride&) = delete;
    LightmapSTOverride& operator=(const LightmapSTOverride&) = delete;

private:
    BuiltinShaderParamValues& m_Builtins;
    int m_Index[2] = {-1, -1};
    BuiltinVector m_Previous[2] = {};
};

bool RenderImage(int emission, int width, int height, const dynamic_array<GIAlbedoRendererEntry>& entries,
                 uint8_t* output, int downsampleSteps, int dilationPasses, int metaFlags, int postProcess,
                 const GIEcmImage* mask)
{
    int outWidth = width, outHeight = height;
    for (int step = 0; postProcess == 1 && step < downsampleSteps; ++step)
        outWidth /= 2, outHeight /= 2;
    if (output == nullptr || outWidth < 1 || outHeight < 1) return false;
    Image image;
    if (!RenderMetaPass(emission, width, height, entries, metaFlags, image)) return false;
    if (postProcess == 1)
        DilateAndDownsample(reinterpret_cast<const uint32_t*>(image.GetImageData()), width, height, downsampleSteps,
                            dilationPasses, output, mask);
    else
        std::memcpy(output, image.GetImageData(), size_t(width) * size_t(height) * 4);
    return true;
}
} // namespace

bool RenderGIAlbedo(int width, int height, const dynamic_array<GIAlbedoRendererEntry>& entries, uint8_t* output,
                    int downsampleSteps, int dilationPasses, int metaFlags, int postProcess, const GIEcmImage* mask)
{
    if (!HasGfxDevice() || GetGfxDevice().GetRenderer() == kGfxRendererNull)
    {
        ErrorString("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }
    return RenderImage(0, width, height, entries, output, downsampleSteps, dilationPasses, metaFlags, postProcess,
                       mask);
}

bool RenderGIEmission(int width, int height, const dynamic_array<GIAlbedoRendererEntry>& entries, uint8_t* output,
                      int downsampleSteps, int dilationPasses, int metaFlags, int postProcess, const GIEcmImage* mask)
{
    if (!HasGfxDevice()) return false;
    return RenderImage(1, width, height, entries, output, downsampleSteps, dilationPasses, metaFlags, postProcess,
                       mask);
}

bool RenderMetaPass(int emission, int width, int height, const dynamic_array<GIAlbedoRendererEntry>& entries,
                    int metaFlags, Image& image)
{
    if (!HasGfxDevice() || width < 1 || height < 1) return false;
    image.SetImageSize(width, height, kTexFormatARGB32);
    RenderBufferManager* pool = GetRenderBufferManager();
    RenderTexture* target = pool != nullptr ? pool->GetTempBuffer(width, height, 0, 0, 0, emission == 1 ? 1 : 0, 1)
                                            : nullptr;
    if (target == nullptr) return false;
    GfxDevice& device = GetGfxDevice();
    bool readBack = false;
    const bool srgbWrite = device.GetSRGBWrite();
    {
        GIFrameScope frame(device);
        GISavedMatrices matrices(device);
        device.SetSRGBWrite(target->GetSRGBReadWrite());
        RenderTexture::SetActive(target);
        device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        device.SetInvertProjectionMatrix(false);
        device.SetProjectionMatrix(MetaProjection());
        device.SetViewMatrix(Matrix4x4f::MakeIdentity());
        device.SetWorldMatrix(Matrix4x4f::MakeIdentity());
        DrawRenderersWithMetaPass(metaFlags, entries, emission);
        // The edges of thin triangles would be missed by filled drawing alone.
        const bool wireframe = device.GetWireframe();
        device.SetWireframe(true);
        DrawRenderersWithMetaPass(metaFlags, entries, emission);
        device.SetWireframe(wireframe);
        readBack = device.ReadbackImage(image, 0, 0, width, height, 0, 0);
    }
    pool->ReleaseTempBuffer(target);
    ReorderARGBToRGBA(image.GetImageData(), size_t(width) * size_t(height));
    device.SetSRGBWrite(srgbWrite);
    RenderTexture::SetActive(nullptr);
    if (!readBack) ErrorString("GI: the albedo and emission render could not be read back; the system is skipped.");
    return readBack;
}

void DrawRenderersWithMetaPass(int metaFlags, const dynamic_array<GIAlbedoRendererEntry>& entries, int emission)
{
    PassRenderContext* context = GetPassRenderContext();
    if (context == nullptr || !HasGfxDevice()) return;
    GfxDevice& device = GetGfxDevice();
    // Made only when a material lacks a meta pass: a scene whose materials all have one needs no
    // default shader.
    Material* fallback = nullptr;
    int fallbackSubShader = 0, fallbackPass = -1;
    SetMetaGlobals(context->properties, metaFlags, emission);

    for (const GIAlbedoRendererEntry& entry : entries)
    {
        MeshRenderer* renderer = FindMeshRenderer(entry.renderer);
        Mesh* mesh = renderer != nullptr ? renderer->GetCachedMesh() : nullptr;
        if (mesh == nullptr || renderer->GetMaterialCount() == 0) continue;
        Mesh* extraStreams = renderer->GetAdditionalVertexStreamsMesh();
        LightmapSTOverride lightmapST(device.GetBuiltinParamValues(), entry.scaleOffset);
        for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
        {
            Material* material = PPtr<Material>(renderer->GetMaterial(slot)).Resolve();
            int subShader = 0;
            int pass = FindMetaPass(material, subShader);
            if (pass < 0)
            {
                if (fallback == nullptr)
                {
                    fallback = Material::GetDefaultMaterial();
                    fallbackPass = FindMetaPass(fallback, fallbackSubShader);
                }
                material = fallback;
                subShader = fallbackSubShader;
                pass = fallbackPass;
            }
            if (material == nullptr || pass < 0)
            {
                ConsolePrintf("GI: material does not have Meta pass, and could not find default material. Object "
                              "will not be affecting GI.\n");
                continue;
            }
            if (emission == 1 && !DrawsEmission(*material, metaFlags)) continue;
            const ChannelAssigns* channels = material->SetPass(pass, *context, subShader);
            if (channels != nullptr) DrawMeshSubset(*channels, *mesh, renderer->GetSubsetIndex(slot), extraStreams);
        }
    }
}

MeshRenderer* FindMeshRenderer(int32_t instanceID)
{
    Object* object = FindInstanceIDInMap(instanceID);
    return object != nullptr && object->GetClassID() == MeshRenderer::kClassID ? static_cast<MeshRenderer*>(object)
                                                                               : nullptr;
}
