#pragma once
// The item selection lobby: every item of the item table as a slot, the selected one dressed on
// the preview; an owned item can be made the current one, another bought after a confirmation.
// The purchase re-checks, when confirmed, that the item is still not owned and still affordable.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/UIItemSlotListView.h"
#include "Managed/Game/Screens/UIUnitLobby.h"

namespace Game
{
class UIItemSelectScreen : public UIUnitLobby
{
public:
    UIItemSlotListView* slotList;
    TovraEngine::GameObject* infoPanel;
    TovraEngine::UI::Image* infoIcon;

    void OnReady() override { Build(); }
    void SecondAction() override { SelectOwned(); }
    void ThirdAction() override { AskBuy(); }
    // The back button: the cover fades in, then the main scene loads.
    void FirstAction() override { CoverAndLeave(); }

    void Build();
    void OnSlotClicked(UIItemSlot* slot);
    void PreviewItem(int32_t id);
    void RefreshButtons();
    void SelectOwned();
    void AskBuy();
    void BuySelected();
    // After a purchase: the item's name and icon on the info panel.
    void ShowItemInfo(ItemRecord* record);
    void RefreshAll();

    QORVAX_CLASS(UIItemSelectScreen, UIUnitLobby, "Game.dll", "Game", "UIItemSelectScreen")
    {
        c.Field("slotList", &UIItemSelectScreen::slotList);
        c.Field("infoPanel", &UIItemSelectScreen::infoPanel);
        c.Field("infoIcon", &UIItemSelectScreen::infoIcon);
        c.VirtualMethod("OnReady", &UIItemSelectScreen::OnReady);
        c.VirtualMethod("SecondAction", &UIItemSelectScreen::SecondAction);
        c.VirtualMethod("ThirdAction", &UIItemSelectScreen::ThirdAction);
        c.VirtualMethod("FirstAction", &UIItemSelectScreen::FirstAction);
        c.Method("Build", &UIItemSelectScreen::Build);
        c.Method("OnSlotClicked", &UIItemSelectScreen::OnSlotClicked);
        c.Method("PreviewItem", &UIItemSelectScreen::PreviewItem);
        c.Method("RefreshButtons", &UIItemSelectScreen::RefreshButtons);
        c.Method("SelectOwned", &UIItemSelectScreen::SelectOwned);
        c.Method("AskBuy", &UIItemSelectScreen::AskBuy);
        c.Method("BuySelected", &UIItemSelectScreen::BuySelected);
        c.Method("ShowItemInfo", &UIItemSelectScreen::ShowItemInfo);
        c.Method("RefreshAll", &UIItemSelectScreen::RefreshAll);
    }

private:
    // The selected slot whose item is not owned, or none.
    UIItemSlot* SelectedUnowned();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIItemSelectScreen);
