#include "Managed/TovraEngine.UI/Controls/Selectable.h"

#include "Managed/TovraEngine.UI/Core/PropertySetHelper.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/Graphics/Graphic.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Kits/Qorvax/Text.h"

namespace TovraEngine::UI
{
bool operator==(const NavigationSettings& a, const NavigationSettings& b)
{
    return a.m_Mode == b.m_Mode && Object::op_Equality(a.m_SelectOnUp, b.m_SelectOnUp) &&
           Object::op_Equality(a.m_SelectOnDown, b.m_SelectOnDown) &&
           Object::op_Equality(a.m_SelectOnLeft, b.m_SelectOnLeft) &&
           Object::op_Equality(a.m_SelectOnRight, b.m_SelectOnRight);
}

void Selectable::ctor()
{
    m_Navigation = NavigationSettings{NavigationMode::Automatic, nullptr, nullptr, nullptr, nullptr};
    m_Transition = SelectableTransition::ColorTint;
    m_Colors = SelectableColors::Defaults();
    m_AnimationTriggers = qorvax::New<AnimationTriggers>();
    m_Interactable = true;
    m_GroupsAllow = true;
    m_SelectionState = SelectionState::Normal;
    m_CanvasGroups = qorvax::New<qorvax::List<Component*>>();
}

qorvax::List<Selectable*>* Selectable::get_enabledList()
{
    if (s_EnabledList == nullptr) s_EnabledList = qorvax::New<qorvax::List<Selectable*>>();
    return s_EnabledList;
}

void Selectable::set_navigation(NavigationSettings value)
{
    if (PropertySetHelper::SetStruct(m_Navigation, value)) OnPropertyChanged();
}
void Selectable::set_transition(SelectableTransition value)
{
    if (PropertySetHelper::SetStruct(m_Transition, value)) OnPropertyChanged();
}
void Selectable::set_colors(SelectableColors value)
{
    if (PropertySetHelper::SetStruct(m_Colors, value)) OnPropertyChanged();
}
void Selectable::set_spriteState(SelectableSprites value)
{
    if (PropertySetHelper::SetStruct(m_SpriteState, value)) OnPropertyChanged();
}
void Selectable::set_animationTriggers(AnimationTriggers* value)
{
    if (PropertySetHelper::SetClass(m_AnimationTriggers, value)) OnPropertyChanged();
}
void Selectable::set_targetGraphic(Graphic* value)
{
    if (PropertySetHelper::SetClass(m_TargetGraphic, value)) OnPropertyChanged();
}

void Selectable::set_interactable(bool value)
{
    if (!PropertySetHelper::SetStruct(m_Interactable, value)) return;
    EventSystem* system = EventSystem::get_current();
    if (value && system != nullptr && Object::op_Equality(system->get_currentSelectedGameObject(), get_gameObject()))
        system->SetSelectedGameObject(nullptr);
    OnPropertyChanged();
}

Image* Selectable::get_image()
{
    if (m_TargetGraphic == nullptr || !m_TargetGraphic->GetClass()->IsSubclassOf(qorvax::ClassOf<Image>())) return nullptr;
    return static_cast<Image*>(m_TargetGraphic);
}
void Selectable::set_image(Image* value) { m_TargetGraphic = value; }

void Selectable::Awake()
{
    if (Object::op_Equality(m_TargetGraphic, nullptr)) m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    UIComponentBase::OnEnable();
    get_enabledList()->Add(this);
    m_SelectionState = m_IsSelected ? SelectionState::Highlighted : SelectionState::Normal;
    EvaluateState(true);
}

void Selectable::OnDisable()
{
    get_enabledList()->Remove(this);
    ClearStateInstantly();
    UIComponentBase::OnDisable();
}

// A group that refuses interaction or ignores the groups above it is the last level asked.
void Selectable::RecomputeGroupInteraction()
{
    bool allow = true;
    for (Transform* t = get_transform(); t != nullptr;)
    {
        t->GetComponents<Component>(m_CanvasGroups);
        bool last = false;
        for (int32_t i = 0; i < m_CanvasGroups->get_Count(); ++i)
        {
            Component* component = m_CanvasGroups->get_Item(i);
            if (!component->GetClass()->IsSubclassOf(qorvax::ClassOf<CanvasGroup>())) continue;
            auto* group = static_cast<CanvasGroup*>(component);
            allow = allow && group->get_interactable();
            if (!group->get_interactable() || group->get_ignoreParentGroups()) last = true;
        }
        if (last) break;
        t = t->get_parent();
    }
    m_CanvasGroups->Clear();
    if (allow == m_GroupsAllow) return;
    m_GroupsAllow = allow;
    OnPropertyChanged();
}

bool Selectable::IsPressed()
{
    if (!IsActive()) return false;
    return m_PointerInside && m_PointerDown;
}

bool Selectable::IsHighlighted(EventDataBase* eventData)
{
    if (!IsActive() || IsPressed()) return false;
    bool selected = m_IsSelected;
    if (eventData != nullptr && eventData->GetClass()->IsSubclassOf(qorvax::ClassOf<PointerEventData>()))
    {
        GameObject* press = static_cast<PointerEventData*>(eventData)->get_pointerPress();
        const bool pressIsThis = Object::op_Equality(press, get_gameObject());
        const bool noPress = Object::op_Equality(press, nullptr);
        selected = selected || (m_PointerDown && !m_PointerInside && pressIsThis) ||
                   (!m_PointerDown && m_PointerInside && pressIsThis) || (!m_PointerDown && m_PointerInside && noPress);
    }
    else
        selected = selected || m_PointerInside;
    return selected;
}

void Selectable::ComputeSelectionState(EventDataBase* eventData)
{
    if (IsPressed())
        m_SelectionState = SelectionState::Pressed;
    else if (IsHighlighted(eventData))
        m_SelectionState = SelectionState::Highlighted;
    else
        m_SelectionState = SelectionState::Normal;
}

void Selectable::RefreshState(EventDataBase* eventData)
{
    if (!IsActive()) return;
    ComputeSelectionState(eventData);
    EvaluateState(false);
}

// Disabled is only shown: the stored state comes back when interaction is allowed again.
void Selectable::EvaluateState(bool instant)
{
    SelectionState shown = m_SelectionState;
    if (IsActive() && !IsInteractable()) shown = SelectionState::Disabled;
    ApplyTransition(shown, instant);
}

void Selectable::ApplyTransition(SelectionState state, bool instant)
{
    Color tint{0, 0, 0, 1};
    Sprite* sprite = nullptr;
    qorvax::String* trigger = qorvax::StringNew("");
    switch (state)
    {
    case SelectionState::Normal:
        tint = m_Colors.m_NormalColor;
        trigger = m_AnimationTriggers->m_NormalTrigger;
        break;
    case SelectionState::Highlighted:
        tint = m_Colors.m_HighlightedColor;
        sprite = m_SpriteState.m_HighlightedSprite;
        trigger = m_AnimationTriggers->m_HighlightedTrigger;
        break;
    case SelectionState::Pressed:
        tint = m_Colors.m_PressedColor;
        sprite = m_SpriteState.m_PressedSprite;
        trigger = m_AnimationTriggers->m_PressedTrigger;
        break;
    case SelectionState::Disabled:
        tint = m_Colors.m_DisabledColor;
        sprite = m_SpriteState.m_DisabledSprite;
        trigger = m_AnimationTriggers->m_DisabledTrigger;
        break;
    }
    if (!get_gameObject()->get_activeInHierarchy()) return;
    switch (m_Transition)
    {
    case SelectableTransition::ColorTint:
        TweenTargetColor(Color::op_Multiply(tint, m_Colors.m_ColorMultiplier), instant);
        break;
    case SelectableTransition::SpriteSwap:
        SwapSprite(sprite);
        break;
    case SelectableTransition::Animation:
        FireAnimationTrigger(trigger);
        break;
    case SelectableTransition::None:
        break;
    }
}

void Selectable::ClearStateInstantly()
{
    qorvax::String* normalTrigger = m_AnimationTriggers->m_NormalTrigger;
    m_PointerInside = false;
    m_PointerDown = false;
    m_IsSelected = false;
    switch (m_Transition)
    {
    case SelectableTransition::ColorTint:
        TweenTargetColor(Color{1, 1, 1, 1}, true);
        break;
    case SelectableTransition::SpriteSwap:
        SwapSprite(nullptr);
        break;
    case SelectableTransition::Animation:
        FireAnimationTrigger(normalTrigger);
        break;
    case SelectableTransition::None:
        break;
    }
}

void Selectable::TweenTargetColor(Color color, bool instant)
{
    if (Object::op_Equality(m_TargetGraphic, nullptr)) return;
    m_TargetGraphic->FadeColorTo(color, instant ? 0.0f : m_Colors.m_FadeDuration, true, true);
}

void Selectable::SwapSprite(Sprite* sprite)
{
    Image* image = get_image();
    if (Object::op_Equality(image, nullptr)) return;
    image->set_overrideSprite(sprite);
}

void Selectable::FireAnimationTrigger(qorvax::String* name)
{
    Animator* animator = get_animator();
    if (Object::op_Equality(animator, nullptr) || !animator->get_isActiveAndEnabled() ||
        Object::op_Equality(animator->get_runtimeAnimatorController(), nullptr) || qorvax::StringIsNullOrEmpty(name))
        return;
    animator->ResetTrigger(m_AnimationTriggers->m_NormalTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_PressedTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_HighlightedTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_DisabledTrigger);
    animator->SetTrigger(name);
}

void Selectable::Select()
{
    EventSystem* system = EventSystem::get_current();
    if (system == nullptr || system->get_alreadySelecting()) return;
    system->SetSelectedGameObject(get_gameObject());
}

void Selectable::OnPointerDown(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left) return;
    EventSystem* system = EventSystem::get_current();
    if (IsInteractable() && m_Navigation.m_Mode != NavigationMode::None && system != nullptr)
        system->SetSelectedGameObject(get_gameObject(), eventData);
    m_PointerDown = true;
    RefreshState(eventData);
}

void Selectable::OnPointerUp(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left) return;
    m_PointerDown = false;
    RefreshState(eventData);
}

void Selectable::OnPointerEnter(PointerEventData* eventData)
{
    m_PointerInside = true;
    RefreshState(eventData);
}

void Selectable::OnPointerExit(PointerEventData* eventData)
{
    m_PointerInside = false;
    RefreshState(eventData);
}

void Selectable::OnSelect(EventDataBase* eventData)
{
    m_IsSelected = true;
    RefreshState(eventData);
}

void Selectable::OnDeselect(EventDataBase* eventData)
{
    m_IsSelected = false;
    RefreshState(eventData);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::NavigationSettings);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::Selectable);
