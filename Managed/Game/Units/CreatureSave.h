#pragma once
// The saved file of the creatures the player owns and the one selected for the next run: the
// selected id as decimal text and the owned ids as a list of numbers. Without a file the player
// owns creature 1 and has it selected.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/SaveFile.h"

namespace Game
{
class CreatureSave : public SaveFile
{
public:
    qorvax::List<int32_t>* ownedIds;
    int32_t selectedId;

    void ctor();

    qorvax::List<int32_t>* get_OwnedIds() { return ownedIds; }
    int32_t get_Count() { return ownedIds->get_Count(); }
    int32_t get_SelectedId() { return selectedId; }
    void set_SelectedId(int32_t id) { selectedId = id; }
    bool IsOwned(int32_t id) { return ownedIds->Contains(id); }
    // Appends the id unless it is owned already.
    void Add(int32_t id)
    {
        if (!IsOwned(id))
            ownedIds->Add(id);
    }
    // The shop position (listIndex) of the creature record of that id; 0 without one.
    int32_t GetValueForId(int32_t id);

    // Owned (1), selected 1.
    void SetDefaults() override;
    // The selected id (1 when missing), then the owned ids in order. An element that is no whole
    // number raises the invalid-cast error with the ids before it kept.
    void ReadVersion() override;
    void ResetDictionary() override;

    QORVAX_CLASS(CreatureSave, SaveFile, "Game.dll", "Game", "CreatureSave")
    {
        c.Field("ownedIds", &CreatureSave::ownedIds);
        c.Field("selectedId", &CreatureSave::selectedId);
        c.Constructor(&CreatureSave::ctor);
        c.Property("OwnedIds", &CreatureSave::get_OwnedIds);
        c.Property("Count", &CreatureSave::get_Count);
        c.Property("SelectedId", &CreatureSave::get_SelectedId, &CreatureSave::set_SelectedId);
        c.Method("IsOwned", &CreatureSave::IsOwned);
        c.Method("Add", &CreatureSave::Add);
        c.Method("GetValueForId", &CreatureSave::GetValueForId);
        c.VirtualMethod("SetDefaults", &CreatureSave::SetDefaults);
        c.VirtualMethod("ReadVersion", &CreatureSave::ReadVersion);
        c.VirtualMethod("ResetDictionary", &CreatureSave::ResetDictionary);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::CreatureSave);
