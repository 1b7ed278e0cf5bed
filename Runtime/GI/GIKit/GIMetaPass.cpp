#include "Runtime/GI/GIKit/GIMetaPass.h"

#include <cstring>

#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"

namespace
{
// The size the images reach the output at.
void OutputSize(int width, int height, int downsampleSteps, int postProcess, int& outWidth, int& outHeight)
{
    outWidth = width;
    outHeight = height;
    for (int step = 0; postProcess == 1 && step < downsampleSteps; ++step)
    {
        outWidth /= 2;
        outHeight /= 2;
    }
}

ColorRGBA32 AuthoredAlbedo(const MeshRenderer& renderer)
{
    const ShaderPropertyID colourID = ShaderPropertyID::GetID("_Color");
    for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
    {
        const Material* material = PPtr<Material>(renderer.GetMaterial(slot)).Resolve();
        if (material == nullptr) continue;
        const auto& colours = material->GetSavedProperties().m_Colors;
        const auto found = colours.find(colourID.index);
        const ColorRGBAf colour = found != colours.end() ? found->second : ColorRGBAf(1, 1, 1, 1);
        return ColorRGBA32(ColorRGBAf(colour.r, colour.g, colour.b, 1.0f));
    }
    return ColorRGBA32(255, 255, 255, 255);
}

// Each mesh renderer with a mesh covers the texels whose centres lie in its lightmap rectangle,
// later entries over earlier ones; the others stay (0, 0, 0, 0).
void PaintLightmapRectangles(int width, int height, const dynamic_array<GIAlbedoRendererEntry>& entries,
                             uint8_t* output)
{
    std::memset(output, 0, size_t(width) * size_t(height) * 4);
    for (const GIAlbedoRendererEntry& entry : entries)
    {
        const MeshRenderer* renderer = FindMeshRenderer(entry.renderer);
        if (renderer == nullptr || renderer->GetCachedMesh() == nullptr) continue;
        const ColorRGBA32 colour = AuthoredAlbedo(*renderer);
        const Vector4f& st = entry.scaleOffset;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const float u = (float(x) + 0.5f) / float(width), v = (float(y) + 0.5f) / float(height);
                if (u < st.z || u >= st.z + st.x || v < st.w || v >= st.w + st.y) continue;
                uint8_t* texel = output + (size_t(y) * size_t(width) + size_t(x)) * 4;
                texel[0] = colour.r;
                texel[1] = colour.g;
                texel[2] = colour.b;
                texel[3] = colour.a;
            }
    }
}
} // namespace

bool RenderGIAlbedo(int width, int height, const dynamic_array<GIAlbedoRendererEntry>& entries, uint8_t* output,
                    int downsampleSteps, int, int, int postProcess, const GIEcmImage*)
{
    int outWidth = 0, outHeight = 0;
    OutputSize(width, height, downsampleSteps, postProcess, outWidth, outHeight);
    if (output == nullptr || outWidth < 1 || outHeight < 1) return false;
    PaintLightmapRectangles(outWidth, outHeight, entries, output);
    return true;
}

bool RenderGIEmission(int width, int height, const dynamic_array<GIAlbedoRendererEntry>&, uint8_t* output,
                      int downsampleSteps, int, int, int postProcess, const GIEcmImage*)
{
    int outWidth = 0, outHeight = 0;
    OutputSize(width, height, downsampleSteps, postProcess, outWidth, outHeight);
    if (output == nullptr || outWidth < 1 || outHeight < 1) return false;
    std::memset(output, 0, size_t(outWidth) * size_t(outHeight) * 4);
    return true;
}

MeshRenderer* FindMeshRenderer(int32_t instanceID)
{
    Object* object = FindInstanceIDInMap(instanceID);
    return object != nullptr && object->GetClassID() == MeshRenderer::kClassID ? static_cast<MeshRenderer*>(object)
                                                                               : nullptr;
}
