#pragma once
// The persistent service that loads and saves the player's data through four saved parts and
// carries out the screens' two currency transactions, buying an item and granting currency. Every
// transaction and save is a coroutine the calling screen starts on the service, so the saving and
// what follows it spread over frames.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/FixedDataFiles.h"
#include "Managed/Game/Data/ItemRecord.h"
#include "Managed/TovraEngine/Events/EventCallback.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class ProgressService : public TovraEngine::QorvaxBehaviour
{
public:
    qorvax::Dictionary<qorvax::Object*, qorvax::Object*>* registry;
    SlotA* slotA;
    PlayerSlot* playerSlot;
    ItemSlot* itemSlot;
    SlotD* slotD;

    void ctor();

    // The service, made on its own object that survives scene loads when there is none (or it was
    // destroyed).
    static ProgressService* get_Instance();
    static bool get_Loaded() { return s_Loaded; }

    // The four parts, in order, unless they were loaded already.
    void LoadAllOnce();
    // Adds the pair unless the key is there (the first value wins).
    void Register(qorvax::Object* key, qorvax::Object* value);

    // The coroutines; each saves or loads when it is started.
    // Loads the four parts, waits 1.5 s, calls the callback (when given), waits a frame.
    qorvax::IEnumerator* ReloadAll(TovraEngine::Events::EventCallback<>* callback);
    // Adds the amount to the second counter (kind 2) or the currency, saves the player, shows
    // text 4 (kind 2) or 5 with the amount, waits a frame.
    qorvax::IEnumerator* GrantCurrency(int32_t kind, int32_t amount);
    // The grant's popup text: text 4 (kind 2) or 5 of the registry's text table, formatted with the
    // amount.
    static qorvax::String* GrantMessage(int32_t kind, int32_t amount);
    // Waits a frame; then owns the item, pays its price (no balance check), saves the player and
    // the items, waits 0.5 s and shows the item on the item selection screen when one is open.
    qorvax::IEnumerator* Buy(ItemRecord* item);
    // Player, slot D, slot A, items; then waits 0.5 s.
    qorvax::IEnumerator* SaveAll();
    // Each saves its parts and waits a frame.
    qorvax::IEnumerator* SavePlayer();
    qorvax::IEnumerator* SaveItems();
    qorvax::IEnumerator* SaveSlotA();
    qorvax::IEnumerator* SaveSlotAAndPlayer();

    QORVAX_CLASS(ProgressService, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "ProgressService")
    {
        c.StaticField("instance", &s_Instance, qorvax::kFieldPrivate);
        c.StaticField("loaded", &s_Loaded, qorvax::kFieldPrivate);
        c.Field("registry", &ProgressService::registry);
        c.Field("slotA", &ProgressService::slotA);
        c.Field("playerSlot", &ProgressService::playerSlot);
        c.Field("itemSlot", &ProgressService::itemSlot);
        c.Field("slotD", &ProgressService::slotD);
        c.Constructor(&ProgressService::ctor);
        c.Property("Instance", &ProgressService::get_Instance);
        c.Property("Loaded", &ProgressService::get_Loaded);
        c.Method("LoadAllOnce", &ProgressService::LoadAllOnce);
        c.Method("Register", &ProgressService::Register);
        c.Method("ReloadAll", &ProgressService::ReloadAll);
        c.Method("GrantCurrency", &ProgressService::GrantCurrency);
        c.Method("Buy", &ProgressService::Buy);
        c.Method("GrantMessage", &ProgressService::GrantMessage);
        c.Method("SaveAll", &ProgressService::SaveAll);
        c.Method("SavePlayer", &ProgressService::SavePlayer);
        c.Method("SaveItems", &ProgressService::SaveItems);
        c.Method("SaveSlotA", &ProgressService::SaveSlotA);
        c.Method("SaveSlotAAndPlayer", &ProgressService::SaveSlotAAndPlayer);
    }

    // Sets the flag and loads the four parts in order.
    void ReloadParts();

private:
    static inline ProgressService* s_Instance = nullptr;
    static inline bool s_Loaded = false;
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ProgressService);
