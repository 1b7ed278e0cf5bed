#pragma once
// A screen that runs its sub-view once per count up to a target, one run after the other, and
// closes itself when the target is reached. The sub-view shows the record's text and stays busy
// for its duration.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/SlotRecords.h"
#include "Managed/Game/Screens/UIScreen.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"

namespace Game
{
class UIRepeatView : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::UI::Text* text;
    // Seconds of frame time a run lasts.
    float duration;
    float remaining;
    bool busy;

    void ctor() { duration = 0.5f; }

    void StartWith(qorvax::String* value);
    void Update();
    bool get_IsBusy() { return busy; }

    QORVAX_CLASS(UIRepeatView, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIRepeatView")
    {
        c.Field("text", &UIRepeatView::text);
        c.Field("duration", &UIRepeatView::duration);
        c.Field("remaining", &UIRepeatView::remaining, qorvax::kFieldPrivate);
        c.Field("busy", &UIRepeatView::busy, qorvax::kFieldPrivate);
        c.Constructor(&UIRepeatView::ctor);
        c.Method("StartWith", &UIRepeatView::StartWith);
        c.Method("Update", &UIRepeatView::Update);
        c.Property("IsBusy", &UIRepeatView::get_IsBusy);
    }
};

class UIRepeatScreen : public UIScreen
{
public:
    UIRepeatView* subView;
    TovraEngine::UI::Text* countText;
    int32_t targetCount;
    int32_t currentCount;
    SlotTextRecord* record;

    // Shown from count 0; the first run starts at once when the record has a text.
    void Open(SlotTextRecord* value, int32_t target);
    // Hides once the target is reached; else starts the next run when the sub-view is idle.
    void OnUpdate() override;

    QORVAX_CLASS(UIRepeatScreen, UIScreen, "Game.dll", "Game", "UIRepeatScreen")
    {
        c.Field("subView", &UIRepeatScreen::subView);
        c.Field("countText", &UIRepeatScreen::countText);
        c.Field("targetCount", &UIRepeatScreen::targetCount);
        c.Field("currentCount", &UIRepeatScreen::currentCount);
        c.Field("record", &UIRepeatScreen::record, qorvax::kFieldPrivate);
        c.Method("Open", &UIRepeatScreen::Open);
        c.VirtualMethod("OnUpdate", &UIRepeatScreen::OnUpdate);
    }

private:
    void StartRun();
    void WriteCount();
};

// A screen that opens when it is marked busy.
class UIBusyScreen : public UIScreen
{
public:
    bool busy;

    void SetBusy(bool value)
    {
        busy = value;
        if (value)
            Show();
    }

    QORVAX_CLASS(UIBusyScreen, UIScreen, "Game.dll", "Game", "UIBusyScreen")
    {
        c.Field("busy", &UIBusyScreen::busy);
        c.Method("SetBusy", &UIBusyScreen::SetBusy);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIRepeatView);
QORVAX_DESCRIBED_IN_SOURCE(Game::UIRepeatScreen);
QORVAX_DESCRIBED_IN_SOURCE(Game::UIBusyScreen);
