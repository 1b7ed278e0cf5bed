#pragma once
// A sideways list of canvas items dragged by a scroll view: between drags the item nearest the
// centre marker (the later of equals) is selected, the content glides to centre it, it shows at
// twice the size and its name in the label. Confirming turns the item on for good.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/PrefToggleItem.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/RectTransform.h"

namespace Game
{
class SnapScrollSelector : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::RectTransform* content;
    qorvax::Array<TovraEngine::GameObject*>* listItems;
    TovraEngine::Component* centreMarker;
    TovraEngine::UI::Text* nameLabel;
    qorvax::Array<float>* absDistances;
    qorvax::Array<float>* signedDistances;
    bool dragging;
    int32_t itemSpacing;
    int32_t selectedIndex;
    int32_t itemCount;
    // One per item in item order; none for an item without a toggle.
    qorvax::List<PrefToggleItem*>* toggles;

    void ctor();
    void Start();
    void Update();
    void BeginDrag() { dragging = true; }
    void EndDrag() { dragging = false; }
    void ConfirmSelected();
    int32_t get_SelectedIndex() { return selectedIndex; }

    QORVAX_CLASS(SnapScrollSelector, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "SnapScrollSelector")
    {
        c.Field("content", &SnapScrollSelector::content);
        c.Field("listItems", &SnapScrollSelector::listItems);
        c.Field("centreMarker", &SnapScrollSelector::centreMarker);
        c.Field("nameLabel", &SnapScrollSelector::nameLabel);
        c.Field("absDistances", &SnapScrollSelector::absDistances);
        c.Field("signedDistances", &SnapScrollSelector::signedDistances);
        c.Field("dragging", &SnapScrollSelector::dragging);
        c.Field("itemSpacing", &SnapScrollSelector::itemSpacing);
        c.Field("selectedIndex", &SnapScrollSelector::selectedIndex);
        c.Field("itemCount", &SnapScrollSelector::itemCount);
        c.Field("toggles", &SnapScrollSelector::toggles);
        c.Constructor(&SnapScrollSelector::ctor);
        c.Method("Start", &SnapScrollSelector::Start);
        c.Method("Update", &SnapScrollSelector::Update);
        c.Method("BeginDrag", &SnapScrollSelector::BeginDrag);
        c.Method("EndDrag", &SnapScrollSelector::EndDrag);
        c.Method("ConfirmSelected", &SnapScrollSelector::ConfirmSelected);
        c.Property("SelectedIndex", &SnapScrollSelector::get_SelectedIndex);
    }

private:
    // The list, its content and the marker are all present, the distances made at start.
    bool Ready();
    void ShowName();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::SnapScrollSelector);
