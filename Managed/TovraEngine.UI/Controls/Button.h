#pragma once
// The clickable control: a left click, or a submit while selected, raises its click event; after a
// submit it shows the pressed look for one fade duration.
#include "Managed/TovraEngine.UI/Controls/Selectable.h"
#include "Managed/TovraEngine/Events/PersistentEvent.h"

namespace TovraEngine::UI
{
class ButtonClickEvent : public Events::PersistentEvent<>
{
    QORVAX_CLASS(ButtonClickEvent, Events::PersistentEvent<>, "TovraEngine.UI.dll", "TovraEngine.UI", "ButtonClickEvent")
    {
        c.Serializable();
    }
};

class Button;

// The submit flash: waits one fade duration of unscaled time, then shows the state current then.
class ButtonSubmitFlash : public qorvax::Iterator
{
public:
    Button* m_Button;
    float m_FadeTime;
    float m_ElapsedTime;

    void ctor(Button* button) { m_Button = button; }
    bool MoveNext() override;

    QORVAX_CLASS(ButtonSubmitFlash, qorvax::Iterator, "TovraEngine.UI.dll", "TovraEngine.UI", "ButtonSubmitFlash")
    {
        c.Field("m_Button", &ButtonSubmitFlash::m_Button, qorvax::kFieldPrivate);
        c.Field("m_FadeTime", &ButtonSubmitFlash::m_FadeTime, qorvax::kFieldPrivate);
        c.Field("m_ElapsedTime", &ButtonSubmitFlash::m_ElapsedTime, qorvax::kFieldPrivate);
        c.Constructor(&ButtonSubmitFlash::ctor);
        c.VirtualMethod("MoveNext", &ButtonSubmitFlash::MoveNext);
    }
};

class Button : public Selectable, public PointerClickHandler, public SubmitHandler
{
public:
    ButtonClickEvent* m_OnClick;

    void ctor()
    {
        Selectable::ctor();
        m_OnClick = qorvax::New<ButtonClickEvent>();
    }
    ButtonClickEvent* get_onClick() { return m_OnClick; }
    void set_onClick(ButtonClickEvent* value) { m_OnClick = value; }

    void OnPointerClick(PointerEventData* eventData) override;
    void OnSubmit(EventDataBase* eventData) override;
    void FireClick();

    QORVAX_CLASS(Button, Selectable, "TovraEngine.UI.dll", "TovraEngine.UI", "Button")
    {
        using TovraEngine::Serialization::FormerlySerializedAsAttribute;
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("UI/Button"), int32_t(30));
        c.Implements(qorvax::type<PointerClickHandler>);
        c.Implements(qorvax::type<SubmitHandler>);
        c.Field("m_OnClick", &Button::m_OnClick, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "onClick");
        c.Constructor(&Button::ctor);
        c.Property("onClick", &Button::get_onClick, &Button::set_onClick);
        c.VirtualMethod("OnPointerClick", &Button::OnPointerClick);
        c.VirtualMethod("OnSubmit", &Button::OnSubmit);
        c.Method("FireClick", &Button::FireClick);
    }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::ButtonClickEvent);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::ButtonSubmitFlash);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::Button);
