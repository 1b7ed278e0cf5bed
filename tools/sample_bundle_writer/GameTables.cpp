#include "tools/sample_bundle_writer/GameTables.h"

#include <cstring>

#include "tools/sample_bundle_writer/GameBundleLayout.h"

namespace
{
using namespace game_bundle;

class RecordWriter
{
public:
    RecordWriter& Int32(int32_t value) { return Put(value); }
    RecordWriter& Single(float value) { return Put(value); }
    RecordWriter& Bool(bool value)
    {
        m_Bytes.push_back(value ? 1 : 0);
        return *this;
    }
    RecordWriter& Text(const char* text)
    {
        const size_t length = std::strlen(text);
        for (size_t rest = length; ; rest >>= 7)
        {
            const uint8_t group = uint8_t(rest & 0x7F);
            if (rest < 0x80)
            {
                m_Bytes.push_back(group);
                break;
            }
            m_Bytes.push_back(group | 0x80);
        }
        m_Bytes.insert(m_Bytes.end(), text, text + length);
        return *this;
    }
    std::vector<uint8_t> Take() { return std::move(m_Bytes); }

private:
    template <class T> RecordWriter& Put(T value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (uint8_t byte : bytes) m_Bytes.push_back(byte);
        return *this;
    }
    std::vector<uint8_t> m_Bytes;
};

template <class T, size_t N> int32_t Count(const T (&)[N])
{
    return int32_t(N);
}

// The unit data record's binary form, shared by creature, actor kind and follower records.
template <class Row> void UnitData(RecordWriter& w, const Row& r)
{
    w.Int32(r.id).Int32(r.nameTextId).Int32(r.value2).Single(r.value3).Text(r.text1);
    w.Single(r.speed).Single(r.radiusFactor).Single(r.reachFactor).Text(r.text2);
}

// A pair with a zero half is no pair; the readers drop them, so they are not written.
template <size_t N> void Pairs(RecordWriter& w, const KindKey (&pairs)[N])
{
    int32_t count = 0;
    for (const KindKey& k : pairs) count += k.first != 0 && k.second != 0;
    w.Int32(count);
    for (const KindKey& k : pairs)
        if (k.first != 0 && k.second != 0) w.Int32(k.first).Int32(k.second);
}

std::vector<uint8_t> CreatureTable()
{
    RecordWriter w;
    w.Int32(Count(kCreatures));
    for (const CreatureRow& r : kCreatures)
    {
        UnitData(w, r);
        w.Single(r.sizeMargin).Int32(r.valueA).Int32(r.valueB).Int32(r.listIndex);
        Pairs(w, r.skills);
    }
    return w.Take();
}

void ActionEntryBody(RecordWriter& w, const ActionEntryRow& e)
{
    w.Single(e.time).Text(e.name).Single(e.speed).Int32(e.mode).Int32(e.param);
}

std::vector<uint8_t> ActionTable()
{
    RecordWriter w;
    w.Int32(kActionTableHeader).Int32(Count(kActions));
    for (const ActionRow& a : kActions)
    {
        w.Int32(a.id).Single(a.duration).Int32(a.primary.kind);
        ActionEntryBody(w, a.primary);
        w.Int32(Count(a.entries));
        for (const ActionEntryRow& e : a.entries)
        {
            w.Int32(e.kind);
            ActionEntryBody(w, e);
        }
    }
    return w.Take();
}

std::vector<uint8_t> ActorKindTable()
{
    RecordWriter w;
    w.Int32(Count(kActorKinds));
    for (const ActorKindRow& r : kActorKinds)
    {
        UnitData(w, r);
        w.Int32(r.actorKind).Int32(r.patternCode).Single(r.valueB).Int32(r.traitCode).Int32(r.valueD);
        w.Int32(r.effectCode).Int32(r.spawnTableId).Int32(r.appearanceId).Int32(r.value);
        Pairs(w, r.pairs);
    }
    return w.Take();
}

std::vector<uint8_t> TextTable()
{
    RecordWriter w;
    w.Int32(Count(kTexts));
    for (const TextEntry& t : kTexts)
    {
        w.Int32(t.id);
        for (const char* text : t.texts) w.Text(text);
    }
    return w.Take();
}

std::vector<uint8_t> SpawnTable()
{
    RecordWriter w;
    w.Int32(Count(kSpawnRows));
    for (const SpawnRow& r : kSpawnRows)
    {
        w.Int32(r.id).Int32(r.entryCount);
        for (int32_t i = 0; i < r.entryCount; ++i)
            w.Int32(r.entries[i].kind).Int32(r.entries[i].recordId).Int32(r.entries[i].weight);
    }
    return w.Take();
}

std::vector<uint8_t> FollowerTable()
{
    RecordWriter w;
    w.Int32(Count(kFollowers));
    for (const FollowerRow& r : kFollowers) UnitData(w, r);
    return w.Take();
}

std::vector<uint8_t> StageTable()
{
    RecordWriter w;
    w.Int32(Count(kStages));
    for (const StageRow& s : kStages)
    {
        w.Int32(s.id).Text(s.name).Int32(s.nameTextId).Int32(s.valueA).Int32(s.valueB);
        w.Int32(Count(s.firstList));
        for (const char* marker : s.firstList) w.Text(marker);
        // No second list and no weighted entries.
        w.Int32(0).Single(s.factor).Int32(s.valueC).Int32(0);
        w.Int32(s.valueD).Int32(s.valueE).Int32(s.valueF).Int32(s.valueG).Int32(s.valueH);
        w.Bool(s.flag).Single(s.secondFactor).Text(s.textValue).Int32(s.valueI).Int32(s.valueJ);
    }
    return w.Take();
}

std::vector<uint8_t> SpawnPointTable()
{
    RecordWriter w;
    w.Int32(Count(kSpawnPointSets));
    for (const SpawnPointSetRow& set : kSpawnPointSets)
    {
        w.Int32(set.id).Single(set.origin[0]).Single(set.origin[1]).Single(set.origin[2]);
        w.Int32(Count(set.slots));
        for (const SlotRow& s : set.slots)
            w.Int32(s.slotId).Int32(s.spawnRowId).Single(s.x).Single(s.y).Single(s.z).Single(s.delay).Bool(s.startsReady);
    }
    return w.Take();
}

std::vector<uint8_t> ItemTable()
{
    RecordWriter w;
    w.Int32(Count(kItems));
    for (const ItemRow& r : kItems)
    {
        w.Int32(r.id).Int32(r.nameTextId).Int32(r.secondTextId).Int32(r.kind).Int32(r.kindValue);
        w.Text(r.icon).Text(r.model).Text(r.texture).Int32(r.valueA).Int32(r.valueB).Single(r.factor);
        w.Int32(r.category).Int32(r.valueC);
    }
    return w.Take();
}

std::vector<uint8_t> ConstantTable()
{
    RecordWriter w;
    w.Int32(Count(kIntegerConstants) + Count(kFloatConstants));
    for (const ConstantRow& c : kIntegerConstants) w.Int32(kIntegerTypeCode).Int32(c.id).Int32(c.value);
    for (const FloatConstantRow& c : kFloatConstants) w.Int32(kFloatTypeCode).Int32(c.id).Single(c.value);
    return w.Take();
}

std::vector<uint8_t> LevelTable()
{
    RecordWriter w;
    w.Int32(Count(kLevels));
    for (const LevelRow& l : kLevels)
        w.Int32(l.level).Single(l.threshold).Single(l.second).Single(l.third).Int32(l.integer).Single(l.fourth);
    return w.Take();
}

std::vector<uint8_t> UnitKindTable()
{
    RecordWriter w;
    w.Int32(Count(kUnitKinds));
    for (const UnitKindRow& r : kUnitKinds)
    {
        w.Int32(r.primaryKey).Int32(r.secondaryKey).Int32(r.nameTextId).Int32(r.descriptionTextId).Int32(r.value1);
        w.Text(r.text1);
        for (int32_t value : r.values) w.Int32(value);
        for (const char* text : r.texts) w.Text(text);
        w.Int32(r.extraCount);
        for (int32_t i = 0; i < r.extraCount; ++i) w.Int32(r.extraValues[i]);
    }
    return w.Take();
}

std::vector<uint8_t> ItemListTable()
{
    RecordWriter w;
    w.Int32(Count(kItemLists));
    for (const ItemListRow& r : kItemLists)
    {
        // Value D comes before value C in the file.
        w.Int32(r.id).Int32(r.nameTextId).Int32(r.valueA).Int32(r.valueB).Int32(r.valueD).Int32(r.valueC);
        w.Single(r.amount).Int32(Count(r.entries));
        for (const auto& entry : r.entries) w.Int32(entry[0]).Int32(entry[1]);
    }
    return w.Take();
}

std::vector<uint8_t> LabelledValueTable()
{
    RecordWriter w;
    w.Int32(Count(kLabelledValues));
    for (const LabelledValueRow& r : kLabelledValues) w.Int32(r.id).Int32(r.value).Int32(r.labelTextId);
    return w.Take();
}
} // namespace

std::vector<GameTable> GameTables()
{
    return {
        {lit::kTableCreature, CreatureTable()},   {lit::kTableAction, ActionTable()},
        {lit::kTableActorKind, ActorKindTable()}, {lit::kTableText, TextTable()},
        {lit::kTableSpawn, SpawnTable()},         {lit::kTableFollower, FollowerTable()},
        {lit::kTableStage, StageTable()},         {lit::kTableSpawnPoint, SpawnPointTable()},
        {lit::kTableItem, ItemTable()},           {lit::kTableConstant, ConstantTable()},
        {lit::kTableLevel, LevelTable()},         {lit::kTableUnitKind, UnitKindTable()},
        {lit::kTableItemList, ItemListTable()},   {lit::kTableLabelledValue, LabelledValueTable()},
    };
}
