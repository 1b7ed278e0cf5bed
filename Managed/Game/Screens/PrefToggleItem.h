#pragma once
// One item of a snap scroll list whose on/off state is remembered in the preference store under
// its name and a fixed suffix; its graphic shows the on or the off colour.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine.UI/Graphics/Graphic.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class PrefToggleItem : public TovraEngine::QorvaxBehaviour
{
public:
    qorvax::String* itemName;
    TovraEngine::Color onColour;
    TovraEngine::Color offColour;
    qorvax::String* prefKey;
    int32_t isOn;
    TovraEngine::UI::Graphic* graphic;

    void ctor();
    // Takes the object's graphic, builds the key, loads and applies.
    void Init();
    // The stored value when the key is present; otherwise isOn stays.
    void Load();
    // Stores isOn and flushes the store.
    void Save();
    void TurnOn();
    // Nothing without a graphic.
    void Apply();

    QORVAX_CLASS(PrefToggleItem, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "PrefToggleItem")
    {
        c.Field("itemName", &PrefToggleItem::itemName);
        c.Field("onColour", &PrefToggleItem::onColour);
        c.Field("offColour", &PrefToggleItem::offColour);
        c.Field("prefKey", &PrefToggleItem::prefKey);
        c.Field("isOn", &PrefToggleItem::isOn);
        c.Field("graphic", &PrefToggleItem::graphic);
        c.Constructor(&PrefToggleItem::ctor);
        c.Method("Init", &PrefToggleItem::Init);
        c.Method("Load", &PrefToggleItem::Load);
        c.Method("Save", &PrefToggleItem::Save);
        c.Method("TurnOn", &PrefToggleItem::TurnOn);
        c.Method("Apply", &PrefToggleItem::Apply);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::PrefToggleItem);
