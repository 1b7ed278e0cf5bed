#pragma once
// One item of the item table as a slot of the item selection row: its icon, a dark lock overlay
// while the item is not owned and a mark on the current item. UITypeBadge shows which counter a
// price is paid with.
#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ItemRecord.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Graphics/Graphic.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UIItemSlot : public TovraEngine::QorvaxBehaviour
{
public:
    class ClickCallback : public qorvax::MulticastDelegate
    {
    public:
        void Invoke(UIItemSlot* slot);
        static ClickCallback* Create(qorvax::Object* target, const qorvax::Method* method);
        QORVAX_CLASS(ClickCallback, qorvax::MulticastDelegate, "Game.dll", "Game", "ClickCallback")
        {
            c.DeclaringType(qorvax::type<UIItemSlot>);
            c.Method("Invoke", &ClickCallback::Invoke);
        }
    };

    // The overlay's alpha over an item not owned.
    static constexpr float kLockedAlpha = 0.6f;

    TovraEngine::UI::Button* button;
    ItemRecord* record;
    ClickCallback* clickCallback;
    TovraEngine::Component* currentMark;
    TovraEngine::UI::Image* icon;
    TovraEngine::UI::Graphic* lockOverlay;

    void Awake();
    // The icon from the record's icon path (none for an empty or missing one), then Refresh.
    void SetRecord(ItemRecord* value);
    // Owned: a clear overlay, the mark on the current item; else the dark overlay, no mark.
    virtual void Refresh();
    bool IsOwned();
    void SetCurrentMarkActive(bool active);
    bool IsCurrentMarkActive();
    ItemRecord* get_Record() { return record; }
    void set_ClickCallback(ClickCallback* callback) { clickCallback = callback; }
    void OnClick();

    QORVAX_CLASS(UIItemSlot, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIItemSlot")
    {
        c.Field("button", &UIItemSlot::button);
        c.Field("record", &UIItemSlot::record, qorvax::kFieldPrivate);
        c.Field("clickCallback", &UIItemSlot::clickCallback, qorvax::kFieldPrivate);
        c.Field("currentMark", &UIItemSlot::currentMark);
        c.Field("icon", &UIItemSlot::icon);
        c.Field("lockOverlay", &UIItemSlot::lockOverlay);
        c.VirtualMethod("Refresh", &UIItemSlot::Refresh);
        c.Method("Awake", &UIItemSlot::Awake);
        c.Method("SetRecord", &UIItemSlot::SetRecord);
        c.Method("IsOwned", &UIItemSlot::IsOwned);
        c.Method("SetCurrentMarkActive", &UIItemSlot::SetCurrentMarkActive);
        c.Method("IsCurrentMarkActive", &UIItemSlot::IsCurrentMarkActive);
        c.Property("Record", &UIItemSlot::get_Record);
        c.Property("ClickCallback", nullptr, &UIItemSlot::set_ClickCallback);
        c.Method("OnClick", &UIItemSlot::OnClick);
    }
};

class UITypeBadge : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::GameObject* secondCounterChild;
    TovraEngine::GameObject* currencyChild;

    // The badge on; the kind-2 child only for 2, the kind-1 child only for 1.
    void ShowKind(int32_t kind);
    void HideBadge() { get_gameObject()->SetActive(false); }

    QORVAX_CLASS(UITypeBadge, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UITypeBadge")
    {
        c.Field("secondCounterChild", &UITypeBadge::secondCounterChild);
        c.Field("currencyChild", &UITypeBadge::currencyChild);
        c.Method("ShowKind", &UITypeBadge::ShowKind);
        c.Method("HideBadge", &UITypeBadge::HideBadge);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIItemSlot::ClickCallback);
QORVAX_DESCRIBED_IN_SOURCE(Game::UIItemSlot);
QORVAX_DESCRIBED_IN_SOURCE(Game::UITypeBadge);
