#pragma once
// A small screen showing one slot: first-kind data (an icon and a number) or second-kind data (an
// item's icon and a count), never both; a click reaches the callback only while it holds data.
#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/SlotRecords.h"
#include "Managed/Game/Screens/UICooldownFill.h"
#include "Managed/Game/Screens/UIScreen.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"

namespace Game
{
class UISlot : public UIScreen
{
public:
    class ClickCallback : public qorvax::MulticastDelegate
    {
    public:
        void Invoke(UISlot* slot);
        static ClickCallback* Create(qorvax::Object* target, const qorvax::Method* method);
        QORVAX_CLASS(ClickCallback, qorvax::MulticastDelegate, "Game.dll", "Game", "ClickCallback")
        {
            c.DeclaringType(qorvax::type<UISlot>);
            c.Method("Invoke", &ClickCallback::Invoke);
        }
    };

    TovraEngine::UI::Button* button;
    TovraEngine::UI::Text* firstText;
    TovraEngine::UI::Text* secondText;
    TovraEngine::UI::Text* numberText;
    TovraEngine::UI::Image* icon;
    UICooldownFill* cooldownFill;
    TovraEngine::Component* mark;
    SlotData* data;
    SlotCountData* countData;
    ClickCallback* clickCallback;

    void OnAwake() override;
    // The icon stays hidden until data is shown.
    void Show() override;
    virtual void ShowData(SlotData* value);
    virtual void ShowCountData(SlotCountData* value);
    virtual void OnClick();
    void ClearTexts();
    void SetMarkActive(bool active);
    bool IsMarkActive();
    SlotData* get_Data() { return data; }
    SlotCountData* get_CountData() { return countData; }
    void set_ClickCallback(ClickCallback* callback) { clickCallback = callback; }
    // The button's listener, through the virtual slot.
    void Clicked() { OnClick(); }

    QORVAX_CLASS(UISlot, UIScreen, "Game.dll", "Game", "UISlot")
    {
        c.Field("button", &UISlot::button);
        c.Field("firstText", &UISlot::firstText);
        c.Field("secondText", &UISlot::secondText);
        c.Field("numberText", &UISlot::numberText);
        c.Field("icon", &UISlot::icon);
        c.Field("cooldownFill", &UISlot::cooldownFill);
        c.Field("mark", &UISlot::mark);
        c.Field("data", &UISlot::data, qorvax::kFieldPrivate);
        c.Field("countData", &UISlot::countData, qorvax::kFieldPrivate);
        c.Field("clickCallback", &UISlot::clickCallback, qorvax::kFieldPrivate);
        c.VirtualMethod("OnAwake", &UISlot::OnAwake);
        c.VirtualMethod("Show", &UISlot::Show);
        c.VirtualMethod("ShowData", &UISlot::ShowData);
        c.VirtualMethod("ShowCountData", &UISlot::ShowCountData);
        c.VirtualMethod("OnClick", &UISlot::OnClick);
        c.Method("ClearTexts", &UISlot::ClearTexts);
        c.Method("SetMarkActive", &UISlot::SetMarkActive);
        c.Method("IsMarkActive", &UISlot::IsMarkActive);
        c.Property("Data", &UISlot::get_Data);
        c.Property("CountData", &UISlot::get_CountData);
        c.Property("ClickCallback", nullptr, &UISlot::set_ClickCallback);
        c.Method("Clicked", &UISlot::Clicked);
    }
};

// A slot whose show and hide are the base's own.
class UISlotVariant : public UISlot
{
public:
    void Show() override { UISlot::Show(); }
    void Hide() override { UISlot::Hide(); }

    QORVAX_CLASS(UISlotVariant, UISlot, "Game.dll", "Game", "UISlotVariant")
    {
        c.VirtualMethod("Show", &UISlotVariant::Show);
        c.VirtualMethod("Hide", &UISlotVariant::Hide);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UISlot::ClickCallback);
QORVAX_DESCRIBED_IN_SOURCE(Game::UISlot);
QORVAX_DESCRIBED_IN_SOURCE(Game::UISlotVariant);
