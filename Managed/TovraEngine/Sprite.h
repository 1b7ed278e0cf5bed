#pragma once
// Sprites as scripts make and read them (a rectangle of a texture, its border and derived UV data),
// and the sprite renderer's tint.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Texture.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
enum class SpriteMeshType : int32_t
{
    FullRect = 0,
    Tight = 1,
};
QORVAX_ENUM(SpriteMeshType, "TovraEngine.dll", "TovraEngine", "SpriteMeshType")
{
    c.Value("FullRect", SpriteMeshType::FullRect);
    c.Value("Tight", SpriteMeshType::Tight);
}

class Sprite : public Object
{
public:
    // 100 pixels per unit, no extrusion, a tight mesh and no border. A rectangle outside the
    // texture raises System.ArgumentException; a null texture gives null.
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot);
    // The border (left, bottom, right, top in pixels) is what nine-slicing keeps unscaled.
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude,
                          SpriteMeshType meshType, Vector4 border);

    Rect get_rect();
    // Raises TovraException for a sprite packed without rectangle packing.
    Rect get_textureRect();
    Vector4 get_border();
    float get_pixelsPerUnit();
    Texture2D* get_texture();

    QORVAX_CLASS(Sprite, Object, "TovraEngine.dll", "TovraEngine", "Sprite")
    {
        c.Sealed();
        c.Method("Create", static_cast<Sprite* (*)(Texture2D*, Rect, Vector2)>(&Sprite::Create));
        c.Method("Create", static_cast<Sprite* (*)(Texture2D*, Rect, Vector2, float, uint32_t, SpriteMeshType, Vector4)>(
                               &Sprite::Create));
        c.Property("rect", &Sprite::get_rect);
        c.Property("textureRect", &Sprite::get_textureRect);
        c.Property("border", &Sprite::get_border);
        c.Property("pixelsPerUnit", &Sprite::get_pixelsPerUnit);
        c.Property("texture", &Sprite::get_texture);
    }
};

class SpriteRenderer : public Renderer
{
public:
    Color get_color();
    void set_color(Color value);

    QORVAX_CLASS(SpriteRenderer, Renderer, "TovraEngine.dll", "TovraEngine", "SpriteRenderer")
    {
        c.Sealed();
        c.Property("color", &SpriteRenderer::get_color, &SpriteRenderer::set_color);
    }
};

namespace Sprites
{
class DataUtility : public qorvax::Object
{
public:
    static Vector4 GetInnerUV(Sprite* sprite);
    static Vector4 GetOuterUV(Sprite* sprite);
    // The transparent margins around the packed area: left, bottom, right, top in pixels.
    static Vector4 GetPadding(Sprite* sprite);
    // The border's widths summed: (left + right, bottom + top).
    static Vector2 GetMinSize(Sprite* sprite);

    QORVAX_CLASS(DataUtility, qorvax::Object, "TovraEngine.dll", "TovraEngine.Sprites", "DataUtility")
    {
        c.Sealed();
        c.Method("GetInnerUV", &DataUtility::GetInnerUV);
        c.Method("GetOuterUV", &DataUtility::GetOuterUV);
        c.Method("GetPadding", &DataUtility::GetPadding);
        c.Method("GetMinSize", &DataUtility::GetMinSize);
    }
};
} // namespace Sprites
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Sprite);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SpriteRenderer);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Sprites::DataUtility);
