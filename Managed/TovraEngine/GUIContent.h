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

    void ctor();
    void ctor(qorvax::String* text);
    void ctor(Texture* image);
    void ctor(GUIContent* other);
    // Shared and empty: never to be changed.
    static GUIContent* get_none();
    // Scratch contents reused by every call: valid until the next call.
    static GUIContent* Temp(qorvax::String* text);
    static GUIContent* TempImage(Texture* image);

    QORVAX_CLASS(GUIContent, qorvax::Object, "TovraEngine.dll", "TovraEngine", "GUIContent")
    {
        c.Serializable();
        c.Field("m_Text", &GUIContent::m_Text, qorvax::kFieldPrivate);
        c.Field("m_Image", &GUIContent::m_Image, qorvax::kFieldPrivate);
        c.Field("m_Tooltip", &GUIContent::m_Tooltip, qorvax::kFieldPrivate);
        c.StaticField("s_None", &GUIContent::s_None, qorvax::kFieldPrivate);
        c.StaticField("s_Text", &GUIContent::s_Text, qorvax::kFieldPrivate);
        c.StaticField("s_Image", &GUIContent::s_Image, qorvax::kFieldPrivate);
        c.Constructor(static_cast<void (GUIContent::*)()>(&GUIContent::ctor));
        c.Constructor(static_cast<void (GUIContent::*)(qorvax::String*)>(&GUIContent::ctor));
        c.Constructor(static_cast<void (GUIContent::*)(Texture*)>(&GUIContent::ctor));
        c.Constructor(static_cast<void (GUIContent::*)(GUIContent*)>(&GUIContent::ctor));
        c.Property("none", &GUIContent::get_none);
        c.Method("Temp", &GUIContent::Temp);
        c.Method("Temp", &GUIContent::TempImage);
    }
};
} // namespace TovraEngine
