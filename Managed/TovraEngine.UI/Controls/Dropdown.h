#pragma once
// The control that shows its current option and, when clicked or submitted, opens the list of all
// options: a clone of its template with one toggle per option, drawn above everything through its
// own sorting canvas over a transparent blocker that closes it. The list fades in and out on
// unscaled time; choosing an item sets the value and closes the list.
#include "Managed/TovraEngine.UI/Controls/DropdownItem.h"
#include "Managed/TovraEngine.UI/Controls/DropdownOptions.h"
#include "Managed/TovraEngine.UI/Controls/Selectable.h"
#include "Managed/TovraEngine.UI/Core/TweenCoroutineRunner.h"

namespace TovraEngine::UI
{
class Dropdown : public Selectable, public PointerClickHandler, public SubmitHandler, public CancelHandler
{
public:
    static inline DropdownOption* s_NoOptionData = nullptr;
    // The object names of the shown list, of its blocker and of each item ("<prefix><index>" or
    // "<prefix><index><separator><text>").
    static constexpr const char* kListName = "Dropdown List";
    static constexpr const char* kBlockerName = "Blocker";
    static constexpr const char* kItemPrefix = "Item ";
    static constexpr const char* kItemSeparator = ": ";
    static constexpr float kFadeDuration = 0.15f;
    // The list's own canvas sorts here; the blocker one below it.
    static constexpr int32_t kListSortingOrder = 30000;

    RectTransform* m_Template;
    Text* m_CaptionText;
    Image* m_CaptionImage;
    Text* m_ItemText;
    Image* m_ItemImage;
    int32_t m_Value;
    DropdownOptionList* m_Options;
    DropdownEvent* m_OnValueChanged;

    GameObject* m_List;
    GameObject* m_Blocker;
    qorvax::List<DropdownItem*>* m_Items;
    TweenCoroutineRunner<FloatTweenInfo>* m_AlphaTweenRunner;
    bool m_ValidTemplate;

    void ctor()
    {
        Selectable::ctor();
        m_Options = qorvax::New<DropdownOptionList>();
        m_OnValueChanged = qorvax::New<DropdownEvent>();
        m_Items = qorvax::New<qorvax::List<DropdownItem*>>();
    }

    // The option shown when there are none, made on first use.
    static DropdownOption* NoOption();

    RectTransform* get_template() { return m_Template; }
    void set_template(RectTransform* value);
    Text* get_captionText() { return m_CaptionText; }
    void set_captionText(Text* value);
    Image* get_captionImage() { return m_CaptionImage; }
    void set_captionImage(Image* value);
    Text* get_itemText() { return m_ItemText; }
    void set_itemText(Text* value);
    Image* get_itemImage() { return m_ItemImage; }
    void set_itemImage(Image* value);
    qorvax::List<DropdownOption*>* get_options() { return m_Options->get_options(); }
    void set_options(qorvax::List<DropdownOption*>* value);
    DropdownEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(DropdownEvent* value) { m_OnValueChanged = value; }
    int32_t get_value() { return m_Value; }
    // While playing, the current index or an empty list changes nothing; any other index is clamped
    // into the options and reported.
    void set_value(int32_t value);

    void AppendOptions(qorvax::List<DropdownOption*>* options);
    void AppendOptions(qorvax::List<qorvax::String*>* options);
    void AppendOptions(qorvax::List<Sprite*>* options);
    void RemoveAllOptions();
    // Shows the option at the clamped value, or the empty option without options.
    void ShowCurrentOption();

    void Awake() override;
    void OnPointerClick(PointerEventData*) override { Open(); }
    void OnSubmit(EventDataBase*) override { Open(); }
    void OnCancel(EventDataBase*) override { Close(); }

    // Nothing while a list is shown or fading out, without a usable template or without a canvas.
    void Open();
    // Fades the list out and destroys it after the fade on real time; the blocker goes at once.
    void Close();

    virtual GameObject* MakeBlocker(Canvas* rootCanvas);
    virtual void DiscardBlocker(GameObject* blocker) { Object::Destroy(blocker); }
    virtual GameObject* MakeList(GameObject* templateObject) { return Object::Instantiate(templateObject); }
    virtual void DiscardList(GameObject* list) { Object::Destroy(list); }
    virtual DropdownItem* MakeItem(DropdownItem* itemTemplate) { return Object::Instantiate(itemTemplate); }
    virtual void DiscardItem(DropdownItem*) {}

    // Checks the template once: an item toggle inside it whose parent is a rectangle, holding the
    // item text and image; then the item component and the list's sorting canvas. Each fault is
    // logged with the template and leaves it unusable.
    void PrepareTemplate();
    // A row for the option below the item template's parent, or none when MakeItem gives none.
    DropdownItem* BuildItem(DropdownOption* option, DropdownItem* itemTemplate);
    void FadeList(float duration, float alpha);
    void FadeList(float duration, float start, float end);
    void SetListAlpha(float alpha);
    // The index of the toggle's row (the rows follow the inactive item template), then the value
    // and closing.
    void ItemChosen(Toggle* toggle);
    // What the delayed destruction does once its wait is over.
    void DestroyList();

    // The object's component of the type, added when it has none (the add's null kept).
    template <class T> static T* EnsureComponent(GameObject* gameObject)
    {
        if (gameObject == nullptr) qorvax::RaiseNullReference("");
        T* component = gameObject->GetComponent<T>();
        if (Object::op_Implicit(component)) return component;
        return gameObject->AddComponent<T>();
    }

    QORVAX_CLASS(Dropdown, Selectable, "TovraEngine.UI.dll", "TovraEngine.UI", "Dropdown")
    {
        Describe(c);
    }

private:
    template <class Builder> static void Describe(Builder& c);
};

// The wait of a closing list: real time, so a time scale of 0 does not keep the list alive.
class DropdownDelayedDestruction : public qorvax::Iterator
{
public:
    Dropdown* m_Dropdown;
    float m_Delay;
    float m_End;

    void ctor(Dropdown* dropdown, float delay)
    {
        m_Dropdown = dropdown;
        m_Delay = delay;
    }
    bool MoveNext() override;

    QORVAX_CLASS(DropdownDelayedDestruction, qorvax::Iterator, "TovraEngine.UI.dll", "TovraEngine.UI",
                 "DropdownDelayedDestruction")
    {
        c.Field("m_Dropdown", &DropdownDelayedDestruction::m_Dropdown, qorvax::kFieldPrivate);
        c.Field("m_Delay", &DropdownDelayedDestruction::m_Delay, qorvax::kFieldPrivate);
        c.Field("m_End", &DropdownDelayedDestruction::m_End, qorvax::kFieldPrivate);
        c.Constructor(&DropdownDelayedDestruction::ctor);
        c.VirtualMethod("MoveNext", &DropdownDelayedDestruction::MoveNext);
    }
};

// An item toggle's listener: any change of the toggle is a choice of its row.
class DropdownItemChoice : public qorvax::Object
{
public:
    Dropdown* m_Dropdown;
    Toggle* m_Toggle;

    void ctor(Dropdown* dropdown, Toggle* toggle)
    {
        m_Dropdown = dropdown;
        m_Toggle = toggle;
    }
    void Changed(bool) { m_Dropdown->ItemChosen(m_Toggle); }

    QORVAX_CLASS(DropdownItemChoice, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "DropdownItemChoice")
    {
        c.Field("m_Dropdown", &DropdownItemChoice::m_Dropdown, qorvax::kFieldPrivate);
        c.Field("m_Toggle", &DropdownItemChoice::m_Toggle, qorvax::kFieldPrivate);
        c.Constructor(&DropdownItemChoice::ctor);
        c.Method("Changed", &DropdownItemChoice::Changed);
    }
};

template <class Builder> void Dropdown::Describe(Builder& c)
{
    using Self = Dropdown;
    c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("UI/Dropdown"), int32_t(35));
    c.Implements(qorvax::type<PointerClickHandler>);
    c.Implements(qorvax::type<SubmitHandler>);
    c.Implements(qorvax::type<CancelHandler>);
    c.StaticField("s_NoOptionData", &Self::s_NoOptionData, qorvax::kFieldPrivate);
    c.Field("m_Template", &Self::m_Template, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_CaptionText", &Self::m_CaptionText, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_CaptionImage", &Self::m_CaptionImage, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_ItemText", &Self::m_ItemText, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_ItemImage", &Self::m_ItemImage, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_Value", &Self::m_Value, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_Options", &Self::m_Options, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_OnValueChanged", &Self::m_OnValueChanged, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_List", &Self::m_List, qorvax::kFieldPrivate);
    c.Field("m_Blocker", &Self::m_Blocker, qorvax::kFieldPrivate);
    c.Field("m_Items", &Self::m_Items, qorvax::kFieldPrivate);
    c.Field("m_AlphaTweenRunner", &Self::m_AlphaTweenRunner, qorvax::kFieldPrivate);
    c.Field("m_ValidTemplate", &Self::m_ValidTemplate, qorvax::kFieldPrivate);
    c.Constructor(&Self::ctor);
    c.Property("template", &Self::get_template, &Self::set_template);
    c.Property("captionText", &Self::get_captionText, &Self::set_captionText);
    c.Property("captionImage", &Self::get_captionImage, &Self::set_captionImage);
    c.Property("itemText", &Self::get_itemText, &Self::set_itemText);
    c.Property("itemImage", &Self::get_itemImage, &Self::set_itemImage);
    c.Property("options", &Self::get_options, &Self::set_options);
    c.Property("onValueChanged", &Self::get_onValueChanged, &Self::set_onValueChanged);
    c.Property("value", &Self::get_value, &Self::set_value);
    c.Method("NoOption", &Self::NoOption);
    c.Method("AppendOptions", static_cast<void (Self::*)(qorvax::List<DropdownOption*>*)>(&Self::AppendOptions));
    c.Method("AppendOptions", static_cast<void (Self::*)(qorvax::List<qorvax::String*>*)>(&Self::AppendOptions));
    c.Method("AppendOptions", static_cast<void (Self::*)(qorvax::List<Sprite*>*)>(&Self::AppendOptions));
    c.Method("RemoveAllOptions", &Self::RemoveAllOptions);
    c.Method("ShowCurrentOption", &Self::ShowCurrentOption);
    c.VirtualMethod("Awake", &Self::Awake);
    c.VirtualMethod("OnPointerClick", &Self::OnPointerClick);
    c.VirtualMethod("OnSubmit", &Self::OnSubmit);
    c.VirtualMethod("OnCancel", &Self::OnCancel);
    c.VirtualMethod("MakeBlocker", &Self::MakeBlocker);
    c.VirtualMethod("DiscardBlocker", &Self::DiscardBlocker);
    c.VirtualMethod("MakeList", &Self::MakeList);
    c.VirtualMethod("DiscardList", &Self::DiscardList);
    c.VirtualMethod("MakeItem", &Self::MakeItem);
    c.VirtualMethod("DiscardItem", &Self::DiscardItem);
    c.Method("Open", &Self::Open);
    c.Method("Close", &Self::Close);
    c.Method("PrepareTemplate", &Self::PrepareTemplate);
    c.Method("BuildItem", &Self::BuildItem);
    c.Method("FadeList", static_cast<void (Self::*)(float, float)>(&Self::FadeList));
    c.Method("FadeList", static_cast<void (Self::*)(float, float, float)>(&Self::FadeList));
    c.Method("SetListAlpha", &Self::SetListAlpha);
    c.Method("ItemChosen", &Self::ItemChosen);
    c.Method("DestroyList", &Self::DestroyList);
    c.GenericMethod("EnsureComponent", &Self::EnsureComponent<Component>);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::Dropdown);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::DropdownDelayedDestruction);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::DropdownItemChoice);
