#pragma once
// A toggle row of the make-item column: the icon and name of the item its record names; toggle
// changes go to the list's callback with the row.
#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/SlotRecords.h"
#include "Managed/TovraEngine.UI/Controls/Toggle.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UIMakeItem : public TovraEngine::QorvaxBehaviour
{
public:
    class ChangeCallback : public qorvax::MulticastDelegate
    {
    public:
        void Invoke(UIMakeItem* item, bool value);
        static ChangeCallback* Create(qorvax::Object* target, const qorvax::Method* method);
        QORVAX_CLASS(ChangeCallback, qorvax::MulticastDelegate, "Game.dll", "Game", "ChangeCallback")
        {
            c.DeclaringType(qorvax::type<UIMakeItem>);
            c.Method("Invoke", &ChangeCallback::Invoke);
        }
    };

    TovraEngine::UI::Toggle* toggle;
    TovraEngine::UI::Image* icon;
    TovraEngine::UI::Text* nameText;
    TovraEngine::Object* extra;
    ChangeCallback* changeCallback;
    SlotRecord* record;

    void Awake();
    // An item missing from the table leaves the icon and name as they were.
    void SetRecord(SlotRecord* value);
    SlotRecord* get_Record() { return record; }
    void set_ChangeCallback(ChangeCallback* callback) { changeCallback = callback; }
    void OnToggleChanged(bool value);

    QORVAX_CLASS(UIMakeItem, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIMakeItem")
    {
        c.Field("toggle", &UIMakeItem::toggle);
        c.Field("icon", &UIMakeItem::icon);
        c.Field("nameText", &UIMakeItem::nameText);
        c.Field("extra", &UIMakeItem::extra);
        c.Field("changeCallback", &UIMakeItem::changeCallback, qorvax::kFieldPrivate);
        c.Field("record", &UIMakeItem::record, qorvax::kFieldPrivate);
        c.Method("Awake", &UIMakeItem::Awake);
        c.Method("SetRecord", &UIMakeItem::SetRecord);
        c.Property("Record", &UIMakeItem::get_Record);
        c.Property("ChangeCallback", nullptr, &UIMakeItem::set_ChangeCallback);
        c.Method("OnToggleChanged", &UIMakeItem::OnToggleChanged);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIMakeItem::ChangeCallback);
QORVAX_DESCRIBED_IN_SOURCE(Game::UIMakeItem);
