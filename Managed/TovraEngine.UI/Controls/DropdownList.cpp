#include <cmath>
#include <string>

#include "Kits/Qorvax/Text.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Controls/Dropdown.h"
#include "Managed/TovraEngine.UI/EventSystem/GraphicRaycaster.h"
#include "Managed/TovraEngine/RectTransformUtility.h"
#include "Managed/TovraEngine/Time.h"

namespace TovraEngine::UI
{
void Dropdown::Open()
{
    if (!IsActive() || !IsInteractable() || !Object::op_Equality(m_List, nullptr)) return;
    if (!m_ValidTemplate)
    {
        PrepareTemplate();
        if (!m_ValidTemplate) return;
    }
    Canvas* rootCanvas = GetComponentInParent<Canvas>();
    if (Object::op_Equality(rootCanvas, nullptr)) return;

    GameObject* templateObject = m_Template->get_gameObject();
    templateObject->SetActive(true);
    m_List = MakeList(templateObject);
    m_List->set_name(qorvax::StringNew(kListName));
    m_List->SetActive(true);
    auto* listRect = qorvax::DownCast<RectTransform>(m_List->get_transform());
    listRect->SetParent(m_Template->get_parent(), false);

    DropdownItem* itemTemplate = m_List->GetComponentInChildren<DropdownItem>();
    auto* contentRect = qorvax::DownCast<RectTransform>(itemTemplate->get_rectTransform()->get_parent());
    itemTemplate->get_rectTransform()->get_gameObject()->SetActive(true);

    // The item's margins inside the content, kept for every row.
    const Rect contentRectangle = contentRect->get_rect();
    const Rect itemRectangle = itemTemplate->get_rectTransform()->get_rect();
    const Vector3 itemPosition = itemTemplate->get_rectTransform()->get_localPosition();
    const Vector2 offsetMin = itemRectangle.get_min() - contentRectangle.get_min() + Vector2{itemPosition.x, itemPosition.y};
    const Vector2 offsetMax = itemRectangle.get_max() - contentRectangle.get_max() + Vector2{itemPosition.x, itemPosition.y};
    const Vector2 itemSize = itemRectangle.get_size();

    m_Items->Clear();
    qorvax::List<DropdownOption*>* options = get_options();
    Toggle* previous = nullptr;
    for (int32_t i = 0; i < options->get_Count(); ++i)
    {
        DropdownItem* item = BuildItem(options->get_Item(i), itemTemplate);
        if (item == nullptr) continue;
        Toggle* toggle = item->get_toggle();
        toggle->set_isOn(i == m_Value);
        toggle->m_OnValueChanged->AddListener(Events::NewEventCallback<bool>(
            qorvax::New<DropdownItemChoice>(this, toggle), qorvax::ClassOf<DropdownItemChoice>()->GetMethod("Changed")));
        if (toggle->get_isOn()) toggle->Select();
        if (previous != nullptr)
        {
            NavigationSettings before = previous->get_navigation();
            NavigationSettings here = toggle->get_navigation();
            before.m_Mode = NavigationMode::Explicit;
            here.m_Mode = NavigationMode::Explicit;
            before.m_SelectOnDown = toggle;
            before.m_SelectOnRight = toggle;
            here.m_SelectOnLeft = previous;
            here.m_SelectOnUp = previous;
            previous->set_navigation(before);
            toggle->set_navigation(here);
        }
        previous = toggle;
    }

    const int32_t count = m_Items->get_Count();
    Vector2 contentSize = contentRect->get_sizeDelta();
    contentSize.y = itemSize.y * count + offsetMin.y - offsetMax.y;
    contentRect->set_sizeDelta(contentSize);
    // A list taller than its rows shrinks to them.
    const float extra = listRect->get_rect().get_height() - contentRect->get_rect().get_height();
    if (extra > 0)
    {
        Vector2 listSize = listRect->get_sizeDelta();
        listSize.y -= extra;
        listRect->set_sizeDelta(listSize);
    }

    // A list that would leave the canvas opens the other way on that axis.
    auto* corners = qorvax::NewArray<Vector3>(4);
    listRect->GetWorldCorners(corners);
    auto* canvasRect = qorvax::DownCast<RectTransform>(rootCanvas->get_transform());
    const Rect canvasRectangle = canvasRect->get_rect();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        bool outside = false;
        for (int32_t i = 0; i < 4; ++i)
        {
            const Vector3 corner = canvasRect->InverseTransformPoint(corners->Data()[i]);
            const float along = axis == 0 ? corner.x : corner.y;
            const float low = axis == 0 ? canvasRectangle.get_xMin() : canvasRectangle.get_yMin();
            const float high = axis == 0 ? canvasRectangle.get_xMax() : canvasRectangle.get_yMax();
            if (along < low || along > high) outside = true;
        }
        if (outside) RectTransformUtility::FlipLayoutOnAxis(listRect, axis, false, false);
    }

    // Rows from the top: the first option highest.
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform* row = m_Items->get_Item(i)->get_rectTransform();
        row->set_anchorMin(Vector2{row->get_anchorMin().x, 0});
        row->set_anchorMax(Vector2{row->get_anchorMax().x, 0});
        row->set_anchoredPosition(Vector2{row->get_anchoredPosition().x,
                                          offsetMin.y + itemSize.y * float(count - 1 - i) + itemSize.y * row->get_pivot().y});
        row->set_sizeDelta(Vector2{row->get_sizeDelta().x, itemSize.y});
    }

    FadeList(kFadeDuration, 0, 1);
    templateObject->SetActive(false);
    itemTemplate->get_gameObject()->SetActive(false);
    m_Blocker = MakeBlocker(rootCanvas);
}

DropdownItem* Dropdown::BuildItem(DropdownOption* option, DropdownItem* itemTemplate)
{
    DropdownItem* item = MakeItem(itemTemplate);
    if (item == nullptr) return nullptr;
    item->get_rectTransform()->SetParent(itemTemplate->get_rectTransform()->get_parent(), false);
    item->get_gameObject()->SetActive(true);
    qorvax::String* name = qorvax::StringNew(kItemPrefix + std::to_string(m_Items->get_Count()));
    if (option->get_text() != nullptr)
        name = qorvax::StringConcat(qorvax::StringConcat(name, qorvax::StringNew(kItemSeparator)), option->get_text());
    item->get_gameObject()->set_name(name);
    if (!Object::op_Equality(item->get_toggle(), nullptr)) item->get_toggle()->set_isOn(false);
    if (!Object::op_Equality(item->get_text(), nullptr)) item->get_text()->set_text(option->get_text());
    if (!Object::op_Equality(item->get_image(), nullptr))
    {
        item->get_image()->set_sprite(option->get_image());
        item->get_image()->set_enabled(!Object::op_Equality(option->get_image(), nullptr));
    }
    m_Items->Add(item);
    return item;
}

GameObject* Dropdown::MakeBlocker(Canvas* rootCanvas)
{
    auto* blocker = qorvax::New<GameObject>(qorvax::StringNew(kBlockerName));
    auto* rect = blocker->AddComponent<RectTransform>();
    rect->SetParent(rootCanvas->get_transform(), false);
    rect->set_anchorMin(Vector2{0, 0});
    rect->set_anchorMax(Vector2{1, 1});
    rect->set_sizeDelta(Vector2{0, 0});

    Canvas* listCanvas = m_List->GetComponent<Canvas>();
    auto* canvas = blocker->AddComponent<Canvas>();
    canvas->set_overrideSorting(true);
    canvas->set_sortingLayerID(listCanvas->get_sortingLayerID());
    canvas->set_sortingOrder(listCanvas->get_sortingOrder() - 1);

    blocker->AddComponent<GraphicRaycaster>();
    blocker->AddComponent<CanvasRenderer>();
    blocker->AddComponent<Image>()->set_color(Color{0, 0, 0, 0});
    blocker->AddComponent<Button>()->get_onClick()->AddListener(
        Events::NewEventCallback<>(this, qorvax::ClassOf<Dropdown>()->GetMethod("Close")));
    return blocker;
}

void Dropdown::Close()
{
    if (!Object::op_Equality(m_List, nullptr))
    {
        FadeList(kFadeDuration, 0);
        // An inactive dropdown runs no coroutine: its list goes at once, or no later open could
        // show one.
        if (IsActive())
            StartCoroutine_Auto(qorvax::New<DropdownDelayedDestruction>(this, kFadeDuration));
        else
            DestroyList();
    }
    if (!Object::op_Equality(m_Blocker, nullptr)) DiscardBlocker(m_Blocker);
    m_Blocker = nullptr;
    Select();
}

void Dropdown::FadeList(float duration, float alpha)
{
    FadeList(duration, m_List->GetComponent<CanvasGroup>()->get_alpha(), alpha);
}

void Dropdown::FadeList(float duration, float start, float end)
{
    if (start == end || (std::isnan(start) && std::isnan(end))) return;
    FloatTweenInfo tween{};
    tween.set_duration(duration);
    tween.set_startValue(start);
    tween.set_targetValue(end);
    tween.set_ignoreTimeScale(true);
    tween.AddOnChangedCallback(Events::NewEventCallback<float>(this, qorvax::ClassOf<Dropdown>()->GetMethod("SetListAlpha")));
    m_AlphaTweenRunner->StartTween(tween);
}

void Dropdown::SetListAlpha(float alpha)
{
    if (Object::op_Equality(m_List, nullptr)) return;
    m_List->GetComponent<CanvasGroup>()->set_alpha(alpha);
}

void Dropdown::ItemChosen(Toggle* toggle)
{
    if (!toggle->get_isOn()) toggle->set_isOn(true);
    Transform* row = toggle->get_transform();
    Transform* content = row->get_parent();
    int32_t position = -1;
    for (int32_t i = 0; i < content->get_childCount(); ++i)
        if (Object::op_Equality(content->GetChild(i), row))
        {
            position = i;
            break;
        }
    if (position <= 0) return;
    set_value(position - 1);
    Close();
}

void Dropdown::DestroyList()
{
    for (int32_t i = 0; i < m_Items->get_Count(); ++i)
        if (!Object::op_Equality(m_Items->get_Item(i), nullptr)) DiscardItem(m_Items->get_Item(i));
    m_Items->Clear();
    if (!Object::op_Equality(m_List, nullptr)) DiscardList(m_List);
    m_List = nullptr;
}

bool DropdownDelayedDestruction::MoveNext()
{
    switch (state)
    {
    case 0: m_End = Time::get_realtimeSinceStartup() + m_Delay; break;
    case 1: break;
    default: return false;
    }
    if (Time::get_realtimeSinceStartup() < m_End)
    {
        current = nullptr;
        state = 1;
        return true;
    }
    m_Dropdown->DestroyList();
    state = -1;
    return false;
}
} // namespace TovraEngine::UI
