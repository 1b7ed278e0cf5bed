#pragma once
// The one owner of the game's runtime data: the player's progress, the experience counter, the
// owned items (whose value is the selected item), an empty fourth object, the ordered list, the
// owned creatures and the selected level. LoadAll reads the three saved files once; a new run clears the flag so the next
// LoadAll reads them again. The continue flag says the result screen's continue was taken.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/CounterSection.h"
#include "Managed/Game/Data/IdListSection.h"
#include "Managed/Game/Data/OrderedListSection.h"
#include "Managed/Game/Data/Singleton.h"
#include "Managed/Game/Units/CreatureSave.h"
#include "Managed/Game/Units/LevelProgress.h"
#include "Managed/Game/Units/PlayerData.h"

namespace Game
{
// The hub's fourth object: a list nothing fills yet.
class HubDataD : public qorvax::Object
{
public:
    qorvax::List<qorvax::Object*>* entries;

    void ctor() { entries = qorvax::New<qorvax::List<qorvax::Object*>>(); }
    qorvax::List<qorvax::Object*>* get_Entries() { return entries; }

    QORVAX_CLASS(HubDataD, qorvax::Object, "Game.dll", "Game", "HubDataD")
    {
        c.Field("entries", &HubDataD::entries);
        c.Constructor(&HubDataD::ctor);
        c.Property("Entries", &HubDataD::get_Entries);
    }
};

class GameDataHub : public Singleton<GameDataHub>
{
public:
    PlayerData* playerData;
    CounterSection* dataB;
    IdListSection* dataC;
    HubDataD* dataD;
    OrderedListSection* dataE;
    CreatureSave* dataF;
    LevelProgress* levelProgress;
    bool loaded;
    bool continueFlag;

    void ctor()
    {
        playerData = qorvax::New<PlayerData>();
        dataB = qorvax::New<CounterSection>();
        dataC = qorvax::New<IdListSection>();
        dataD = qorvax::New<HubDataD>();
        dataE = qorvax::New<OrderedListSection>();
        dataF = qorvax::New<CreatureSave>();
        levelProgress = qorvax::New<LevelProgress>();
        Singleton::ctor();
    }

    PlayerData* get_PlayerData() { return playerData; }
    CounterSection* get_DataB() { return dataB; }
    IdListSection* get_DataC() { return dataC; }
    HubDataD* get_DataD() { return dataD; }
    OrderedListSection* get_DataE() { return dataE; }
    CreatureSave* get_DataF() { return dataF; }
    LevelProgress* get_LevelProgress() { return levelProgress; }

    // The player's progress, the owned creatures, then the selected level, each from its file (or
    // its defaults), once.
    void LoadAll()
    {
        if (loaded)
            return;
        playerData->Load();
        dataF->Load();
        levelProgress->Load();
        loaded = true;
    }
    bool get_Loaded() { return loaded; }
    // What preparing a new run does, so that the next LoadAll reads the files again.
    void ClearLoaded() { loaded = false; }
    bool get_Continue() { return continueFlag; }
    void set_Continue(bool value) { continueFlag = value; }
    void Nothing() {}

    QORVAX_CLASS(GameDataHub, Singleton<GameDataHub>, "Game.dll", "Game", "GameDataHub")
    {
        c.Field("playerData", &GameDataHub::playerData);
        c.Field("dataB", &GameDataHub::dataB);
        c.Field("dataC", &GameDataHub::dataC);
        c.Field("dataD", &GameDataHub::dataD);
        c.Field("dataE", &GameDataHub::dataE);
        c.Field("dataF", &GameDataHub::dataF);
        c.Field("levelProgress", &GameDataHub::levelProgress);
        c.Field("loaded", &GameDataHub::loaded);
        c.Field("continueFlag", &GameDataHub::continueFlag);
        c.Constructor(&GameDataHub::ctor);
        c.Property("PlayerData", &GameDataHub::get_PlayerData);
        c.Property("DataB", &GameDataHub::get_DataB);
        c.Property("DataC", &GameDataHub::get_DataC);
        c.Property("DataD", &GameDataHub::get_DataD);
        c.Property("DataE", &GameDataHub::get_DataE);
        c.Property("DataF", &GameDataHub::get_DataF);
        c.Property("LevelProgress", &GameDataHub::get_LevelProgress);
        c.Method("LoadAll", &GameDataHub::LoadAll);
        c.Property("Loaded", &GameDataHub::get_Loaded);
        c.Method("ClearLoaded", &GameDataHub::ClearLoaded);
        c.Property("Continue", &GameDataHub::get_Continue, &GameDataHub::set_Continue);
        c.Method("Nothing", &GameDataHub::Nothing);
    }
};
} // namespace Game
