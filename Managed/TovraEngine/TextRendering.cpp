#include "Managed/TovraEngine/TextRendering.h"

#include "Managed/TovraEngine/StaticHandler.h"

namespace TovraEngine
{
Font::TextureRebuiltHandler* Font::s_TextureRebuilt;

Material* Font::get_material()
{
    static qorvax::InternalCall<Material*(Font*)> s_Call("TovraEngine.Font::get_material()");
    return s_Call(this);
}

bool Font::HasCharacter(char16_t c)
{
    static qorvax::InternalCall<bool(Font*, char16_t)> s_Call("TovraEngine.Font::HasCharacter(System.Char)");
    return s_Call(this, c);
}

bool Font::get_dynamic()
{
    static qorvax::InternalCall<bool(Font*)> s_Call("TovraEngine.Font::get_dynamic()");
    return s_Call(this);
}

int32_t Font::get_fontSize()
{
    static qorvax::InternalCall<int32_t(Font*)> s_Call("TovraEngine.Font::get_fontSize()");
    return s_Call(this);
}

void Font::add_textureRebuilt(TextureRebuiltHandler* value)
{
    AddStaticHandler(s_TextureRebuilt, value);
}

void Font::remove_textureRebuilt(TextureRebuiltHandler* value)
{
    RemoveStaticHandler(s_TextureRebuilt, value);
}

void Font::InvokeTextureRebuilt_Internal(Font* font)
{
    if (s_TextureRebuilt != nullptr)
    {
        void* args[] = {font};
        qorvax::DelegateInvoke(s_TextureRebuilt, args);
    }
    if (font != nullptr && font->textureRebuildCallback != nullptr)
        qorvax::DelegateInvoke(font->textureRebuildCallback, nullptr);
}

qorvax::String* TextMesh::get_text()
{
    static qorvax::InternalCall<qorvax::String*(TextMesh*)> s_Call("TovraEngine.TextMesh::get_text()");
    return s_Call(this);
}

void TextMesh::set_text(qorvax::String* value)
{
    static qorvax::InternalCall<void(TextMesh*, qorvax::String*)> s_Call(
        "TovraEngine.TextMesh::set_text(System.String)");
    s_Call(this, value);
}

Material* GUIText::get_material()
{
    static qorvax::InternalCall<Material*(GUIText*)> s_Call("TovraEngine.GUIText::get_material()");
    return s_Call(this);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::CharacterInfo);
QORVAX_DESCRIBE_CLASS(TovraEngine::Font::TextureRebuildCallback);
QORVAX_DESCRIBE_CLASS(TovraEngine::Font::TextureRebuiltHandler);
QORVAX_DESCRIBE_CLASS(TovraEngine::Font);
QORVAX_DESCRIBE_CLASS(TovraEngine::TextMesh);
QORVAX_DESCRIBE_CLASS(TovraEngine::GUIText);
