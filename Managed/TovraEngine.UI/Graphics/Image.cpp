#include "Managed/TovraEngine.UI/Graphics/Image.h"

#include <cmath>
#include <string>

#include "Managed/TovraEngine.UI/Core/PropertySetHelper.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/RectTransformUtility.h"
#include "Managed/TovraEngine/TovraException.h"

namespace TovraEngine::UI
{
namespace
{
using Sprites::DataUtility;

bool Absent(TovraEngine::Object* object) { return TovraEngine::Object::op_Equality(object, nullptr); }

void AddSpriteQuad(VertexHelper* vh, Vector2 min, Vector2 max, Color32 colour, Vector2 uvMin, Vector2 uvMax)
{
    const int32_t start = vh->get_currentVertCount();
    vh->AddVert(Vector3{min.x, min.y, 0}, colour, Vector2{uvMin.x, uvMin.y});
    vh->AddVert(Vector3{min.x, max.y, 0}, colour, Vector2{uvMin.x, uvMax.y});
    vh->AddVert(Vector3{max.x, max.y, 0}, colour, Vector2{uvMax.x, uvMax.y});
    vh->AddVert(Vector3{max.x, min.y, 0}, colour, Vector2{uvMax.x, uvMin.y});
    vh->AddTriangle(start, start + 1, start + 2);
    vh->AddTriangle(start + 2, start + 3, start);
}

void AddSpriteQuad(VertexHelper* vh, const Vector3 (&positions)[4], Color32 colour, const Vector3 (&uvs)[4])
{
    const int32_t start = vh->get_currentVertCount();
    for (int32_t i = 0; i < 4; ++i) vh->AddVert(positions[i], colour, Vector2{uvs[i].x, uvs[i].y});
    vh->AddTriangle(start, start + 1, start + 2);
    vh->AddTriangle(start + 2, start + 3, start);
}

// Borders (left, bottom, right, top) that do not fit the rectangle on an axis shrink together.
Vector4 AdjustedBorders(Vector4 border, Rect rect)
{
    const Vector2 size = rect.get_size();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const float sum = border.get_Item(axis) + border.get_Item(axis + 2);
        const float available = size.get_Item(axis);
        if (sum == 0 || available >= sum) continue;
        const float scale = available / sum;
        border.set_Item(axis, border.get_Item(axis) * scale);
        border.set_Item(axis + 2, border.get_Item(axis + 2) * scale);
    }
    return border;
}

// Steps tiles of `step` from `start` while below `end`; the last one is clipped to `end` and its
// UV end moved proportionally from `uvMax` towards `uvMin`. A step that no longer advances the
// position (too small for the float) ends the run rather than looping forever.
template <class Emit> void ForEachTile(float start, float end, float step, float uvMin, float uvMax, Emit&& emit)
{
    float uv = uvMax;
    for (float from = start; from < end;)
    {
        float to = from + step;
        if (to <= from) return;
        if (to > end)
        {
            uv = uvMin + (uvMax - uvMin) * (end - from) / (to - from);
            to = end;
        }
        emit(from, to, uv);
        from = to;
    }
}

// Sets a quad (lower left, upper left, upper right, lower right) to a fraction of a rectangle.
void SetSubQuad(Vector3 (&quad)[4], Vector4 rect, float fx0, float fx1, float fy0, float fy1)
{
    const float left = Mathf::Lerp(rect.x, rect.z, fx0), right = Mathf::Lerp(rect.x, rect.z, fx1);
    const float bottom = Mathf::Lerp(rect.y, rect.w, fy0), top = Mathf::Lerp(rect.y, rect.w, fy1);
    quad[0] = Vector3{left, bottom, 0};
    quad[1] = Vector3{left, top, 0};
    quad[2] = Vector3{right, top, 0};
    quad[3] = Vector3{right, bottom, 0};
}

void RadialCutQuad(Vector3 (&a)[4], float cosine, float sine, bool invert, int32_t corner)
{
    const int32_t i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
    if ((corner & 1) == 1)
    {
        if (sine > cosine)
        {
            cosine /= sine;
            sine = 1;
            if (invert)
            {
                a[i1].x = Mathf::Lerp(a[i0].x, a[i2].x, cosine);
                a[i2].x = a[i1].x;
            }
        }
        else if (cosine > sine)
        {
            sine /= cosine;
            cosine = 1;
            if (!invert)
            {
                a[i2].y = Mathf::Lerp(a[i0].y, a[i2].y, sine);
                a[i3].y = a[i2].y;
            }
        }
        else
            cosine = sine = 1;
        if (!invert)
            a[i3].x = Mathf::Lerp(a[i0].x, a[i2].x, cosine);
        else
            a[i1].y = Mathf::Lerp(a[i0].y, a[i2].y, sine);
        return;
    }
    if (cosine > sine)
    {
        sine /= cosine;
        cosine = 1;
        if (!invert)
        {
            a[i1].y = Mathf::Lerp(a[i0].y, a[i2].y, sine);
            a[i2].y = a[i1].y;
        }
    }
    else if (sine > cosine)
    {
        cosine /= sine;
        sine = 1;
        if (invert)
        {
            a[i2].x = Mathf::Lerp(a[i0].x, a[i2].x, cosine);
            a[i3].x = a[i2].x;
        }
    }
    else
        cosine = sine = 1;
    if (invert)
        a[i3].y = Mathf::Lerp(a[i0].y, a[i2].y, sine);
    else
        a[i1].x = Mathf::Lerp(a[i0].x, a[i2].x, cosine);
}

constexpr char kUnreadableBefore[] = "Image hit test needs a readable texture: ";
constexpr char kUnreadableAfter[] = " (the hit is accepted)";
} // namespace

void Image::ctor()
{
    m_FillCenter = true;
    m_FillMethod = FillMethod::Radial360;
    m_FillAmount = 1;
    m_FillClockwise = true;
    m_EventAlphaThreshold = 1;
    MaskableGraphic::ctor();
    set_legacyMeshGeneration(false);
}

void Image::set_sprite(Sprite* value)
{
    if (PropertySetHelper::SetClass(m_Sprite, value)) MarkAllDirty();
}

Sprite* Image::get_overrideSprite() { return Absent(m_OverrideSprite) ? m_Sprite : m_OverrideSprite; }

void Image::set_overrideSprite(Sprite* value)
{
    if (PropertySetHelper::SetClass(m_OverrideSprite, value)) MarkAllDirty();
}

void Image::set_type(ImageType value)
{
    if (PropertySetHelper::SetStruct(m_Type, value)) MarkVerticesDirty();
}

void Image::set_preserveAspect(bool value)
{
    if (PropertySetHelper::SetStruct(m_PreserveAspect, value)) MarkVerticesDirty();
}

void Image::set_fillCenter(bool value)
{
    if (PropertySetHelper::SetStruct(m_FillCenter, value)) MarkVerticesDirty();
}

void Image::set_fillMethod(FillMethod value)
{
    if (!PropertySetHelper::SetStruct(m_FillMethod, value)) return;
    MarkVerticesDirty();
    m_FillOrigin = 0;
}

void Image::set_fillAmount(float value)
{
    if (PropertySetHelper::SetStruct(m_FillAmount, Mathf::Clamp01(value))) MarkVerticesDirty();
}

void Image::set_fillClockwise(bool value)
{
    if (PropertySetHelper::SetStruct(m_FillClockwise, value)) MarkVerticesDirty();
}

void Image::set_fillOrigin(int32_t value)
{
    if (PropertySetHelper::SetStruct(m_FillOrigin, value)) MarkVerticesDirty();
}

Texture* Image::get_mainTexture()
{
    Sprite* sprite = get_overrideSprite();
    if (!Absent(sprite)) return sprite->get_texture();
    Material* own = get_material();
    if (!Absent(own))
    {
        Texture* fromMaterial = own->get_mainTexture();
        if (!Absent(fromMaterial)) return fromMaterial;
    }
    return s_WhiteTexture;
}

bool Image::get_hasBorder()
{
    Sprite* sprite = get_overrideSprite();
    return !Absent(sprite) && Vector4::SqrMagnitude(sprite->get_border()) > 0;
}

float Image::get_pixelsPerUnit()
{
    const float spritePixels = Absent(m_Sprite) ? 100.0f : m_Sprite->get_pixelsPerUnit();
    Canvas* canvas = get_canvas();
    const float referencePixels = Absent(canvas) ? 100.0f : canvas->get_referencePixelsPerUnit();
    return spritePixels / referencePixels;
}

void Image::SnapToNativeSize()
{
    Sprite* sprite = get_overrideSprite();
    if (Absent(sprite)) return;
    const Rect spriteRect = sprite->get_rect();
    const float ppu = get_pixelsPerUnit();
    RectTransform* rect = get_rectTransform();
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{spriteRect.get_width() / ppu, spriteRect.get_height() / ppu});
    MarkAllDirty();
}

float Image::PreferredSize(int32_t axis)
{
    Sprite* sprite = get_overrideSprite();
    if (Absent(sprite)) return 0;
    if (m_Type == ImageType::Sliced || m_Type == ImageType::Tiled)
        return DataUtility::GetMinSize(sprite).get_Item(axis) / get_pixelsPerUnit();
    return sprite->get_rect().get_size().get_Item(axis) / get_pixelsPerUnit();
}

void Image::OnAfterDeserialize()
{
    const bool linear = m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical;
    if (m_FillOrigin < 0 || m_FillOrigin > (linear ? 1 : 3)) m_FillOrigin = 0;
    m_FillAmount = Mathf::Clamp01(m_FillAmount);
}

void Image::OnPopulateMesh(VertexHelper* vh)
{
    if (Absent(get_overrideSprite()))
    {
        MaskableGraphic::OnPopulateMesh(vh);
        return;
    }
    switch (m_Type)
    {
    case ImageType::Simple: GenerateSimpleSprite(vh, m_PreserveAspect); break;
    case ImageType::Sliced: GenerateSlicedSprite(vh); break;
    case ImageType::Tiled: GenerateTiledSprite(vh); break;
    case ImageType::Filled: GenerateFilledSprite(vh, m_PreserveAspect); break;
    }
}

Vector4 Image::DrawingDimensions(bool preserveAspect)
{
    Sprite* sprite = get_overrideSprite();
    const bool hasSprite = !Absent(sprite);
    const Vector4 padding = hasSprite ? DataUtility::GetPadding(sprite) : Vector4::get_zero();
    const Vector2 size = hasSprite ? sprite->get_rect().get_size() : Vector2::get_zero();
    const float sw = Mathf::Round(size.x), sh = Mathf::Round(size.y);
    Rect r = PixelAdjustedRect();

    // A sprite that rounds to no size has no padding to speak of: its fractions stay finite.
    const float fx0 = sw != 0 ? padding.x / sw : 0, fx1 = sw != 0 ? (sw - padding.z) / sw : 1;
    const float fy0 = sh != 0 ? padding.y / sh : 0, fy1 = sh != 0 ? (sh - padding.w) / sh : 1;

    if (preserveAspect && Vector2::SqrMagnitude(size) > 0)
    {
        const float spriteRatio = size.x / size.y;
        const float rectRatio = r.get_width() / r.get_height();
        const Vector2 pivot = get_rectTransform()->get_pivot();
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.get_height();
            r.set_height(r.get_width() / spriteRatio);
            r.set_y(r.get_y() + (oldHeight - r.get_height()) * pivot.y);
        }
        else
        {
            const float oldWidth = r.get_width();
            r.set_width(r.get_height() * spriteRatio);
            r.set_x(r.get_x() + (oldWidth - r.get_width()) * pivot.x);
        }
    }
    return Vector4{r.get_x() + r.get_width() * fx0, r.get_y() + r.get_height() * fy0,
                   r.get_x() + r.get_width() * fx1, r.get_y() + r.get_height() * fy1};
}

void Image::GenerateSimpleSprite(VertexHelper* vh, bool preserveAspect)
{
    Sprite* sprite = get_overrideSprite();
    const Vector4 v = DrawingDimensions(preserveAspect);
    const Vector4 uv = Absent(sprite) ? Vector4::get_zero() : DataUtility::GetOuterUV(sprite);
    vh->Clear();
    AddSpriteQuad(vh, Vector2{v.x, v.y}, Vector2{v.z, v.w}, Color32::FromColor(get_color()), Vector2{uv.x, uv.y},
                  Vector2{uv.z, uv.w});
}

void Image::GenerateSlicedSprite(VertexHelper* vh)
{
    if (!get_hasBorder())
    {
        GenerateSimpleSprite(vh, false);
        return;
    }
    Sprite* sprite = get_overrideSprite();
    const Vector4 outer = DataUtility::GetOuterUV(sprite), inner = DataUtility::GetInnerUV(sprite);
    const float ppu = get_pixelsPerUnit();
    const Rect r = PixelAdjustedRect();
    const Vector4 b = AdjustedBorders(Vector4::op_Division(sprite->get_border(), ppu), r);
    const Vector4 p = Vector4::op_Division(DataUtility::GetPadding(sprite), ppu);

    const float xs[4] = {r.get_x() + p.x, r.get_x() + b.x, r.get_x() + r.get_width() - b.z,
                         r.get_x() + r.get_width() - p.z};
    const float ys[4] = {r.get_y() + p.y, r.get_y() + b.y, r.get_y() + r.get_height() - b.w,
                         r.get_y() + r.get_height() - p.w};
    const float us[4] = {outer.x, inner.x, inner.z, outer.z};
    const float vs[4] = {outer.y, inner.y, inner.w, outer.w};
    const Color32 colour = Color32::FromColor(get_color());
    vh->Clear();
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
        {
            if (!m_FillCenter && i == 1 && j == 1) continue;
            AddSpriteQuad(vh, Vector2{xs[i], ys[j]}, Vector2{xs[i + 1], ys[j + 1]}, colour, Vector2{us[i], vs[j]},
                          Vector2{us[i + 1], vs[j + 1]});
        }
}

void Image::GenerateTiledSprite(VertexHelper* vh)
{
    Sprite* sprite = get_overrideSprite();
    const bool hasSprite = !Absent(sprite);
    const Vector4 outer = hasSprite ? DataUtility::GetOuterUV(sprite) : Vector4::get_zero();
    const Vector4 inner = hasSprite ? DataUtility::GetInnerUV(sprite) : Vector4::get_zero();
    const Vector4 border = hasSprite ? sprite->get_border() : Vector4::get_zero();
    const Vector2 spriteSize = hasSprite ? sprite->get_rect().get_size() : Vector2{100, 100};
    const float ppu = get_pixelsPerUnit();
    const Rect r = PixelAdjustedRect();
    float tileWidth = (spriteSize.x - border.x - border.z) / ppu;
    float tileHeight = (spriteSize.y - border.y - border.w) / ppu;
    const Vector4 b = AdjustedBorders(Vector4::op_Division(border, ppu), r);

    const Vector2 uvMin{inner.x, inner.y}, uvMax{inner.z, inner.w};
    const float xMin = b.x, xMax = r.get_width() - b.z, yMin = b.y, yMax = r.get_height() - b.w;
    // A border wider than the sprite would give a negative tile: it spans like an empty one.
    if (!(tileWidth > 0)) tileWidth = xMax - xMin;
    if (!(tileHeight > 0)) tileHeight = yMax - yMin;

    const Color32 colour = Color32::FromColor(get_color());
    const float ox = r.get_x(), oy = r.get_y();
    auto quad = [&](float x1, float y1, float x2, float y2, Vector2 uv1, Vector2 uv2) {
        AddSpriteQuad(vh, Vector2{x1 + ox, y1 + oy}, Vector2{x2 + ox, y2 + oy}, colour, uv1, uv2);
    };
    vh->Clear();
    if (m_FillCenter)
        ForEachTile(yMin, yMax, tileHeight, uvMin.y, uvMax.y, [&](float y1, float y2, float v) {
            ForEachTile(xMin, xMax, tileWidth, uvMin.x, uvMax.x,
                        [&](float x1, float x2, float u) { quad(x1, y1, x2, y2, uvMin, Vector2{u, v}); });
        });
    if (!get_hasBorder()) return;
    ForEachTile(yMin, yMax, tileHeight, uvMin.y, uvMax.y, [&](float y1, float y2, float v) {
        quad(0, y1, xMin, y2, Vector2{outer.x, uvMin.y}, Vector2{uvMin.x, v});
        quad(xMax, y1, r.get_width(), y2, Vector2{uvMax.x, uvMin.y}, Vector2{outer.z, v});
    });
    ForEachTile(xMin, xMax, tileWidth, uvMin.x, uvMax.x, [&](float x1, float x2, float u) {
        quad(x1, 0, x2, yMin, Vector2{uvMin.x, outer.y}, Vector2{u, uvMin.y});
        quad(x1, yMax, x2, r.get_height(), Vector2{uvMin.x, uvMax.y}, Vector2{u, outer.w});
    });
    quad(0, 0, xMin, yMin, Vector2{outer.x, outer.y}, Vector2{uvMin.x, uvMin.y});
    quad(xMax, 0, r.get_width(), yMin, Vector2{uvMax.x, outer.y}, Vector2{outer.z, uvMin.y});
    quad(0, yMax, xMin, r.get_height(), Vector2{outer.x, uvMax.y}, Vector2{uvMin.x, outer.w});
    quad(xMax, yMax, r.get_width(), r.get_height(), Vector2{uvMax.x, uvMax.y}, Vector2{outer.z, outer.w});
}

void Image::GenerateFilledSprite(VertexHelper* vh, bool preserveAspect)
{
    vh->Clear();
    if (m_FillAmount < 0.001f) return;
    Sprite* sprite = get_overrideSprite();
    Vector4 v = DrawingDimensions(preserveAspect);
    Vector4 t = Absent(sprite) ? Vector4::get_zero() : DataUtility::GetOuterUV(sprite);
    const float amount = m_FillAmount;

    if (m_FillMethod == FillMethod::Horizontal)
    {
        const float f = (t.z - t.x) * amount;
        if (m_FillOrigin == 1)
        {
            v.x = v.z - (v.z - v.x) * amount;
            t.x = t.z - f;
        }
        else
        {
            v.z = v.x + (v.z - v.x) * amount;
            t.z = t.x + f;
        }
    }
    else if (m_FillMethod == FillMethod::Vertical)
    {
        const float f = (t.w - t.y) * amount;
        if (m_FillOrigin == 1)
        {
            v.y = v.w - (v.w - v.y) * amount;
            t.y = t.w - f;
        }
        else
        {
            v.w = v.y + (v.w - v.y) * amount;
            t.w = t.y + f;
        }
    }

    Vector3 positions[4], uvs[4];
    SetSubQuad(positions, v, 0, 1, 0, 1);
    SetSubQuad(uvs, t, 0, 1, 0, 1);
    const Color32 colour = Color32::FromColor(get_color());
    if (amount >= 1 || m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical)
    {
        AddSpriteQuad(vh, positions, colour, uvs);
        return;
    }
    if (m_FillMethod == FillMethod::Radial90)
    {
        if (RadialCut(positions, uvs, amount, m_FillClockwise, m_FillOrigin)) AddSpriteQuad(vh, positions, colour, uvs);
        return;
    }
    if (m_FillMethod == FillMethod::Radial180)
    {
        for (int32_t side = 0; side < 2; ++side)
        {
            const int32_t even = m_FillOrigin > 1 ? 1 : 0;
            float fx0 = 0, fx1 = 1, fy0 = 0, fy1 = 1;
            if (m_FillOrigin == 0 || m_FillOrigin == 2)
            {
                fx0 = side == even ? 0.0f : 0.5f;
                fx1 = side == even ? 0.5f : 1.0f;
            }
            else
            {
                fy0 = side == even ? 0.5f : 0.0f;
                fy1 = side == even ? 1.0f : 0.5f;
            }
            SetSubQuad(positions, v, fx0, fx1, fy0, fy1);
            SetSubQuad(uvs, t, fx0, fx1, fy0, fy1);
            const float value = Mathf::Clamp01(m_FillClockwise ? amount * 2 - float(side) : amount * 2 - float(1 - side));
            if (RadialCut(positions, uvs, value, m_FillClockwise, (side + m_FillOrigin + 3) % 4))
                AddSpriteQuad(vh, positions, colour, uvs);
        }
        return;
    }
    if (m_FillMethod == FillMethod::Radial360)
    {
        for (int32_t corner = 0; corner < 4; ++corner)
        {
            const float fx0 = corner < 2 ? 0.0f : 0.5f, fx1 = corner < 2 ? 0.5f : 1.0f;
            const float fy0 = corner == 0 || corner == 3 ? 0.0f : 0.5f, fy1 = corner == 0 || corner == 3 ? 0.5f : 1.0f;
            SetSubQuad(positions, v, fx0, fx1, fy0, fy1);
            SetSubQuad(uvs, t, fx0, fx1, fy0, fy1);
            const int32_t m = (m_FillOrigin + corner) % 4;
            const float value = Mathf::Clamp01(m_FillClockwise ? amount * 4 - float(m) : amount * 4 - float(3 - m));
            if (RadialCut(positions, uvs, value, m_FillClockwise, (corner + 2) % 4))
                AddSpriteQuad(vh, positions, colour, uvs);
        }
    }
}

bool Image::RadialCut(Vector3 (&positions)[4], Vector3 (&uvs)[4], float fill, bool invert, int32_t corner)
{
    if (fill < 0.001f) return false;
    if ((corner & 1) == 1) invert = !invert;
    if (!invert && fill > 0.999f) return true;
    float angle = Mathf::Clamp01(fill);
    if (invert) angle = 1 - angle;
    angle *= 1.5707964f;
    const float cosine = std::cos(angle), sine = std::sin(angle);
    RadialCutQuad(positions, cosine, sine, invert, corner);
    RadialCutQuad(uvs, cosine, sine, invert, corner);
    return true;
}

Vector2 Image::MapCoordinate(Vector2 local, Rect rect)
{
    // The stored sprite decides, as the texture is read through it; an image with only an
    // override has no other.
    Sprite* sprite = Absent(m_Sprite) ? get_overrideSprite() : m_Sprite;
    const Rect spriteRect = sprite->get_rect();
    if (m_Type == ImageType::Simple || m_Type == ImageType::Filled)
        return Vector2{local.x * spriteRect.get_width() / rect.get_width(),
                       local.y * spriteRect.get_height() / rect.get_height()};
    const Vector4 border = sprite->get_border();
    const Vector4 adjusted = AdjustedBorders(Vector4::op_Division(border, get_pixelsPerUnit()), rect);
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const float at = local.get_Item(axis), size = rect.get_size().get_Item(axis);
        const float spriteSize = spriteRect.get_size().get_Item(axis);
        const float low = adjusted.get_Item(axis), high = adjusted.get_Item(axis + 2);
        const float borderLow = border.get_Item(axis), borderHigh = border.get_Item(axis + 2);
        if (at <= low) continue;
        if (size - at <= high)
            local.set_Item(axis, at - (size - spriteSize));
        else if (m_Type == ImageType::Sliced)
            local.set_Item(axis, Mathf::Lerp(borderLow, spriteSize - borderHigh, Mathf::InverseLerp(low, size - high, at)));
        else
            local.set_Item(axis, Mathf::Repeat(at - low, spriteSize - borderLow - borderHigh) + borderLow);
    }
    return local;
}

bool Image::IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera)
{
    Sprite* sprite = get_overrideSprite();
    if (m_EventAlphaThreshold >= 1 || Absent(sprite)) return true;
    RectTransform* rectTransform = get_rectTransform();
    Vector2 local{};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform, screenPoint, eventCamera, local);
    const Rect r = PixelAdjustedRect();
    const Vector2 pivot = rectTransform->get_pivot();
    local.x += pivot.x * r.get_width();
    local.y += pivot.y * r.get_height();
    local = MapCoordinate(local, r);
    try
    {
        const Rect t = sprite->get_textureRect();
        Texture2D* texture = sprite->get_texture();
        const float u = Mathf::Lerp(t.get_x(), t.get_xMax(), local.x / t.get_width()) / float(texture->get_width());
        const float v = Mathf::Lerp(t.get_y(), t.get_yMax(), local.y / t.get_height()) / float(texture->get_height());
        return texture->GetPixelBilinear(u, v).a >= m_EventAlphaThreshold;
    }
    catch (const qorvax::ManagedException& e)
    {
        if (dynamic_cast<TovraException*>(e.Get()) == nullptr) throw;
        Debug::LogError(qorvax::StringNew(std::string(kUnreadableBefore) + e.Get()->GetMessage() + kUnreadableAfter), this);
        return true;
    }
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::Image);
