#pragma once
// Fonts and the text components as scripts see them: a font's material, size and glyph texture
// rebuilds, a text mesh's string, a GUI text's own material.
#include "Kits/Qorvax/Delegate.h"
#include "Managed/TovraEngine/GUIElements.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};
QORVAX_ENUM(FontStyle, "TovraEngine.dll", "TovraEngine", "FontStyle")
{
    c.Value("Normal", FontStyle::Normal);
    c.Value("Bold", FontStyle::Bold);
    c.Value("Italic", FontStyle::Italic);
    c.Value("BoldAndItalic", FontStyle::BoldAndItalic);
}

// One glyph of a font, laid out as the engine's record so that records copy as they are.
struct CharacterInfo
{
    // Character code minus the font's start offset.
    int32_t index;
    // Texture rectangle; a dynamic glyph's runs downward (negative height).
    Rect uv;
    // Quad relative to the pen on the base line; y is the top and the height is negative.
    Rect vert;
    float advance;
    // 0: the font's own size.
    int32_t size;
    FontStyle style;
    int32_t lastUsedFrame;
    // The glyph is stored turned in the texture.
    bool flipped;

    QORVAX_STRUCT(CharacterInfo, "TovraEngine.dll", "TovraEngine", "CharacterInfo")
    {
        c.Field("index", &CharacterInfo::index);
        c.Field("uv", &CharacterInfo::uv);
        c.Field("vert", &CharacterInfo::vert);
        c.Field("advance", &CharacterInfo::advance);
        c.Field("size", &CharacterInfo::size);
        c.Field("style", &CharacterInfo::style);
        c.Field("lastUsedFrame", &CharacterInfo::lastUsedFrame);
        c.Field("flipped", &CharacterInfo::flipped);
    }
};

class Font : public Object
{
public:
    // No arguments: this font's texture was rebuilt.
    class TextureRebuildCallback : public qorvax::MulticastDelegate
    {
        QORVAX_CLASS(TextureRebuildCallback, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine",
                     "TextureRebuildCallback")
        {
        }
    };
    // Takes the font whose texture was rebuilt.
    class TextureRebuiltHandler : public qorvax::MulticastDelegate
    {
        QORVAX_CLASS(TextureRebuiltHandler, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine",
                     "TextureRebuiltHandler")
        {
        }
    };

    TextureRebuildCallback* textureRebuildCallback;
    static TextureRebuiltHandler* s_TextureRebuilt;

    Material* get_material();
    bool HasCharacter(char16_t c);
    bool get_dynamic();
    int32_t get_fontSize();
    static void add_textureRebuilt(TextureRebuiltHandler* value);
    static void remove_textureRebuilt(TextureRebuiltHandler* value);
    // Called by the engine when a font's texture was rebuilt: the class-wide handlers, then the
    // font's own callback.
    static void InvokeTextureRebuilt_Internal(Font* font);

    QORVAX_CLASS(Font, Object, "TovraEngine.dll", "TovraEngine", "Font")
    {
        c.Sealed();
        c.Field("textureRebuildCallback", &Font::textureRebuildCallback, qorvax::kFieldPrivate);
        c.StaticField("textureRebuilt", &Font::s_TextureRebuilt, qorvax::kFieldPrivate);
        c.Property("material", &Font::get_material);
        c.Method("HasCharacter", &Font::HasCharacter);
        c.Property("dynamic", &Font::get_dynamic);
        c.Property("fontSize", &Font::get_fontSize);
        c.Method("add_textureRebuilt", &Font::add_textureRebuilt);
        c.Method("remove_textureRebuilt", &Font::remove_textureRebuilt);
        c.Method("InvokeTextureRebuilt_Internal", &Font::InvokeTextureRebuilt_Internal);
    }
};

class TextMesh : public Component
{
public:
    qorvax::String* get_text();
    void set_text(qorvax::String* value);

    QORVAX_CLASS(TextMesh, Component, "TovraEngine.dll", "TovraEngine", "TextMesh")
    {
        c.Sealed();
        c.Property("text", &TextMesh::get_text, &TextMesh::set_text);
    }
};

class GUIText : public GUIElement
{
public:
    Material* get_material();

    QORVAX_CLASS(GUIText, GUIElement, "TovraEngine.dll", "TovraEngine", "GUIText")
    {
        c.Sealed();
        c.Property("material", &GUIText::get_material);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::CharacterInfo);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Font::TextureRebuildCallback);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Font::TextureRebuiltHandler);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Font);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::TextMesh);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUIText);
