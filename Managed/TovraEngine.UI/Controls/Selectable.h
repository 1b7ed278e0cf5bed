#pragma once
// The base of every interactive control: one visual state (normal, highlighted, pressed,
// disabled) derived from pointer and selection events and from whether the control may be used,
// shown by a colour fade, a sprite swap or an animator trigger. The enabled selectables form the
// list that navigation searches.
#include "Managed/TovraEngine.UI/Controls/SelectableRecords.h"
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine.UI/EventSystem/EventHandlers.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine/Animator.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Managed/TovraEngine/RectTransform.h"

namespace TovraEngine::UI
{
class Selectable;

enum class NavigationMode : int32_t
{
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Automatic = 3,
    Explicit = 4,
};
QORVAX_ENUM(NavigationMode, "TovraEngine.UI.dll", "TovraEngine.UI", "NavigationMode")
{
    c.Flags();
    c.Value("None", NavigationMode::None);
    c.Value("Horizontal", NavigationMode::Horizontal);
    c.Value("Vertical", NavigationMode::Vertical);
    c.Value("Automatic", NavigationMode::Automatic);
    c.Value("Explicit", NavigationMode::Explicit);
}

struct NavigationSettings
{
    NavigationMode m_Mode;
    Selectable* m_SelectOnUp;
    Selectable* m_SelectOnDown;
    Selectable* m_SelectOnLeft;
    Selectable* m_SelectOnRight;

    NavigationMode get_mode() { return m_Mode; }
    void set_mode(NavigationMode value) { m_Mode = value; }
    Selectable* get_selectOnUp() { return m_SelectOnUp; }
    void set_selectOnUp(Selectable* value) { m_SelectOnUp = value; }
    Selectable* get_selectOnDown() { return m_SelectOnDown; }
    void set_selectOnDown(Selectable* value) { m_SelectOnDown = value; }
    Selectable* get_selectOnLeft() { return m_SelectOnLeft; }
    void set_selectOnLeft(Selectable* value) { m_SelectOnLeft = value; }
    Selectable* get_selectOnRight() { return m_SelectOnRight; }
    void set_selectOnRight(Selectable* value) { m_SelectOnRight = value; }

    friend bool operator==(const NavigationSettings& a, const NavigationSettings& b);

    QORVAX_STRUCT(NavigationSettings, "TovraEngine.UI.dll", "TovraEngine.UI", "NavigationSettings")
    {
        Describe(c);
    }

private:
    template <class Builder> static void Describe(Builder& c);
};

class Selectable : public UIComponentBase,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler,
                   public DeselectHandler,
                   public MoveHandler
{
public:
    static inline qorvax::List<Selectable*>* s_EnabledList = nullptr;

    NavigationSettings m_Navigation;
    SelectableTransition m_Transition;
    SelectableColors m_Colors;
    SelectableSprites m_SpriteState;
    AnimationTriggers* m_AnimationTriggers;
    bool m_Interactable;
    Graphic* m_TargetGraphic;
    bool m_GroupsAllow;
    SelectionState m_SelectionState;
    // Components of one level of the group walk (the engine fills component lists only).
    qorvax::List<Component*>* m_CanvasGroups;
    bool m_PointerInside;
    bool m_PointerDown;
    bool m_IsSelected;

    void ctor();

    // Every enabled selectable, in the order they were enabled.
    static qorvax::List<Selectable*>* get_enabledList();

    NavigationSettings get_navigation() { return m_Navigation; }
    void set_navigation(NavigationSettings value);
    SelectableTransition get_transition() { return m_Transition; }
    void set_transition(SelectableTransition value);
    SelectableColors get_colors() { return m_Colors; }
    void set_colors(SelectableColors value);
    SelectableSprites get_spriteState() { return m_SpriteState; }
    void set_spriteState(SelectableSprites value);
    AnimationTriggers* get_animationTriggers() { return m_AnimationTriggers; }
    void set_animationTriggers(AnimationTriggers* value);
    Graphic* get_targetGraphic() { return m_TargetGraphic; }
    void set_targetGraphic(Graphic* value);
    bool get_interactable() { return m_Interactable; }
    // Allowing interaction again drops the event system's selection of this control.
    void set_interactable(bool value);
    Image* get_image();
    void set_image(Image* value);
    Animator* get_animator() { return GetComponent<Animator>(); }
    bool get_pointerInside() { return m_PointerInside; }
    void set_pointerInside(bool value) { m_PointerInside = value; }
    bool get_pointerDown() { return m_PointerDown; }
    void set_pointerDown(bool value) { m_PointerDown = value; }
    bool get_isSelected() { return m_IsSelected; }
    void set_isSelected(bool value) { m_IsSelected = value; }
    SelectionState get_selectionState() { return m_SelectionState; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCanvasGroupChanged() override { RecomputeGroupInteraction(); }
    void OnDidApplyAnimationProperties() override { OnPropertyChanged(); }

    virtual bool IsInteractable() { return m_GroupsAllow && m_Interactable; }
    virtual void ClearStateInstantly();
    virtual void ApplyTransition(SelectionState state, bool instant);
    virtual Selectable* FindNeighbourLeft();
    virtual Selectable* FindNeighbourRight();
    virtual Selectable* FindNeighbourUp();
    virtual Selectable* FindNeighbourDown();
    void OnMove(MoveEventData* eventData) override;
    void OnPointerDown(PointerEventData* eventData) override;
    void OnPointerUp(PointerEventData* eventData) override;
    void OnPointerEnter(PointerEventData* eventData) override;
    void OnPointerExit(PointerEventData* eventData) override;
    void OnSelect(EventDataBase* eventData) override;
    void OnDeselect(EventDataBase* eventData) override;
    virtual void Select();

    bool IsPressed();
    bool IsPressed(EventDataBase*) { return IsPressed(); }
    bool IsHighlighted(EventDataBase* eventData);
    void ComputeSelectionState(EventDataBase* eventData);
    void RefreshState(EventDataBase* eventData);
    void EvaluateState(bool instant);
    void OnPropertyChanged() { EvaluateState(false); }
    void RecomputeGroupInteraction();

    // The best-scoring enabled, interactable, navigable selectable ahead in the world direction.
    Selectable* FindNeighbour(Vector3 direction);
    // Where a direction from the rectangle's centre leaves it (the origin without a rectangle).
    static Vector3 EdgePointInDirection(RectTransform* rect, Vector2 direction);
    void NavigateTo(EventDataBase* eventData, Selectable* selectable);

    QORVAX_CLASS(Selectable, UIComponentBase, "TovraEngine.UI.dll", "TovraEngine.UI", "Selectable")
    {
        Describe(c);
    }

private:
    template <class Builder> static void Describe(Builder& c);
    void TweenTargetColor(Color color, bool instant);
    void SwapSprite(Sprite* sprite);
    void FireAnimationTrigger(qorvax::String* name);
    // Explicit mode: the stored neighbour; else a search along the rotated axis when the mode
    // has the axis's bit.
    Selectable* FindNeighbourAlong(Selectable* explicitNeighbour, NavigationMode axisBit, Vector3 localAxis);
};

template <class Builder> void NavigationSettings::Describe(Builder& c)
{
    using Self = NavigationSettings;
    using TovraEngine::Serialization::FormerlySerializedAsAttribute;
    c.Serializable();
    c.Field("m_Mode", &Self::m_Mode, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "mode");
    c.Field("m_SelectOnUp", &Self::m_SelectOnUp, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "selectOnUp");
    c.Field("m_SelectOnDown", &Self::m_SelectOnDown, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "selectOnDown");
    c.Field("m_SelectOnLeft", &Self::m_SelectOnLeft, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "selectOnLeft");
    c.Field("m_SelectOnRight", &Self::m_SelectOnRight, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "selectOnRight");
    c.Property("mode", &Self::get_mode, &Self::set_mode);
    c.Property("selectOnUp", &Self::get_selectOnUp, &Self::set_selectOnUp);
    c.Property("selectOnDown", &Self::get_selectOnDown, &Self::set_selectOnDown);
    c.Property("selectOnLeft", &Self::get_selectOnLeft, &Self::set_selectOnLeft);
    c.Property("selectOnRight", &Self::get_selectOnRight, &Self::set_selectOnRight);
}

template <class Builder> void Selectable::Describe(Builder& c)
{
    using Self = Selectable;
    using TovraEngine::Serialization::FormerlySerializedAsAttribute;
    c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("UI/Selectable"), int32_t(70));
    c.Implements(qorvax::type<PointerDownHandler>);
    c.Implements(qorvax::type<PointerUpHandler>);
    c.Implements(qorvax::type<PointerEnterHandler>);
    c.Implements(qorvax::type<PointerExitHandler>);
    c.Implements(qorvax::type<SelectHandler>);
    c.Implements(qorvax::type<DeselectHandler>);
    c.Implements(qorvax::type<MoveHandler>);
    c.StaticField("s_EnabledList", &Self::s_EnabledList, qorvax::kFieldPrivate);
    c.Field("m_Navigation", &Self::m_Navigation, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "navigation");
    c.Field("m_Transition", &Self::m_Transition, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "transition");
    c.Field("m_Colors", &Self::m_Colors, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "colors");
    c.Field("m_SpriteState", &Self::m_SpriteState, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "spriteState");
    c.Field("m_AnimationTriggers", &Self::m_AnimationTriggers, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "animationTriggers");
    c.Field("m_Interactable", &Self::m_Interactable, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<HoverTextAttribute>, qorvax::StringNew("Can the Selectable be interacted with?"));
    c.Field("m_TargetGraphic", &Self::m_TargetGraphic, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_HighlightGraphic")
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "highlightGraphic");
    c.Field("m_GroupsAllow", &Self::m_GroupsAllow, qorvax::kFieldPrivate);
    c.Field("m_SelectionState", &Self::m_SelectionState, qorvax::kFieldPrivate);
    c.Field("m_CanvasGroups", &Self::m_CanvasGroups, qorvax::kFieldPrivate);
    c.Field("m_PointerInside", &Self::m_PointerInside, qorvax::kFieldPrivate);
    c.Field("m_PointerDown", &Self::m_PointerDown, qorvax::kFieldPrivate);
    c.Field("m_IsSelected", &Self::m_IsSelected, qorvax::kFieldPrivate);
    c.Constructor(&Self::ctor);
    c.Property("enabledList", &Self::get_enabledList);
    c.Property("navigation", &Self::get_navigation, &Self::set_navigation);
    c.Property("transition", &Self::get_transition, &Self::set_transition);
    c.Property("colors", &Self::get_colors, &Self::set_colors);
    c.Property("spriteState", &Self::get_spriteState, &Self::set_spriteState);
    c.Property("animationTriggers", &Self::get_animationTriggers, &Self::set_animationTriggers);
    c.Property("targetGraphic", &Self::get_targetGraphic, &Self::set_targetGraphic);
    c.Property("interactable", &Self::get_interactable, &Self::set_interactable);
    c.Property("image", &Self::get_image, &Self::set_image);
    c.Property("animator", &Self::get_animator);
    c.Property("pointerInside", &Self::get_pointerInside, &Self::set_pointerInside);
    c.Property("pointerDown", &Self::get_pointerDown, &Self::set_pointerDown);
    c.Property("isSelected", &Self::get_isSelected, &Self::set_isSelected);
    c.Property("selectionState", &Self::get_selectionState);
    c.VirtualMethod("Awake", &Self::Awake);
    c.VirtualMethod("OnEnable", &Self::OnEnable);
    c.VirtualMethod("OnDisable", &Self::OnDisable);
    c.VirtualMethod("OnCanvasGroupChanged", &Self::OnCanvasGroupChanged);
    c.VirtualMethod("OnDidApplyAnimationProperties", &Self::OnDidApplyAnimationProperties);
    c.VirtualMethod("IsInteractable", &Self::IsInteractable);
    c.VirtualMethod("ClearStateInstantly", &Self::ClearStateInstantly);
    c.VirtualMethod("ApplyTransition", &Self::ApplyTransition);
    c.VirtualMethod("FindNeighbourLeft", &Self::FindNeighbourLeft);
    c.VirtualMethod("FindNeighbourRight", &Self::FindNeighbourRight);
    c.VirtualMethod("FindNeighbourUp", &Self::FindNeighbourUp);
    c.VirtualMethod("FindNeighbourDown", &Self::FindNeighbourDown);
    c.VirtualMethod("OnMove", &Self::OnMove);
    c.VirtualMethod("OnPointerDown", &Self::OnPointerDown);
    c.VirtualMethod("OnPointerUp", &Self::OnPointerUp);
    c.VirtualMethod("OnPointerEnter", &Self::OnPointerEnter);
    c.VirtualMethod("OnPointerExit", &Self::OnPointerExit);
    c.VirtualMethod("OnSelect", &Self::OnSelect);
    c.VirtualMethod("OnDeselect", &Self::OnDeselect);
    c.VirtualMethod("Select", &Self::Select);
    c.Method("IsPressed", static_cast<bool (Self::*)()>(&Self::IsPressed));
    c.Method("IsPressed", static_cast<bool (Self::*)(EventDataBase*)>(&Self::IsPressed))
        .Attribute(qorvax::type<qorvax::ObsoleteAttribute>, "Is Pressed no longer requires eventData", false);
    c.Method("IsHighlighted", &Self::IsHighlighted);
    c.Method("ComputeSelectionState", &Self::ComputeSelectionState);
    c.Method("RefreshState", &Self::RefreshState);
    c.Method("EvaluateState", &Self::EvaluateState);
    c.Method("OnPropertyChanged", &Self::OnPropertyChanged);
    c.Method("RecomputeGroupInteraction", &Self::RecomputeGroupInteraction);
    c.Method("FindNeighbour", &Self::FindNeighbour);
    c.Method("EdgePointInDirection", &Self::EdgePointInDirection);
    c.Method("NavigateTo", &Self::NavigateTo);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::NavigationSettings);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::Selectable);
