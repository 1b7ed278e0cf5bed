#pragma once
// The vertical column of make-item rows, their toggles in the toggle group on the content rect.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/UIListView.h"
#include "Managed/Game/Screens/UIMakeItem.h"

namespace Game
{
class UIMakeItemListView : public UIListView
{
public:
    // Destroys every row and puts the content back at (0, 0, 0), 320 high.
    void Clear() override;
    // Height s + s × count along y, its top at the origin.
    void UpdateContentSize() override;
    // The n-th row at (0, s × 0.5 − s × n, 0); a null record adds nothing.
    void AddItem(SlotRecord* record, UIMakeItem::ChangeCallback* callback);

    QORVAX_CLASS(UIMakeItemListView, UIListView, "Game.dll", "Game", "UIMakeItemListView")
    {
        c.VirtualMethod("Clear", &UIMakeItemListView::Clear);
        c.VirtualMethod("UpdateContentSize", &UIMakeItemListView::UpdateContentSize);
        c.Method("AddItem", &UIMakeItemListView::AddItem);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIMakeItemListView);
