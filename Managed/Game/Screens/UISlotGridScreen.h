#pragma once
// A screen of slot views showing a list of slot data, one entry per view (surplus views hidden),
// with a detail sub-screen of the same kind opened over the same data.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/UISlot.h"

namespace Game
{
class UISlotGridScreen : public UIScreen
{
public:
    TovraEngine::UI::Button* closeButton;
    TovraEngine::UI::Button* detailButton;
    TovraEngine::UI::Button* closeDetailButton;
    qorvax::Array<UISlot*>* slotViews;
    UISlotGridScreen* detailScreen;
    SlotDataSet* data;

    void OnAwake() override;
    // Shown with the detail and every slot view hidden.
    void Show() override;
    // Nothing unless apply; view i shows entry i, views past the list are hidden.
    virtual void SetData(SlotDataSet* value, bool apply);
    void CloseScreen() { Hide(); }
    // Opens the detail over the data unless it is open; a null entry raises the null-reference
    // error before anything changes.
    void OpenDetail();
    void CloseDetail();

    QORVAX_CLASS(UISlotGridScreen, UIScreen, "Game.dll", "Game", "UISlotGridScreen")
    {
        c.Field("closeButton", &UISlotGridScreen::closeButton);
        c.Field("detailButton", &UISlotGridScreen::detailButton);
        c.Field("closeDetailButton", &UISlotGridScreen::closeDetailButton);
        c.Field("slotViews", &UISlotGridScreen::slotViews);
        c.Field("detailScreen", &UISlotGridScreen::detailScreen);
        c.Field("data", &UISlotGridScreen::data, qorvax::kFieldPrivate);
        c.VirtualMethod("OnAwake", &UISlotGridScreen::OnAwake);
        c.VirtualMethod("Show", &UISlotGridScreen::Show);
        c.VirtualMethod("SetData", &UISlotGridScreen::SetData);
        c.Method("CloseScreen", &UISlotGridScreen::CloseScreen);
        c.Method("OpenDetail", &UISlotGridScreen::OpenDetail);
        c.Method("CloseDetail", &UISlotGridScreen::CloseDetail);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UISlotGridScreen);
