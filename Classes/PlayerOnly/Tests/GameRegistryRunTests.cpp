// The table registry end to end: the sample game's "Main" scene, run by the started player on a
// device whose preferred language is Korean, Japanese, Chinese or French, loads every table
// through the registry; its table report logs one record of each table and two texts, the
// records' texts and the text of id 0 in that language and the placeholder of an id without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/PlayerOnly/Tests/PlayerRun.h"
#include "Managed/Game/GameLiterals.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"

namespace
{
namespace layout = game_bundle;

const char* const kReportPrefix = "TableReporter: ";

// The report is written in the scene's first frame.
bool ReportedAfterFrame(int frame)
{
    return frame >= 3;
}
const PlayerCheckRegistrar gRegistryReport({"game-registry-report", &PreferTheRunsLanguage, &ReportedAfterFrame});

// The text of an id in one language group of the layout (0 Korean, 1 Japanese, 2 the default,
// 3 Chinese), or the placeholder for an id without an entry.
std::string TextOf(int32_t id, int group)
{
    for (const layout::TextEntry& entry : layout::kTexts)
        if (entry.id == id) return entry.texts[group];
    // Appended, not prefixed: g++ misreads the prefixing concatenation.
    std::string text = Game::Literals::kTextPlaceholderPrefix;
    return text.append(std::to_string(id));
}

template <class Row, size_t N> const Row& WithId(const Row (&rows)[N], int32_t id)
{
    for (const Row& row : rows)
        if (row.id == id) return row;
    ADD_FAILURE() << "the layout has no row " << id;
    return rows[0];
}

// What the report must log, from the layout's rows.
std::vector<std::string> ExpectedReport(int group)
{
    const layout::TableReport& r = layout::kTableReport;
    const layout::CreatureRow& creature = WithId(layout::kCreatures, r.creatureId);
    const layout::ActionRow& action = WithId(layout::kActions, r.actionId);
    const layout::ActorKindRow& actor = WithId(layout::kActorKinds, r.actorKindId);
    const layout::SpawnRow& spawn = WithId(layout::kSpawnRows, r.spawnRowId);
    const layout::FollowerRow& follower = WithId(layout::kFollowers, r.followerId);
    const layout::StageRow& stage = WithId(layout::kStages, r.stageId);
    const layout::SpawnPointSetRow& set = WithId(layout::kSpawnPointSets, r.spawnPointSetId);
    const layout::ItemRow& item = WithId(layout::kItems, r.itemId);
    const layout::ItemListRow& list = WithId(layout::kItemLists, r.itemListId);
    const layout::LabelledValueRow& labelled = WithId(layout::kLabelledValues, r.labelledValueId);
    int32_t constant = 0;
    for (const layout::ConstantRow& c : layout::kIntegerConstants)
        if (c.id == r.constantId) constant = c.value;
    const layout::LevelRow& level = layout::kLevels[r.level - 1];
    const layout::UnitKindRow* kind = nullptr;
    for (const layout::UnitKindRow& k : layout::kUnitKinds)
        if (k.primaryKey == r.unitKindPrimaryKey && k.secondaryKey == r.unitKindSecondaryKey) kind = &k;
    if (kind == nullptr) ADD_FAILURE() << "the layout has no unit kind of the report";
    return {
        FormattedLine("creature %d: %s, %s, price %d, position %d", creature.id,
                      TextOf(creature.nameTextId, group).c_str(), creature.text1, creature.valueB,
                      creature.listIndex),
        FormattedLine("action %d: duration %g, clip %s, %d entries", action.id, double(action.duration),
                      action.primary.name, int(std::size(action.entries))),
        FormattedLine("actor kind %d: %s, %s, kind %d, score %d", actor.id,
                      TextOf(actor.nameTextId, group).c_str(), actor.text1, actor.actorKind, actor.value),
        FormattedLine("text %d: %s", r.textId, TextOf(r.textId, group).c_str()),
        FormattedLine("spawn row %d: %d entries, the first record %d, weight %d", spawn.id, spawn.entryCount,
                      spawn.entries[0].recordId, spawn.entries[0].weight),
        FormattedLine("follower %d: %s, %s", follower.id, TextOf(follower.nameTextId, group).c_str(),
                      follower.text1),
        FormattedLine("stage %d: %s, %s, goal %d, time limit %g", stage.id,
                      TextOf(stage.nameTextId, group).c_str(), stage.name, stage.valueB,
                      double(stage.factor)),
        FormattedLine("spawn point set %d: origin (%g, %g, %g), %d slots", set.id, double(set.origin[0]),
                      double(set.origin[1]), double(set.origin[2]), int(std::size(set.slots))),
        FormattedLine("item %d: %s, %s, price %d", item.id, TextOf(item.nameTextId, group).c_str(),
                      TextOf(item.secondTextId, group).c_str(), item.valueC),
        FormattedLine("constant %d: %d", r.constantId, constant),
        FormattedLine("level %d: size %g, camera %g", level.level, double(level.threshold),
                      double(level.second)),
        FormattedLine("unit kind (%d, %d): action %d, %s, %s", r.unitKindPrimaryKey, r.unitKindSecondaryKey,
                      kind != nullptr ? kind->value1 : 0,
                      TextOf(kind != nullptr ? kind->nameTextId : 0, group).c_str(),
                      TextOf(kind != nullptr ? kind->descriptionTextId : 0, group).c_str()),
        FormattedLine("item list %d: %s, %d entries", list.id, TextOf(list.nameTextId, group).c_str(),
                      int(std::size(list.entries))),
        FormattedLine("labelled value %d: %d, %s", labelled.id, labelled.value,
                      TextOf(labelled.labelTextId, group).c_str()),
        FormattedLine("text %d: %s", r.missingTextId, TextOf(r.missingTextId, group).c_str()),
    };
}
} // namespace

TEST(GameRegistryRun, TheMainScenesReportGivesEveryTableInTheDevicesLanguage)
{
    PlayerRunFolder folder;
    std::string error;
    ASSERT_TRUE(folder.WriteGameBundle(Game::Literals::kSceneMain, false, error)) << error;
    const struct
    {
        const char* language;
        int group;
    } languages[] = {{"ko", 0}, {"ja", 1}, {"zh", 3}, {"fr", 2}};
    for (const auto& l : languages)
    {
        const PlayerRunResult run = folder.RunInLanguage("game-registry-report", l.language);
        ASSERT_EQ(run.exitCode, 0) << l.language << "\n" << run.output;
        EXPECT_EQ(run.LinesStartingWith(kReportPrefix), ExpectedReport(l.group)) << l.language << "\n" << run.output;
        // Every logged error and warning names its file.
        EXPECT_EQ(run.output.find("(Filename: "), std::string::npos) << l.language << "\n" << run.output;
    }
    // The text of id 0 differs in the four languages, so each run shows its own.
    EXPECT_EQ(ExpectedReport(0)[3], "text 0: Tovra (ko)");
    EXPECT_EQ(ExpectedReport(3)[3], "text 0: Tovra (zh)");
    EXPECT_EQ(ExpectedReport(2).back(), "text 9999: #9999");
}
