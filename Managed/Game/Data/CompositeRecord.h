#pragma once
// A record of the composite record table, sixteen fields in file order. The game keeps a stage in
// one: value A the spawn point set, value B the level goal, the factor the time limit, value C the
// spawn table row, values D and E what the two pickup kinds pay, the flag the boss introduction,
// the second factor the level offset, values I and J the currency and second-counter rewards, and
// the first list the play area's marker per level index.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/PriceKind.h"
#include "Managed/Game/Data/ValueReader.h"

namespace Game
{
// One of a composite record's weighted entries: three values and the weight in percent.
class WeightedEntry : public qorvax::Object
{
public:
    int32_t firstValue;
    int32_t secondValue;
    int32_t thirdValue;
    int32_t weight;

    void ctor(int32_t first, int32_t second, int32_t third, int32_t percent)
    {
        firstValue = first;
        secondValue = second;
        thirdValue = third;
        weight = percent;
    }

    QORVAX_CLASS(WeightedEntry, qorvax::Object, "Game.dll", "Game", "WeightedEntry")
    {
        c.Field("firstValue", &WeightedEntry::firstValue);
        c.Field("secondValue", &WeightedEntry::secondValue);
        c.Field("thirdValue", &WeightedEntry::thirdValue);
        c.Field("weight", &WeightedEntry::weight);
        c.Method(".ctor", &WeightedEntry::ctor);
    }
};

class CompositeRecord : public qorvax::Object
{
public:
    static constexpr const char* kRecordName = "CompositeRecord";

    int32_t id;
    qorvax::String* name;
    int32_t nameTextId;
    int32_t valueA;
    int32_t valueB;
    qorvax::List<qorvax::String*>* firstList;
    qorvax::List<qorvax::String*>* secondList;
    float factor;
    int32_t valueC;
    qorvax::List<WeightedEntry*>* weightedEntries;
    int32_t valueD;
    int32_t valueE;
    PriceKind valueF;
    int32_t valueG;
    int32_t valueH;
    bool flag;
    float secondFactor;
    qorvax::String* textValue;
    int32_t valueI;
    int32_t valueJ;

    void ctor(qorvax::BinaryReader* reader);
    // Every field typed. The lists come from the numbered columns 1 to 10: a first-list text of two
    // or more characters enters the first list and lets its second-list column (empty when
    // missing) enter the second under the same rule; the weighted entries from the numbered
    // columns 1 and 2, each only when its first value is not 0.
    void ctor(TextMap* row);
    void Write(qorvax::BinaryWriter* writer);

    // The list's text at the index; the empty text outside the list.
    qorvax::String* GetFirstListText(int32_t index);
    qorvax::String* GetSecondListText(int32_t index);
    // An entry drawn by weight from 0 to 100 inclusive (Random.Range(0, 101)), or null.
    WeightedEntry* PickWeightedEntry();
    // The entry the draw picks: the first after whose weight the running total exceeds it; null
    // when the entries end first (weights summing to 100 give none for the draw 100).
    WeightedEntry* EntryForDraw(int32_t draw);

    int32_t get_Id() { return id; }
    qorvax::String* get_Name() { return name; }
    qorvax::String* get_LocalizedName();
    int32_t get_SpawnPointId() { return valueA; }
    int32_t get_LevelGoal() { return valueB; }
    float get_TimeLimit() { return factor; }
    int32_t get_SpawnTableId() { return valueC; }
    int32_t get_FirstPickupAmount() { return valueD; }
    int32_t get_SecondPickupAmount() { return valueE; }
    bool get_BossIntro() { return flag; }
    float get_LevelOffset() { return secondFactor; }
    int32_t get_CurrencyReward() { return valueI; }
    int32_t get_SecondCounterReward() { return valueJ; }

    QORVAX_CLASS(CompositeRecord, qorvax::Object, "Game.dll", "Game", "CompositeRecord")
    {
        c.Field("id", &CompositeRecord::id);
        c.Field("name", &CompositeRecord::name);
        c.Field("nameTextId", &CompositeRecord::nameTextId);
        c.Field("valueA", &CompositeRecord::valueA);
        c.Field("valueB", &CompositeRecord::valueB);
        c.Field("firstList", &CompositeRecord::firstList);
        c.Field("secondList", &CompositeRecord::secondList);
        c.Field("factor", &CompositeRecord::factor);
        c.Field("valueC", &CompositeRecord::valueC);
        c.Field("weightedEntries", &CompositeRecord::weightedEntries);
        c.Field("valueD", &CompositeRecord::valueD);
        c.Field("valueE", &CompositeRecord::valueE);
        c.Field("valueF", &CompositeRecord::valueF);
        c.Field("valueG", &CompositeRecord::valueG);
        c.Field("valueH", &CompositeRecord::valueH);
        c.Field("flag", &CompositeRecord::flag);
        c.Field("secondFactor", &CompositeRecord::secondFactor);
        c.Field("textValue", &CompositeRecord::textValue);
        c.Field("valueI", &CompositeRecord::valueI);
        c.Field("valueJ", &CompositeRecord::valueJ);
        c.Method(".ctor", static_cast<void (CompositeRecord::*)(qorvax::BinaryReader*)>(&CompositeRecord::ctor));
        c.Method(".ctor", static_cast<void (CompositeRecord::*)(TextMap*)>(&CompositeRecord::ctor));
        c.Method("Write", &CompositeRecord::Write);
        c.Method("GetFirstListText", &CompositeRecord::GetFirstListText);
        c.Method("GetSecondListText", &CompositeRecord::GetSecondListText);
        c.Method("PickWeightedEntry", &CompositeRecord::PickWeightedEntry);
        c.Property("Id", &CompositeRecord::get_Id);
        c.Property("Name", &CompositeRecord::get_Name);
        c.Property("LocalizedName", &CompositeRecord::get_LocalizedName);
        c.Property("SpawnPointId", &CompositeRecord::get_SpawnPointId);
        c.Property("LevelGoal", &CompositeRecord::get_LevelGoal);
        c.Property("TimeLimit", &CompositeRecord::get_TimeLimit);
        c.Property("SpawnTableId", &CompositeRecord::get_SpawnTableId);
        c.Property("FirstPickupAmount", &CompositeRecord::get_FirstPickupAmount);
        c.Property("SecondPickupAmount", &CompositeRecord::get_SecondPickupAmount);
        c.Property("BossIntro", &CompositeRecord::get_BossIntro);
        c.Property("LevelOffset", &CompositeRecord::get_LevelOffset);
        c.Property("CurrencyReward", &CompositeRecord::get_CurrencyReward);
        c.Property("SecondCounterReward", &CompositeRecord::get_SecondCounterReward);
    }

private:
    void CreateLists();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::WeightedEntry);
QORVAX_DESCRIBED_IN_SOURCE(Game::CompositeRecord);
