#include "Managed/TovraEngine/Sprite.h"

namespace TovraEngine
{
namespace
{
template <class T> using SpriteValueCall = qorvax::InternalCall<void(Sprite*, T*)>;

template <class T> T ReadSpriteValue(SpriteValueCall<T>& call, Sprite* sprite)
{
    T value{};
    call(sprite, &value);
    return value;
}
} // namespace

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot)
{
    return Create(texture, rect, pivot, 100.0f, 0u, SpriteMeshType::Tight, Vector4{0.0f, 0.0f, 0.0f, 0.0f});
}

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude,
                       SpriteMeshType meshType, Vector4 border)
{
    static qorvax::InternalCall<Sprite*(Texture2D*, Rect*, Vector2*, float, uint32_t, SpriteMeshType, Vector4*)>
        s_Call("TovraEngine.Sprite::INTERNAL_CALL_Create(TovraEngine.Texture2D,TovraEngine.Rect&,TovraEngine."
               "Vector2&,System.Single,System.UInt32,TovraEngine.SpriteMeshType,TovraEngine.Vector4&)");
    return s_Call(texture, &rect, &pivot, pixelsPerUnit, extrude, meshType, &border);
}

Rect Sprite::get_rect()
{
    static SpriteValueCall<Rect> s_Call("TovraEngine.Sprite::INTERNAL_get_rect(TovraEngine.Rect&)");
    return ReadSpriteValue(s_Call, this);
}

Rect Sprite::get_textureRect()
{
    static SpriteValueCall<Rect> s_Call("TovraEngine.Sprite::INTERNAL_get_textureRect(TovraEngine.Rect&)");
    return ReadSpriteValue(s_Call, this);
}

Vector4 Sprite::get_border()
{
    static SpriteValueCall<Vector4> s_Call("TovraEngine.Sprite::INTERNAL_get_border(TovraEngine.Vector4&)");
    return ReadSpriteValue(s_Call, this);
}

float Sprite::get_pixelsPerUnit()
{
    static qorvax::InternalCall<float(Sprite*)> s_Call("TovraEngine.Sprite::get_pixelsPerUnit()");
    return s_Call(this);
}

Texture2D* Sprite::get_texture()
{
    static qorvax::InternalCall<Texture2D*(Sprite*)> s_Call("TovraEngine.Sprite::get_texture()");
    return s_Call(this);
}

Color SpriteRenderer::get_color()
{
    static qorvax::InternalCall<void(SpriteRenderer*, Color*)> s_Call(
        "TovraEngine.SpriteRenderer::INTERNAL_get_color(TovraEngine.Color&)");
    Color color{};
    s_Call(this, &color);
    return color;
}

void SpriteRenderer::set_color(Color value)
{
    static qorvax::InternalCall<void(SpriteRenderer*, Color*)> s_Call(
        "TovraEngine.SpriteRenderer::INTERNAL_set_color(TovraEngine.Color&)");
    s_Call(this, &value);
}

namespace Sprites
{
Vector4 DataUtility::GetInnerUV(Sprite* sprite)
{
    static SpriteValueCall<Vector4> s_Call(
        "TovraEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV(TovraEngine.Sprite,TovraEngine.Vector4&)");
    return ReadSpriteValue(s_Call, sprite);
}

Vector4 DataUtility::GetOuterUV(Sprite* sprite)
{
    static SpriteValueCall<Vector4> s_Call(
        "TovraEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV(TovraEngine.Sprite,TovraEngine.Vector4&)");
    return ReadSpriteValue(s_Call, sprite);
}

Vector4 DataUtility::GetPadding(Sprite* sprite)
{
    static SpriteValueCall<Vector4> s_Call(
        "TovraEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding(TovraEngine.Sprite,TovraEngine.Vector4&)");
    return ReadSpriteValue(s_Call, sprite);
}

Vector2 DataUtility::GetMinSize(Sprite* sprite)
{
    static SpriteValueCall<Vector2> s_Call(
        "TovraEngine.Sprites.DataUtility::Internal_GetMinSize(TovraEngine.Sprite,TovraEngine.Vector2&)");
    return ReadSpriteValue(s_Call, sprite);
}
} // namespace Sprites
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::Sprite);
QORVAX_DESCRIBE_CLASS(TovraEngine::SpriteRenderer);
QORVAX_DESCRIBE_CLASS(TovraEngine::Sprites::DataUtility);
