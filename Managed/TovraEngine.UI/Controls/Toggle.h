#pragma once
// The on/off control: a left click or a submit flips it, its check mark fades in or out, every
// change is reported; in a group at most one member is on.
#include "Managed/TovraEngine.UI/Controls/Selectable.h"
#include "Managed/TovraEngine.UI/Graphics/RebuildStage.h"
#include "Managed/TovraEngine/Events/PersistentEvent.h"

namespace TovraEngine::UI
{
class ToggleGroup;

enum class CheckMarkTransition : int32_t
{
    None = 0,
    Fade = 1,
};
QORVAX_ENUM(CheckMarkTransition, "TovraEngine.UI.dll", "TovraEngine.UI", "CheckMarkTransition")
{
    c.Value("None", CheckMarkTransition::None);
    c.Value("Fade", CheckMarkTransition::Fade);
}

class ToggleEvent : public Events::PersistentEvent<bool>
{
    QORVAX_CLASS(ToggleEvent, Events::PersistentEvent<bool>, "TovraEngine.UI.dll", "TovraEngine.UI", "ToggleEvent")
    {
        c.Serializable();
    }
};

class Toggle : public Selectable, public PointerClickHandler, public SubmitHandler, public IRebuildElement
{
public:
    CheckMarkTransition m_CheckTransition;
    Graphic* m_CheckMark;
    ToggleGroup* m_Group;
    ToggleEvent* m_OnValueChanged;
    bool m_IsOn;

    void ctor()
    {
        Selectable::ctor();
        m_CheckTransition = CheckMarkTransition::Fade;
        m_OnValueChanged = qorvax::New<ToggleEvent>();
    }
    bool get_isOn() { return m_IsOn; }
    void set_isOn(bool value) { Set(value, true); }
    void Set(bool value) { Set(value, true); }
    void Set(bool value, bool sendCallback);
    ToggleGroup* get_group() { return m_Group; }
    void set_group(ToggleGroup* value);
    void SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue);
    void PlayEffect(bool instant);

    void OnPointerClick(PointerEventData* eventData) override;
    void OnSubmit(EventDataBase*) override { ToggleInternally(); }
    void ToggleInternally();

    void OnEnable() override;
    void Start() override { PlayEffect(true); }
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;

    // A toggle never queues itself: these only satisfy the rebuild contract.
    Transform* ElementTransform() override { return get_transform(); }
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    QORVAX_CLASS(Toggle, Selectable, "TovraEngine.UI.dll", "TovraEngine.UI", "Toggle")
    {
        Describe(c);
    }

private:
    template <class Builder> static void Describe(Builder& c);
};

class ToggleGroup : public UIComponentBase
{
public:
    bool m_AllowAllOff;
    qorvax::List<Toggle*>* m_Toggles;

    void ctor() { m_Toggles = qorvax::New<qorvax::List<Toggle*>>(); }
    bool get_allowAllOff() { return m_AllowAllOff; }
    void set_allowAllOff(bool value) { m_AllowAllOff = value; }
    void AddMember(Toggle* toggle);
    void RemoveMember(Toggle* toggle);
    // Raises the argument error before any member changes when the toggle is not registered.
    void SwitchOthersOff(Toggle* toggle);
    void RequireMember(Toggle* toggle);
    bool HasMemberOn();
    // The registered toggles that are on, in registration order.
    qorvax::List<Toggle*>* MembersOn();
    // Switches every member off, even in a group that forbids it; the group's setting is kept.
    void SwitchAllOff();

    QORVAX_CLASS(ToggleGroup, UIComponentBase, "TovraEngine.UI.dll", "TovraEngine.UI", "ToggleGroup")
    {
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("UI/Toggle Group"), int32_t(32));
        c.Field("m_AllowAllOff", &ToggleGroup::m_AllowAllOff, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_Toggles", &ToggleGroup::m_Toggles, qorvax::kFieldPrivate);
        c.Constructor(&ToggleGroup::ctor);
        c.Property("allowAllOff", &ToggleGroup::get_allowAllOff, &ToggleGroup::set_allowAllOff);
        c.Method("AddMember", &ToggleGroup::AddMember);
        c.Method("RemoveMember", &ToggleGroup::RemoveMember);
        c.Method("SwitchOthersOff", &ToggleGroup::SwitchOthersOff);
        c.Method("RequireMember", &ToggleGroup::RequireMember);
        c.Method("HasMemberOn", &ToggleGroup::HasMemberOn);
        c.Method("MembersOn", &ToggleGroup::MembersOn);
        c.Method("SwitchAllOff", &ToggleGroup::SwitchAllOff);
    }
};

template <class Builder> void Toggle::Describe(Builder& c)
{
    using Self = Toggle;
    using TovraEngine::Serialization::FormerlySerializedAsAttribute;
    c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("UI/Toggle"), int32_t(31));
    c.Implements(qorvax::type<PointerClickHandler>);
    c.Implements(qorvax::type<SubmitHandler>);
    c.Implements(qorvax::type<IRebuildElement>);
    c.Field("m_CheckTransition", &Self::m_CheckTransition, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_CheckMark", &Self::m_CheckMark, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_Group", &Self::m_Group, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_OnValueChanged", &Self::m_OnValueChanged, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_IsOn", &Self::m_IsOn, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_IsActive")
        .Attribute(qorvax::type<HoverTextAttribute>, qorvax::StringNew("Is the toggle currently on or off?"));
    c.Constructor(&Self::ctor);
    c.Property("isOn", &Self::get_isOn, &Self::set_isOn);
    c.Property("group", &Self::get_group, &Self::set_group);
    c.Method("Set", static_cast<void (Self::*)(bool)>(&Self::Set));
    c.Method("Set", static_cast<void (Self::*)(bool, bool)>(&Self::Set));
    c.Method("SetToggleGroup", &Self::SetToggleGroup);
    c.Method("PlayEffect", &Self::PlayEffect);
    c.Method("ToggleInternally", &Self::ToggleInternally);
    c.VirtualMethod("OnPointerClick", &Self::OnPointerClick);
    c.VirtualMethod("OnSubmit", &Self::OnSubmit);
    c.VirtualMethod("OnEnable", &Self::OnEnable);
    c.VirtualMethod("Start", &Self::Start);
    c.VirtualMethod("OnDisable", &Self::OnDisable);
    c.VirtualMethod("OnDidApplyAnimationProperties", &Self::OnDidApplyAnimationProperties);
    c.VirtualMethod("ElementTransform", &Self::ElementTransform);
    c.VirtualMethod("IsDestroyed", &Self::IsDestroyed);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::ToggleEvent);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::Toggle);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::ToggleGroup);
