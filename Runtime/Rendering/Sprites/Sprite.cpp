#include "Runtime/Rendering/Sprites/Sprite.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Rendering/SpriteOutline.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
const uint32_t kMaxExtrude = 32;
// Objects made by code, not loaded from a file.
const int kSpriteCreationAwakeMode = 4;

// x / y, or fallback when y is zero (a zero-sized texture or rectangle).
float SafeDivide(float x, float y, float fallback = 0.0f)
{
    return y != 0 ? x / y : fallback;
}
} // namespace

SpriteRenderData::SpriteRenderData() : textureRect(0, 0, 0, 0), m_Shared(new SharedSpriteRenderData()) {}

SpriteRenderData::~SpriteRenderData()
{
    if (m_Shared != nullptr) m_Shared->Release();
}

SharedSpriteRenderData* SpriteRenderData::GetSharedData()
{
    if (m_Shared == nullptr) m_Shared = new SharedSpriteRenderData();
    return m_Shared;
}

void SpriteRenderData::UnshareData()
{
    SharedSpriteRenderData* current = GetSharedData();
    if (current->GetRefCount() == 1) return;
    auto* copy = new SharedSpriteRenderData();
    copy->vertices = current->vertices;
    copy->indices = current->indices;
    current->Release();
    m_Shared = copy;
}

void SpriteRenderData::UpdateUVs(bool force, const Vector2f& pivot, const Rectf& rect)
{
    if (!uvStale && !force) return;
    Texture2D* tex = texture.Resolve();
    if (tex == nullptr) return;
    UnshareData();
    const float W = float(tex->GetGLWidth()), H = float(tex->GetGLHeight());
    const float R = textureRectOffset.x + (uvTransform.y - pivot.x * rect.width + textureRect.width);
    const float L = R - textureRect.width;
    const float T = textureRectOffset.y + (uvTransform.w - pivot.y * rect.height + textureRect.height);
    const float B = T - textureRect.height;
    const int rotation = GetPackingRotation();
    for (SpriteVertex& vertex : GetSharedData()->vertices)
    {
        const float uBase = SafeDivide(uvTransform.y + uvTransform.x * vertex.pos.x, W);
        const float vBase = SafeDivide(uvTransform.w + uvTransform.z * vertex.pos.y, H);
        const float uMirror = SafeDivide(L, W) + (SafeDivide(R, W) - uBase);
        const float vMirror = SafeDivide(B, H) + (SafeDivide(T, H) - vBase);
        switch (rotation)
        {
        case kSpriteRotationNone: vertex.uv = Vector2f(uBase, vBase); break;
        case kSpriteRotationFlipHorizontal: vertex.uv = Vector2f(uMirror, vBase); break;
        case kSpriteRotationFlipVertical: vertex.uv = Vector2f(uBase, vMirror); break;
        case kSpriteRotation180: vertex.uv = Vector2f(uMirror, vMirror); break;
        case kSpriteRotation90:
            vertex.uv = Vector2f(SafeDivide(uvTransform.y + uvTransform.x * vertex.pos.y, W),
                                 SafeDivide(uvTransform.w + uvTransform.z * vertex.pos.x, H));
            break;
        default: break;
        }
    }
    uvStale = false;
}

void SpriteRenderData::GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float ppu)
{
    const float a = rect.width / 2, b = rect.height / 2, c = offset.x, d = offset.y;
    UnshareData();
    uvTransform = Vector4f(ppu, a + rect.x + c, ppu, d + (b + rect.y));
    SharedSpriteRenderData& shared = *GetSharedData();
    shared.vertices.resize_initialized(4, SpriteVertex());
    shared.vertices[0].pos = Vector3f(SafeDivide(-a - c, ppu), SafeDivide(b - d, ppu), 0);
    shared.vertices[1].pos = Vector3f(SafeDivide(a - c, ppu), SafeDivide(b - d, ppu), 0);
    shared.vertices[2].pos = Vector3f(SafeDivide(-a - c, ppu), SafeDivide(-b - d, ppu), 0);
    shared.vertices[3].pos = Vector3f(SafeDivide(a - c, ppu), SafeDivide(-b - d, ppu), 0);
    for (SpriteVertex& vertex : shared.vertices)
        vertex.uv = Vector2f(0, 0);
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    shared.indices.assign(quad, quad + 6);
}

Rectf SpriteRenderData::GenerateTightMesh(const Rectf& rect, const Vector2f& offset, float ppu, uint32_t extrude)
{
    UnshareData();
    Texture2D* tex = texture.Resolve();
    if (tex == nullptr) return Rectf(0, 0, 0, 0);
    const int tw = tex->GetDataWidth(), th = tex->GetDataHeight();
    const double fx0 = std::floor(double(rect.x)), fy0 = std::floor(double(rect.y));
    const double fx1 = std::ceil(double(rect.x) + rect.width), fy1 = std::ceil(double(rect.y) + rect.height);
    if (!(fx0 >= 0 && fy0 >= 0 && fx1 <= double(tw) + 1 && fy1 <= double(th) + 1)) return Rectf(0, 0, 0, 0);
    const int x0 = int(fx0), y0 = int(fy0);
    const int x1 = std::min(int(fx1), tw), y1 = std::min(int(fy1), th);
    const int W = x1 - x0, H = y1 - y0;
    if (W <= 0 || H <= 0) return Rectf(0, 0, 0, 0);

    const float C = (float(W) * 0.5f + offset.x) - (rect.x - float(x0));
    const float B = (float(H) * 0.5f + offset.y) - (rect.y - float(y0));
    uvTransform = Vector4f(ppu, C + rect.x, ppu, B + rect.y);

    dynamic_array<ColorRGBA32> texturePixels(kMemTempAlloc);
    texturePixels.resize_uninitialized(size_t(tw) * size_t(th));
    if (!tex->GetPixels32(0, texturePixels.data(), int(texturePixels.size())))
    {
        ErrorStringWithInstanceID("Sprite outline generation failed - could not read texture pixel data. Did you "
                                  "forget to make the texture readable?",
                                  tex->GetInstanceID());
        return Rectf(0, 0, 0, 0);
    }
    dynamic_array<ColorRGBA32> rectPixels(kMemTempAlloc);
    rectPixels.resize_uninitialized(size_t(W) * size_t(H));
    for (int row = 0; row < H; ++row)
        std::copy_n(texturePixels.data() + size_t(y0 + row) * size_t(tw) + size_t(x0), size_t(W),
                    rectPixels.data() + size_t(row) * size_t(W));
    texturePixels.clear_dealloc();

    const int dilation = int(std::clamp<uint32_t>(extrude, 1, kMaxExtrude));
    SpriteOutlineBuilder builder;
    GenerateSpriteOutlines(builder, reinterpret_cast<const uint8_t*>(rectPixels.data()), W, H, -1.0f, 0, true,
                           dilation, 1.0f, 1);
    dynamic_array<Vector2f> points(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    if (TessellateOutlines(builder.paths, points, indices, true) && !indices.empty())
    {
        SharedSpriteRenderData& shared = *GetSharedData();
        shared.vertices.clear();
        shared.indices.clear();
        // Reversed: every triangle's winding flips to face the camera the sprite faces.
        for (size_t i = indices.size(); i-- > 0;)
            shared.indices.push_back(indices[i]);
        for (const Vector2f& p : points)
        {
            SpriteVertex vertex;
            vertex.pos = Vector3f(SafeDivide(p.x - C, ppu), SafeDivide(p.y - B, ppu), 0);
            shared.vertices.push_back(vertex);
        }
    }
    float bx, by, bw, bh;
    if (OutlineSetBounds(builder.paths, bx, by, bw, bh)) return Rectf(bx, by, bw, bh);
    return Rectf(0, 0, float(W), float(H));
}

IMPLEMENT_OBJECT_SERIALIZE(Sprite)

void Sprite::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Sprite, NamedObject, &ProduceHelper<Sprite>, false);
}

void Sprite::InitializeClass()
{
    SetMarkAllSpriteUVsStaleCallback(&Sprite::MarkAllUVsStale);
}

void Sprite::CleanupClass()
{
    SetMarkAllSpriteUVsStaleCallback(nullptr);
}

Sprite::Sprite(MemoryLabel label) : NamedObject(label) {}

Sprite::~Sprite() = default;

void Sprite::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    const Rectf& area = m_RD.textureRect;
    // A zero-sized area has no fraction to speak of: the pivot sits at its centre.
    const float px = SafeDivide(m_Offset.x + (area.x + 0.5f * area.width) - area.x, area.width, 0.5f);
    const float py = SafeDivide(m_Offset.y + (area.y + 0.5f * area.height) - area.y, area.height, 0.5f);
    m_RD.UpdateUVs(false, Vector2f(px, py), m_Rect);
}

void Sprite::Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits,
                        uint32_t extrude, int meshType, const Vector4f& border)
{
    // A texture without pixel data in memory cannot be traced: it gets the quad.
    const bool tight = meshType == kSpriteMeshTypeTight && rect.width >= 32 && rect.height >= 32 &&
                       texture != nullptr && texture->GetTextureData() != nullptr;
    m_Rect = rect;
    m_Offset = Vector2f((rect.x + rect.width * pivot.x) - (rect.x + rect.width * 0.5f),
                        (rect.y + rect.height * pivot.y) - (rect.y + rect.height * 0.5f));
    m_PixelsToUnits = pixelsToUnits;
    m_Extrude = extrude;
    m_Border = border;
    m_IsPolygon = false;
    m_RD.texture = PPtr<Texture2D>(texture);
    if (!tight)
    {
        m_RD.GenerateQuadMesh(m_Rect, m_Offset, pixelsToUnits);
        m_RD.textureRect = m_Rect;
        m_RD.settingsRaw = (m_RD.settingsRaw & ~uint32_t(kSpriteSettingsTightMesh)) |
                           ((uint32_t(meshType) & 1u) ? uint32_t(kSpriteSettingsTightMesh) : 0u);
    }
    else
    {
        const Rectf r = m_RD.GenerateTightMesh(m_Rect, m_Offset, pixelsToUnits, extrude);
        m_RD.textureRect = Rectf(r.x + m_Rect.x, r.y + m_Rect.y, r.width, r.height);
        m_RD.settingsRaw |= kSpriteSettingsTightMesh;
    }
    m_RD.textureRectOffset = Vector2f(m_RD.textureRect.x - m_Rect.x, m_RD.textureRect.y - m_Rect.y);
    m_RD.uvStale = true;
}

AABB Sprite::GetBounds(bool flipX, bool flipY) const
{
    const float ppu = m_PixelsToUnits;
    const float w = SafeDivide(m_Rect.width, ppu), h = SafeDivide(m_Rect.height, ppu);
    const float ox = SafeDivide(m_Offset.x, ppu), oy = SafeDivide(m_Offset.y, ppu);
    float left = -w / 2 - ox, right = w / 2 - ox, bottom = -h / 2 - oy, top = h / 2 - oy;
    if (flipX)
    {
        const float l = -right, r = -left;
        left = l;
        right = r;
    }
    if (flipY)
    {
        const float b = -top, t = -bottom;
        bottom = b;
        top = t;
    }
    const Vector3f low(std::min(left, right), std::min(bottom, top), -0.1f);
    const Vector3f high(std::max(left, right), std::max(bottom, top), 0.1f);
    return AABB((low + high) * 0.5f, (high - low) * 0.5f);
}

Vector4f Sprite::GetPadding() const
{
    const Rectf& area = m_RD.textureRect;
    const Vector2f& offset = m_RD.textureRectOffset;
    return Vector4f(offset.x, offset.y, m_Rect.width - (offset.x + area.width), m_Rect.height - (offset.y + area.height));
}

Vector4f Sprite::GetOuterUVs() const
{
    Texture2D* tex = m_RD.texture.Resolve();
    if (tex == nullptr) return Vector4f(0, 0, 1, 1);
    const float W = float(tex->GetGLWidth()), H = float(tex->GetGLHeight());
    const Rectf& area = m_RD.textureRect;
    return Vector4f(SafeDivide(area.x, W), SafeDivide(area.y, H), SafeDivide(area.x + area.width, W),
                    SafeDivide(area.y + area.height, H));
}

Vector4f Sprite::GetInnerUVs() const
{
    Texture2D* tex = m_RD.texture.Resolve();
    if (tex == nullptr) return Vector4f(0, 0, 1, 1);
    const float W = float(tex->GetGLWidth()), H = float(tex->GetGLHeight());
    const Rectf& area = m_RD.textureRect;
    const Vector2f& offset = m_RD.textureRectOffset;
    const Vector4f padding = GetPadding();
    return Vector4f(SafeDivide(area.x + m_Border.x - offset.x, W), SafeDivide(area.y + m_Border.y - offset.y, H),
                    SafeDivide(area.x + area.width - (m_Border.z - padding.z), W),
                    SafeDivide(area.y + area.height - (m_Border.w - padding.w), H));
}

Vector2f Sprite::GetMinSize() const
{
    return Vector2f(m_Border.x + m_Border.z, m_Border.y + m_Border.w);
}

void Sprite::MarkAllUVsStale()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    Object::CollectObjectsOfClass(kClassID, sprites, 0);
    for (Object* object : sprites)
        if (auto* sprite = dynamic_cast<Sprite*>(object)) sprite->m_RD.uvStale = true;
}

Sprite* CreateSpriteFromTexture(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsPerUnit,
                                uint32_t extrude, int meshType, const Vector4f& border, std::string* outError)
{
    if (texture == nullptr) return nullptr;
    const int tw = texture->GetDataWidth(), th = texture->GetDataHeight();
    if (rect.x + rect.width > float(tw) || rect.y + rect.height > float(th))
    {
        if (outError != nullptr)
            *outError = FormatString("Could not create sprite (%f, %f, %f, %f) from a %dx%d texture.", rect.x, rect.y,
                                     rect.width, rect.height, tw, th);
        return nullptr;
    }
    auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (sprite == nullptr) return nullptr;
    sprite->Reset();
    sprite->AwakeAfterLoad(kSpriteCreationAwakeMode);
    sprite->Initialize(texture, rect, pivot, pixelsPerUnit, extrude, meshType, border);
    sprite->AwakeAfterLoad(kSpriteCreationAwakeMode);
    return sprite;
}
