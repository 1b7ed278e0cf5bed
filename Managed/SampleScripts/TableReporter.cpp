#include "Managed/SampleScripts/TableReporter.h"

#include <string>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/SampleScripts/ScriptLog.h"

namespace SampleScripts
{
namespace
{
constexpr const char* kTableReporter = "TableReporter";

std::string TextOf(qorvax::String* text)
{
    return text != nullptr ? qorvax::StringToUTF8(text) : std::string("null");
}

// "none" for a record the table does not hold.
template <class Record, class Log> void LogRecord(const char* table, int32_t id, Record* record, Log log)
{
    if (record == nullptr)
        ScriptPrint(kTableReporter, "%s %d: none", table, id);
    else
        log(record);
}
} // namespace

void TableReporter::Start()
{
    Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
    registry->LoadAll();
    LogRecord("creature", creatureId, registry->get_CreatureTable()->Get(creatureId),
              [&](Game::CreatureRecord* r)
              {
                  ScriptPrint(kTableReporter, "creature %d: %s, %s, price %d, position %d", r->id,
                              TextOf(r->get_LocalizedName()).c_str(), TextOf(r->text1).c_str(),
                              r->get_Price(), r->get_Position());
              });
    LogRecord("action", actionId, registry->get_UnitActionTable()->Get(actionId),
              [&](Game::UnitAction* a)
              {
                  ScriptPrint(kTableReporter, "action %d: duration %g, clip %s, %d entries", a->id,
                              a->duration, TextOf(a->primary->name).c_str(), a->entries->get_Count());
              });
    LogRecord("actor kind", actorKindId, registry->get_ActorKindTable()->Get(actorKindId),
              [&](Game::ActorKindRecord* r)
              {
                  ScriptPrint(kTableReporter, "actor kind %d: %s, %s, kind %d, score %d", r->id,
                              TextOf(r->get_LocalizedName()).c_str(), TextOf(r->text1).c_str(), r->actorKind,
                              r->value);
              });
    ScriptPrint(kTableReporter, "text %d: %s", textId,
                TextOf(registry->get_TextTable()->GetText(textId)).c_str());
    LogRecord("spawn row", spawnRowId, registry->get_SpawnTable()->Get(spawnRowId),
              [&](Game::SpawnTableRow* r)
              {
                  Game::SpawnEntry* first =
                      r->get_Entries()->get_Count() > 0 ? r->get_Entries()->get_Item(0) : nullptr;
                  ScriptPrint(kTableReporter, "spawn row %d: %d entries, the first record %d, weight %d",
                              r->id, r->get_Entries()->get_Count(), first != nullptr ? first->recordId : 0,
                              first != nullptr ? first->weight : 0);
              });
    LogRecord("follower", followerId, registry->get_FollowerDataTable()->GetById(followerId),
              [&](Game::FollowerDataRecord* r)
              {
                  ScriptPrint(kTableReporter, "follower %d: %s, %s", r->id,
                              TextOf(r->get_LocalizedName()).c_str(), TextOf(r->text1).c_str());
              });
    LogRecord("stage", stageId, registry->get_CompositeRecordTable()->Get(stageId),
              [&](Game::CompositeRecord* r)
              {
                  ScriptPrint(kTableReporter, "stage %d: %s, %s, goal %d, time limit %g", r->id,
                              TextOf(r->get_LocalizedName()).c_str(), TextOf(r->get_Name()).c_str(),
                              r->get_LevelGoal(), r->get_TimeLimit());
              });
    LogRecord("spawn point set", spawnPointSetId, registry->get_SpawnPointSetTable()->Get(spawnPointSetId),
              [&](Game::SpawnPointSet* s)
              {
                  ScriptPrint(kTableReporter, "spawn point set %d: origin (%g, %g, %g), %d slots", s->id,
                              s->origin.x, s->origin.y, s->origin.z, s->get_Slots()->get_Count());
              });
    LogRecord("item", itemId, registry->get_ItemTable()->Get(itemId),
              [&](Game::ItemRecord* r)
              {
                  ScriptPrint(kTableReporter, "item %d: %s, %s, price %d", r->id,
                              TextOf(r->get_LocalizedName()).c_str(), TextOf(r->get_SecondText()).c_str(),
                              r->get_Price());
              });
    ScriptPrint(kTableReporter, "constant %d: %d", constantId,
                registry->get_ConstantTable()->GetValue(constantId));
    LogRecord("level", level, registry->get_LevelTable()->GetByLevel(level),
              [&](Game::LevelRecord* r)
              {
                  ScriptPrint(kTableReporter, "level %d: size %g, camera %g", r->level, r->get_Size(),
                              r->get_CameraValue());
              });
    Game::UnitKindRecord* kind =
        registry->get_UnitKindTable()->Lookup(unitKindPrimaryKey, unitKindSecondaryKey);
    if (kind == nullptr)
        ScriptPrint(kTableReporter, "unit kind (%d, %d): none", unitKindPrimaryKey, unitKindSecondaryKey);
    else
        ScriptPrint(kTableReporter, "unit kind (%d, %d): action %d, %s, %s", kind->primaryKey,
                    kind->secondaryKey, kind->value1, TextOf(kind->get_Name()).c_str(),
                    TextOf(kind->get_Description()).c_str());
    LogRecord("item list", itemListId, registry->get_ItemListTable()->Get(itemListId),
              [&](Game::ItemListRecord* r)
              {
                  ScriptPrint(kTableReporter, "item list %d: %s, %d entries", r->id,
                              TextOf(r->get_LocalizedName()).c_str(), r->get_Entries()->get_Count());
              });
    LogRecord("labelled value", labelledValueId, registry->get_LabelledValueTable()->Get(labelledValueId),
              [&](Game::LabelledValueRecord* r)
              {
                  ScriptPrint(kTableReporter, "labelled value %d: %d, %s", r->id, r->get_Value(),
                              TextOf(r->get_LocalizedLabel()).c_str());
              });
    ScriptPrint(kTableReporter, "text %d: %s", missingTextId,
                TextOf(registry->get_TextTable()->GetText(missingTextId)).c_str());
}
} // namespace SampleScripts

QORVAX_DESCRIBE_CLASS(SampleScripts::TableReporter);
