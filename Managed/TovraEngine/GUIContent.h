#pragma once
// What a GUI control shows: a text, an image and a tooltip. The native GUI reads the three fields
// by name during a call.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Texture.h"

namespace TovraEngine
{
class GUIContent : public qorvax::Object
{
public:
    qorvax::String* m_Text;
    Texture* m_Image;
    qorvax::String* m_Tooltip;
    static GUIContent* s_None;
    static GUIContent* s_Text;
    static GUIContent* s_Image;
    static GUIContent* s_TextImage;

    void ctor();
    void ctor(qorvax::String* text);
    void ctor(Texture* image);
    void ctor(GUIContent* other);
    // Shared and empty: never to be changed.
    static GUIContent* get_none();
    qorvax::String* get_text() { return m_Text; }
    Texture* get_image() { return m_Image; }
    qorvax::String* get_tooltip() { return m_Tooltip; }
    // Scratch contents reused by every control call so that a plain string allocates nothing: valid
    // until the next call, cleared at the end of every GUI pass.
    static GUIContent* Scratch(qorvax::String* text);
    static GUIContent* ScratchImage(Texture* image);
    static GUIContent* ScratchTextImage(qorvax::String* text, Texture* image);
    static void ClearScratch();
    // New contents, one per text.
    static qorvax::Array<GUIContent*>* ScratchArray(qorvax::Array<qorvax::String*>* texts);

    QORVAX_CLASS(GUIContent, qorvax::Object, "TovraEngine.dll", "TovraEngine", "GUIContent")
    {
        c.Serializable();
        c.Field("m_Text", &GUIContent::m_Text, qorvax::kFieldPrivate);
        c.Field("m_Image", &GUIContent::m_Image, qorvax::kFieldPrivate);
        c.Field("m_Tooltip", &GUIContent::m_Tooltip, qorvax::kFieldPrivate);
        c.StaticField("s_None", &GUIContent::s_None, qorvax::kFieldPrivate);
        c.StaticField("s_Text", &GUIContent::s_Text, qorvax::kFieldPrivate);
        c.StaticField("s_Image", &GUIContent::s_Image, qorvax::kFieldPrivate);
        c.StaticField("s_TextImage", &GUIContent::s_TextImage, qorvax::kFieldPrivate);
        c.Constructor(static_cast<void (GUIContent::*)()>(&GUIContent::ctor));
        c.Constructor(static_cast<void (GUIContent::*)(qorvax::String*)>(&GUIContent::ctor));
        c.Constructor(static_cast<void (GUIContent::*)(Texture*)>(&GUIContent::ctor));
        c.Constructor(static_cast<void (GUIContent::*)(GUIContent*)>(&GUIContent::ctor));
        c.Property("none", &GUIContent::get_none);
        c.Property("text", &GUIContent::get_text);
        c.Property("image", &GUIContent::get_image);
        c.Property("tooltip", &GUIContent::get_tooltip);
        c.Method("Scratch", &GUIContent::Scratch);
        c.Method("ScratchImage", &GUIContent::ScratchImage);
        c.Method("ScratchTextImage", &GUIContent::ScratchTextImage);
        c.Method("ClearScratch", &GUIContent::ClearScratch);
        c.Method("ScratchArray", &GUIContent::ScratchArray);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUIContent);
