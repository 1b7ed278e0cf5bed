#include "Managed/Game/Screens/SnapScrollSelector.h"

#include <cmath>

#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
bool Absent(te::Object* object)
{
    return te::Object::op_Equality(object, nullptr);
}

te::Vector2 AnchoredOf(te::GameObject* item)
{
    te::RectTransform* rect = item->GetComponent<te::RectTransform>();
    return Absent(rect) ? te::Vector2{0.0f, 0.0f} : rect->get_anchoredPosition();
}
} // namespace

void SnapScrollSelector::ctor()
{
    toggles = qorvax::New<qorvax::List<PrefToggleItem*>>();
}

void SnapScrollSelector::Start()
{
    if (listItems == nullptr || Absent(content) || Absent(centreMarker))
    {
        te::Debug::LogError(qorvax::StringNew("SnapScrollSelector: the list, its content or the centre marker is missing; the selector does nothing"));
        return;
    }
    itemCount = listItems->Length();
    absDistances = qorvax::NewArray<float>(itemCount);
    signedDistances = qorvax::NewArray<float>(itemCount);
    if (itemCount >= 2 && !Absent((*listItems)[0]) && !Absent((*listItems)[1]))
        itemSpacing = int32_t(std::fabs(AnchoredOf((*listItems)[1]).x - AnchoredOf((*listItems)[0]).x));
    for (te::GameObject* item : *listItems)
    {
        PrefToggleItem* toggle = Absent(item) ? nullptr : item->GetComponent<PrefToggleItem>();
        toggles->Add(toggle);
        if (!Absent(toggle))
            toggle->Init();
    }
}

bool SnapScrollSelector::Ready()
{
    return listItems != nullptr && absDistances != nullptr && itemCount > 0 && !Absent(content) && !Absent(centreMarker);
}

void SnapScrollSelector::Update()
{
    if (!Ready())
        return;
    const float centre = centreMarker->get_transform()->get_position().x;
    float nearest = INFINITY;
    for (int32_t i = 0; i < itemCount; ++i)
    {
        te::GameObject* item = (*listItems)[i];
        const float distance = Absent(item) ? INFINITY : centre - item->get_transform()->get_position().x;
        (*signedDistances)[i] = distance;
        (*absDistances)[i] = std::fabs(distance);
        nearest = std::fmin(nearest, (*absDistances)[i]);
    }
    for (int32_t i = 0; i < itemCount; ++i)
        if ((*absDistances)[i] == nearest)
            selectedIndex = i;
    if (dragging)
        return;
    te::GameObject* selected = (*listItems)[selectedIndex];
    if (Absent(selected))
        return;
    const te::Vector2 at = content->get_anchoredPosition();
    const float goal = -AnchoredOf(selected).x;
    const float factor = te::Mathf::Clamp01(te::Time::get_deltaTime() * 5.0f);
    content->set_anchoredPosition({at.x + (goal - at.x) * factor, at.y});
    for (te::GameObject* item : *listItems)
        if (!Absent(item))
            item->get_transform()->set_localScale({1.0f, 1.0f, 1.0f});
    selected->get_transform()->set_localScale({2.0f, 2.0f, 1.0f});
    ShowName();
}

void SnapScrollSelector::ConfirmSelected()
{
    if (!Ready() || selectedIndex >= toggles->get_Count())
        return;
    if (PrefToggleItem* toggle = toggles->get_Item(selectedIndex); !Absent(toggle))
        toggle->TurnOn();
    ShowName();
}

void SnapScrollSelector::ShowName()
{
    if (Absent(nameLabel) || selectedIndex >= toggles->get_Count())
        return;
    PrefToggleItem* toggle = toggles->get_Item(selectedIndex);
    if (!Absent(toggle) && toggle->itemName != nullptr)
        nameLabel->set_text(toggle->itemName);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::SnapScrollSelector);
