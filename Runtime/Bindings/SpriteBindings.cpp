// Internal calls of TovraEngine.Sprite, SpriteRenderer and Sprites.DataUtility: sprite creation from a
// texture (its rectangle checked against the texture), the sprite's rectangles and derived UV data,
// and the sprite renderer's tint.
#include <cstdio>
#include <string>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"
#include "Runtime/Textures/Texture2D.h"

// internal call: TovraEngine.Sprite::INTERNAL_CALL_Create
ScriptingObjectPtr Sprite_CUSTOM_INTERNAL_CALL_Create(ScriptingObjectPtr texture, const Rectf* rect, const Vector2f* pivot, float pixelsPerUnit, uint32_t extrude, int meshType, const Vector4f* border)
{
    Texture2D* source = dynamic_cast<Texture2D*>(ScriptingObjectGetCachedPtr(texture));
    if (source == nullptr) return nullptr;
    // The refusal text is copied out first: raising does not return to release it.
    char message[kScriptingExceptionMessageSize] = {};
    Sprite* sprite = nullptr;
    {
        std::string error;
        sprite = CreateSpriteFromTexture(source, *rect, *pivot, pixelsPerUnit, extrude, meshType, *border, &error);
        std::snprintf(message, sizeof(message), "%s", error.c_str());
    }
    if (message[0] != '\0') RaiseArgumentException("%s", message);
    return sprite != nullptr ? GetOrCreateScriptingWrapper(sprite) : nullptr;
}

// internal call: TovraEngine.Sprite::INTERNAL_get_rect
void Sprite_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* value)
{
    *value = ScriptingObjectToNativeOrRaise<Sprite>(self)->GetRect();
}

// internal call: TovraEngine.Sprite::get_pixelsPerUnit
float Sprite_Get_Custom_PropPixelsPerUnit(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Sprite>(self)->GetPixelsToUnits();
}

// internal call: TovraEngine.Sprite::get_texture
ScriptingObjectPtr Sprite_Get_Custom_PropTexture(ScriptingObjectPtr self)
{
    Texture2D* texture = ScriptingObjectToNativeOrRaise<Sprite>(self)->GetRenderData().texture.Resolve();
    return texture != nullptr ? GetOrCreateScriptingWrapper(texture) : nullptr;
}

// internal call: TovraEngine.Sprite::INTERNAL_get_textureRect
void Sprite_CUSTOM_INTERNAL_get_textureRect(ScriptingObjectPtr self, Rectf* value)
{
    const SpriteRenderData& data = ScriptingObjectToNativeOrRaise<Sprite>(self)->GetRenderData();
    if ((data.settingsRaw & kSpritePacked) != 0 && (data.settingsRaw & kSpritePackingModeRectangle) == 0)
        RaiseTovraException("Sprite is not rectangle-packed. TextureRect is invalid.");
    *value = data.textureRect;
}

// internal call: TovraEngine.Sprite::INTERNAL_get_border
void Sprite_CUSTOM_INTERNAL_get_border(ScriptingObjectPtr self, Vector4f* value)
{
    *value = ScriptingObjectToNativeOrRaise<Sprite>(self)->GetBorder();
}

// internal call: TovraEngine.SpriteRenderer::INTERNAL_get_color
void SpriteRenderer_CUSTOM_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf* value)
{
    *value = ScriptingObjectToNativeOrRaise<SpriteRenderer>(self)->GetColor();
}

// internal call: TovraEngine.SpriteRenderer::INTERNAL_set_color
void SpriteRenderer_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    ScriptingObjectToNativeOrRaise<SpriteRenderer>(self)->SetColor(*value);
}

// internal call: TovraEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV
void DataUtility_CUSTOM_INTERNAL_CALL_GetInnerUV(ScriptingObjectPtr sprite, Vector4f* value)
{
    *value = ScriptingObjectToNativeOrRaise<Sprite>(sprite)->GetInnerUVs();
}

// internal call: TovraEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV
void DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV(ScriptingObjectPtr sprite, Vector4f* value)
{
    *value = ScriptingObjectToNativeOrRaise<Sprite>(sprite)->GetOuterUVs();
}

// internal call: TovraEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding
void DataUtility_CUSTOM_INTERNAL_CALL_GetPadding(ScriptingObjectPtr sprite, Vector4f* value)
{
    *value = ScriptingObjectToNativeOrRaise<Sprite>(sprite)->GetPadding();
}

// internal call: TovraEngine.Sprites.DataUtility::Internal_GetMinSize
void DataUtility_CUSTOM_Internal_GetMinSize(ScriptingObjectPtr sprite, Vector2f* value)
{
    *value = ScriptingObjectToNativeOrRaise<Sprite>(sprite)->GetMinSize();
}
