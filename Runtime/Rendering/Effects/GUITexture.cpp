#include "Runtime/Rendering/Effects/GUITexture.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/DeviceMatrices.h"
#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/ShaderChannel.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Effects/HiddenShaders.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// By instance identifier: the engine's shut-down deletes every object, this material too, before
// the classes clean up.
int s_GUIMaterial = 0;

struct GUIVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUIVertex) == 24, "GUI vertices are 24 bytes");

const uint32_t kGUIChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// Nine quads over a 4 x 4 vertex grid, two triangles each.
const uint16_t kNineSliceIndices[54] = {0, 4, 1, 1,  4, 5,  1, 5,  2,  2, 5,  6,  2,  6,  3,  3,  6,  7,
                                        4, 8, 5, 5,  8, 9,  5, 9,  6,  6, 9,  10, 6,  10, 7,  7,  10, 11,
                                        8, 12, 9, 9, 12, 13, 9, 13, 10, 10, 13, 14, 10, 14, 11, 11, 14, 15};

bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

int ShiftedSize(int size, int shift)
{
    return shift >= 31 ? 0 : size >> shift;
}

int TextureLimitOf(const Texture& texture)
{
    return texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
}

int Round(float v)
{
    return int(std::floor(v + 0.5f));
}

// Writes the grid of columns xs/us by rows ys/vs into the chunk, then releases it.
bool WriteGrid(DynamicVBOChunkHandle& chunk, const float xs[4], const float us[4], const float ys[4],
               const float vs[4], ColorRGBA32 color)
{
    GUIVertex* out = static_cast<GUIVertex*>(chunk.vertexPtr);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            *out++ = {Vector3f(xs[column], ys[row], 0.0f), color, us[column], vs[row]};
    std::memcpy(chunk.indexPtr, kNineSliceIndices, sizeof(kNineSliceIndices));
    return true;
}

VertexDeclaration* GUIDeclaration()
{
    return GetMeshVertexFormatManager().GetFormatForChannels(kGUIChannels)->GetVertexDeclaration(kGUIChannels);
}

void SetMainTexture(Material& material, Texture* texture)
{
    static const ShaderPropertyID mainTex = ShaderPropertyID::GetID("_MainTex");
    material.SetTexture(mainTex, texture);
    const Vector2f scale = GUITextureScale(*texture, texture->GetDataWidth(), texture->GetDataHeight());
    material.SetTextureScaleOffset(mainTex, scale, Vector2f(0.0f, 0.0f));
}
} // namespace

Vector2f GUITextureScale(const Texture& texture, int w, int h)
{
    if (texture.GetDimension() != 2 || (IsPowerOfTwo(w) && IsPowerOfTwo(h)) || texture.SupportsNonPowerOfTwoSize() ||
        texture.GetLightmapFormat() == 6)
        return Vector2f(1.0f, 1.0f);
    const int shift = TextureLimitOf(texture);
    const int dw = ShiftedSize(w, shift), dh = ShiftedSize(h, shift);
    const int gw = ShiftedSize(texture.GetGLWidth(), shift), gh = ShiftedSize(texture.GetGLHeight(), shift);
    auto factor = [](int data, int device) {
        if (device < 1)
            return 1.0f;
        const float f = float(data) / float(device);
        return std::fabs(f - 1.0f) < 0.000001f ? 1.0f : f;
    };
    return Vector2f(factor(dw, gw), factor(dh, gh));
}

Material* GetGUITextureMaterial()
{
    if (Material* kept = PPtr<Material>(s_GUIMaterial).Resolve()) return kept;
    // Where no built-in resources file is read, the shader may still be found by its name.
    Shader* shader = FindBuiltinResourceShader("Internal-GUITexture.shader");
    Material* material = CreateHiddenMaterial(shader != nullptr ? shader : FindHiddenShader("Hidden/Internal-GUITexture"));
    s_GUIMaterial = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

void GUITexture::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(GUITexture, GUIElement, &ProduceHelper<GUITexture>, false);
}

void GUITexture::CleanupClass()
{
    if (Material* material = PPtr<Material>(s_GUIMaterial).Resolve())
        Object::DeleteObjectNow(material);
    s_GUIMaterial = 0;
}

GUITexture::GUITexture(MemoryLabel label) : GUIElement(label)
{
    m_CachedTextureLimit = Texture::GetMasterTextureLimit();
}

void GUITexture::CleanupBeforeDestroy()
{
    if (m_Sheet != nullptr)
        Object::DeleteObjectNow(m_Sheet);
    m_Sheet = nullptr;
    Super::CleanupBeforeDestroy();
}

void GUITexture::Reset()
{
    GUIElement::Reset();
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    m_PixelInset = Rectf(0, 0, 0, 0);
}

void GUITexture::AwakeAfterLoad(int mode)
{
    GUIElement::AwakeAfterLoad(mode);
    BuildSheet();
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture.Resolve();
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = PPtr<Texture>(texture);
    if (texture != nullptr)
    {
        m_CachedWidth = texture->GetDataWidth();
        m_CachedHeight = texture->GetDataHeight();
        m_CachedTextureLimit = TextureLimitOf(*texture);
    }
    BuildSheet();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    BuildSheet();
}

void GUITexture::BuildSheet()
{
    Material* gui = GetGUITextureMaterial();
    Texture* texture = m_Texture.Resolve();
    if (gui == nullptr || texture == nullptr)
        return;
    if (m_Sheet != nullptr)
        Object::DeleteObjectNow(m_Sheet);
    m_Sheet = Material::CreateMaterial(gui->GetShader(), 61);
    static const ShaderPropertyID mainTex = ShaderPropertyID::GetID("_MainTex");
    m_Sheet->SetTexture(mainTex, texture);
    if (m_Sheet->HasProperty(mainTex))
        m_Sheet->SetTextureScaleOffset(mainTex, GUITextureScale(*texture, m_CachedWidth, m_CachedHeight),
                                       Vector2f(0.0f, 0.0f));
}

Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    const float cw = cameraRect.width, ch = cameraRect.height;
    Vector3f p(0, 0, 0), s(1, 1, 1);
    if (GameObject* gameObject = GetGameObjectPtr())
        if (const Transform* transform = static_cast<const Transform*>(gameObject->QueryTransform()))
        {
            p = transform->GetPosition();
            s = transform->GetWorldScaleDiagonal();
        }
    Rectf r;
    r.x = m_PixelInset.x + (p.x - s.x / 2) * cw;
    r.width = (p.x + s.x / 2) * cw + m_PixelInset.x + m_PixelInset.width - r.x;
    r.y = m_PixelInset.y + (p.y - s.y / 2) * ch;
    r.height = (p.y + s.y / 2) * ch + m_PixelInset.y + m_PixelInset.height - r.y;
    return r;
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect)
{
    Texture* texture = m_Texture.Resolve();
    if (texture == nullptr || !HasGfxDevice())
        return;
    const int limit = TextureLimitOf(*texture);
    if (texture->GetDataWidth() != m_CachedWidth || texture->GetDataHeight() != m_CachedHeight ||
        (texture->HasMipMap() && limit != m_CachedTextureLimit))
    {
        m_CachedWidth = texture->GetDataWidth();
        m_CachedHeight = texture->GetDataHeight();
        m_CachedTextureLimit = limit;
        BuildSheet();
    }
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f world = device.GetWorldMatrix(), view = device.GetViewMatrix(),
                     projection = device.GetProjectionMatrix();
    LoadPixelMatrix(Rectf(0, 0, cameraRect.width, cameraRect.height), device, true, false);
    DrawNineSlice(GetScreenRect(cameraRect));
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

void GUITexture::DrawNineSlice(const Rectf& rect)
{
    Texture* texture = m_Texture.Resolve();
    PassRenderContext* context = GetPassRenderContext();
    if (texture == nullptr || m_Sheet == nullptr || context == nullptr || !HasGfxDevice())
        return;
    const float x0 = float(Round(rect.x)), x1 = float(Round(rect.x + rect.width));
    const float y0 = float(Round(rect.y)), y1 = float(Round(rect.y + rect.height));
    const float W = float(texture->GetDataWidth()), H = float(texture->GetDataHeight());
    const float left = float(m_LeftBorder), right = float(m_RightBorder), top = float(m_TopBorder),
                bottom = float(m_BottomBorder);
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(GUIVertex), 16, 54, kPrimitiveTriangles, chunk))
        return;
    const float xs[4] = {x0, x0 + left, x1 - right, x1};
    const float us[4] = {0.0f, left / W, 1.0f - right / W, 1.0f};
    const float ys[4] = {y0, y0 + bottom, y1 - top, y1};
    const float vs[4] = {0.0f, bottom / H, 1.0f - top / H, 1.0f};
    WriteGrid(chunk, xs, us, ys, vs, ColorRGBA32(m_Color));
    vbo.ReleaseChunk(chunk, 16, 54);
    Shader* shader = m_Sheet->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    for (int pass = 0; pass < m_Sheet->GetPassCount(); ++pass)
        if (const ChannelAssigns* channels = m_Sheet->SetPass(pass, *context, subShader))
            vbo.DrawChunk(chunk, channels->sourceMask, kGUIChannels, GUIDeclaration());
}

void DrawGUITexture(const Rectf& rect, Texture* texture, const Rectf& source, int left, int right, int top,
                    int bottom, ColorRGBA32 color, Material* material)
{
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    // The GUI texture material only when no other is given: it is made on first use.
    if (material == nullptr)
        material = GetGUITextureMaterial();
    PassRenderContext* context = GetPassRenderContext();
    if (material == nullptr || context == nullptr || !HasGfxDevice())
        return;
    const float x0 = float(Round(rect.x)), x1 = float(Round(rect.x + rect.width));
    const float y0 = float(Round(rect.y)), y1 = float(Round(rect.y + rect.height));
    const float uMin = source.x, uMax = source.x + source.width;
    const float vMin = source.y, vMax = source.y + source.height;
    const float W = float(texture->GetDataWidth()), H = float(texture->GetDataHeight());
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    const bool quad = left == 0 && right == 0 && top == 0 && bottom == 0;
    if (quad)
    {
        if (!vbo.GetChunk(sizeof(GUIVertex), 4, 6, kPrimitiveTriangles, chunk))
            return;
        GUIVertex* out = static_cast<GUIVertex*>(chunk.vertexPtr);
        out[0] = {Vector3f(x0, y1, 0), color, uMin, vMin};
        out[1] = {Vector3f(x1, y1, 0), color, uMax, vMin};
        out[2] = {Vector3f(x0, y0, 0), color, uMin, vMax};
        out[3] = {Vector3f(x1, y0, 0), color, uMax, vMax};
        const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
        std::memcpy(chunk.indexPtr, indices, sizeof(indices));
        vbo.ReleaseChunk(chunk, 4, 6);
    }
    else
    {
        if (!vbo.GetChunk(sizeof(GUIVertex), 16, 54, kPrimitiveTriangles, chunk))
            return;
        const float xs[4] = {x0, x0 + float(left), x1 - float(right), x1};
        const float us[4] = {uMin, uMin + float(left) / W, uMax - float(right) / W, uMax};
        const float ys[4] = {y1, y1 - float(bottom), y0 + float(top), y0};
        const float vs[4] = {vMin, vMin + float(bottom) / H, vMax - float(top) / H, vMax};
        WriteGrid(chunk, xs, us, ys, vs, color);
        vbo.ReleaseChunk(chunk, 16, 54);
    }
    SetMainTexture(*material, texture);
    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (const ChannelAssigns* channels = material->SetPass(pass, *context, subShader))
            vbo.DrawChunk(chunk, channels->sourceMask, kGUIChannels, GUIDeclaration());
}

void DrawGUITexture(const Rectf& rect, Texture* texture, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(rect, texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, color, material);
}

void DrawGUITexture(const Rectf& rect, Texture* texture, int left, int right, int top, int bottom,
                    ColorRGBA32 color, Material* material)
{
    DrawGUITexture(rect, texture, Rectf(0, 0, 1, 1), left, right, top, bottom, color, material);
}
