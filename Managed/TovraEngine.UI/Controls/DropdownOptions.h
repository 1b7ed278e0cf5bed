#pragma once
// What a dropdown offers: options of a text and a sprite, the stored list that holds them and the
// event that reports the chosen index.
#include "Managed/TovraEngine/Events/PersistentEvent.h"
#include "Managed/TovraEngine/Serialization.h"
#include "Managed/TovraEngine/Sprite.h"

namespace TovraEngine::UI
{
class DropdownOption : public qorvax::Object
{
public:
    qorvax::String* m_Text;
    Sprite* m_Image;

    void ctor() {}
    void ctor(qorvax::String* text) { m_Text = text; }
    void ctor(Sprite* image) { m_Image = image; }
    void ctor(qorvax::String* text, Sprite* image)
    {
        m_Text = text;
        m_Image = image;
    }
    qorvax::String* get_text() { return m_Text; }
    void set_text(qorvax::String* value) { m_Text = value; }
    Sprite* get_image() { return m_Image; }
    void set_image(Sprite* value) { m_Image = value; }

    QORVAX_CLASS(DropdownOption, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "DropdownOption")
    {
        using Self = DropdownOption;
        c.Serializable();
        c.Field("m_Text", &Self::m_Text, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_Image", &Self::m_Image, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Constructor(static_cast<void (Self::*)()>(&Self::ctor));
        c.Constructor(static_cast<void (Self::*)(qorvax::String*)>(&Self::ctor));
        c.Constructor(static_cast<void (Self::*)(Sprite*)>(&Self::ctor));
        c.Constructor(static_cast<void (Self::*)(qorvax::String*, Sprite*)>(&Self::ctor));
        c.Property("text", &Self::get_text, &Self::set_text);
        c.Property("image", &Self::get_image, &Self::set_image);
    }
};

class DropdownOptionList : public qorvax::Object
{
public:
    qorvax::List<DropdownOption*>* m_Options;

    void ctor() { m_Options = qorvax::New<qorvax::List<DropdownOption*>>(); }
    qorvax::List<DropdownOption*>* get_options() { return m_Options; }
    void set_options(qorvax::List<DropdownOption*>* value) { m_Options = value; }

    QORVAX_CLASS(DropdownOptionList, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "DropdownOptionList")
    {
        using Self = DropdownOptionList;
        c.Serializable();
        c.Field("m_Options", &Self::m_Options, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Constructor(&Self::ctor);
        c.Property("options", &Self::get_options, &Self::set_options);
    }
};

class DropdownEvent : public Events::PersistentEvent<int32_t>
{
    QORVAX_CLASS(DropdownEvent, Events::PersistentEvent<int32_t>, "TovraEngine.UI.dll", "TovraEngine.UI",
                 "DropdownEvent")
    {
        c.Serializable();
    }
};
} // namespace TovraEngine::UI
