#include "Managed/TovraEngine.UI/Controls/Toggle.h"

#include "Managed/TovraEngine.UI/Graphics/Graphic.h"
#include "Kits/Qorvax/Text.h"
#include "Managed/TovraEngine/Mathf.h"

namespace TovraEngine::UI
{
// In a group that forbids all-off, switching off the only member that is on is undone here: it
// stays on and the event still reports true.
void Toggle::Set(bool value, bool sendCallback)
{
    if (m_IsOn == value) return;
    m_IsOn = value;
    if (!Object::op_Equality(m_Group, nullptr) && IsActive())
    {
        if (m_IsOn || (!m_Group->HasMemberOn() && !m_Group->get_allowAllOff()))
        {
            m_IsOn = true;
            m_Group->SwitchOthersOff(this);
        }
    }
    PlayEffect(m_CheckTransition == CheckMarkTransition::None);
    if (sendCallback) m_OnValueChanged->Invoke(m_IsOn);
}

// Storing through SetToggleGroup (not before it) leaves the old group and lets an on toggle switch
// the new group's members off.
void Toggle::set_group(ToggleGroup* value)
{
    SetToggleGroup(value, true);
    PlayEffect(true);
}

void Toggle::SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue)
{
    ToggleGroup* oldGroup = m_Group;
    if (!Object::op_Equality(m_Group, nullptr)) m_Group->RemoveMember(this);
    if (setMemberValue) m_Group = newGroup;
    if (!Object::op_Equality(m_Group, nullptr) && IsActive()) m_Group->AddMember(this);
    if (!Object::op_Equality(newGroup, nullptr) && !Object::op_Equality(newGroup, oldGroup) && m_IsOn && IsActive())
        m_Group->SwitchOthersOff(this);
}

void Toggle::PlayEffect(bool instant)
{
    if (Object::op_Equality(m_CheckMark, nullptr)) return;
    m_CheckMark->FadeAlphaTo(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left) return;
    ToggleInternally();
}

void Toggle::ToggleInternally()
{
    if (!IsActive() || !IsInteractable()) return;
    set_isOn(!m_IsOn);
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    SetToggleGroup(m_Group, false);
    PlayEffect(true);
}

void Toggle::OnDisable()
{
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

// An animation that wrote the check mark's alpha decides the value.
void Toggle::OnDidApplyAnimationProperties()
{
    if (!Object::op_Equality(m_CheckMark, nullptr))
    {
        const bool visible = !Mathf::Approximately(m_CheckMark->get_canvasRenderer()->GetColor().a, 0);
        if (m_IsOn != visible)
        {
            m_IsOn = visible;
            Set(!visible, true);
        }
    }
    Selectable::OnDidApplyAnimationProperties();
}

void ToggleGroup::AddMember(Toggle* toggle)
{
    if (!m_Toggles->Contains(toggle)) m_Toggles->Add(toggle);
}

void ToggleGroup::RemoveMember(Toggle* toggle)
{
    if (m_Toggles->Contains(toggle)) m_Toggles->Remove(toggle);
}

void ToggleGroup::RequireMember(Toggle* toggle)
{
    if (Object::op_Equality(toggle, nullptr) || !m_Toggles->Contains(toggle))
        qorvax::RaiseArgument(qorvax::StringToUTF8(qorvax::StringFormat(
            "Toggle {0} is not part of ToggleGroup {1}", {static_cast<qorvax::Object*>(toggle), this})));
}

void ToggleGroup::SwitchOthersOff(Toggle* toggle)
{
    RequireMember(toggle);
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
    {
        Toggle* other = m_Toggles->get_Item(i);
        if (Object::op_Equality(other, toggle)) continue;
        other->Set(false, true);
    }
}

bool ToggleGroup::HasMemberOn()
{
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        if (m_Toggles->get_Item(i)->m_IsOn) return true;
    return false;
}

qorvax::List<Toggle*>* ToggleGroup::MembersOn()
{
    auto* on = qorvax::New<qorvax::List<Toggle*>>();
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        if (m_Toggles->get_Item(i)->m_IsOn) on->Add(m_Toggles->get_Item(i));
    return on;
}

void ToggleGroup::SwitchAllOff()
{
    const bool saved = m_AllowAllOff;
    m_AllowAllOff = true;
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        m_Toggles->get_Item(i)->Set(false, true);
    m_AllowAllOff = saved;
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::ToggleEvent);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::Toggle);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::ToggleGroup);
