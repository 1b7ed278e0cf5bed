#pragma once
// The sample game bundle's numbers (`sample_bundle_writer --game`): its scenes and their order,
// layers and tags, the records of the fourteen built-in tables, the settings text, the sounds, the
// unit shader and the values its scenes' components store. The writer, the checks and the tests
// read them from here; names the game's scripts share come from Managed/Game/GameLiterals.h.
#include <cstdint>

#include "Managed/Game/GameLiterals.h"

namespace game_bundle
{
namespace lit = Game::Literals;

// ---- Scenes, in build order: "level0" (boot) first, so "sharedassets%d.assets" follow the same index.
// "Reports" is the level's setting for the sample scripts' reports, no level itself (no run starts
// there), so a run in "Stage1" meets none of them.
inline constexpr const char* kSceneReports = "Reports";
inline constexpr const char* kScenes[] = {lit::kSceneBoot,  lit::kSceneLoading, lit::kSceneMain, lit::kSceneStage1,
                                          lit::kSceneLobby, lit::kSceneEntry,   lit::kSceneIntro, lit::kScenePresentation,
                                          lit::kSceneEffects, lit::kSceneFacets, kSceneReports};

// ---- Tags and layers. Custom tags are numbered from the first user tag (20000) on, in this order.
inline constexpr const char* kTags[] = {lit::kTagCanvasRoot};
inline constexpr int kGroundLayer = 8, kCreatureLayer = 9, kActorLayer = 10, kFollowerLayer = 11,
                     kTapBlockingLayer = 12, kPreviewLayer = 13, kTriggerLayer = 14;
struct LayerName
{
    int index;
    const char* name;
};
inline constexpr LayerName kLayers[] = {
    {kGroundLayer, lit::kLayerGround},           {kCreatureLayer, lit::kLayerCreature}, {kActorLayer, lit::kLayerActor},
    {kFollowerLayer, lit::kLayerFollower},       {kTapBlockingLayer, lit::kLayerTapBlocking},
    {kPreviewLayer, lit::kLayerPreview},         {kTriggerLayer, lit::kLayerTrigger}};
// Canvas objects stay on the built-in UI layer.
inline constexpr int kUILayer = 5;

// ---- Texts of the text table: id, then Korean, Japanese, English (and every other language), Chinese.
struct TextEntry
{
    int32_t id;
    const char* texts[4];
};
inline constexpr TextEntry kTexts[] = {
    {0, {"Tovra (ko)", "Tovra (ja)", "Tovra", "Tovra (zh)"}},
    // The unit words of large amounts (10^4, 10^8, 10^12, 10^16), each around its group's value.
    {1, {"{0}만", "{0}万", "{0}×10⁴", "{0}万"}},
    {2, {"{0}억", "{0}億", "{0}×10⁸", "{0}亿"}},
    {3, {"{0}조", "{0}兆", "{0}×10¹²", "{0}兆"}},
    {4, {"{0}경", "{0}京", "{0}×10¹⁶", "{0}京"}},
    // The message of a currency grant (text 4 is also the second counter's grant message).
    {5, {"{0} coins (ko)", "{0} coins (ja)", "{0} coins", "{0} coins (zh)"}},
    // The popup's button labels: the confirming and the refusing one.
    {6, {"Yes (ko)", "Yes (ja)", "Yes", "Yes (zh)"}},
    {7, {"No (ko)", "No (ja)", "No", "No (zh)"}},
    {101, {"Creature One (ko)", "Creature One (ja)", "Creature One", "Creature One (zh)"}},
    {102, {"Creature Two (ko)", "Creature Two (ja)", "Creature Two", "Creature Two (zh)"}},
    {103, {"Creature Three (ko)", "Creature Three (ja)", "Creature Three", "Creature Three (zh)"}},
    {201, {"Meadow (ko)", "Meadow (ja)", "Meadow", "Meadow (zh)"}},
    {301, {"Prey (ko)", "Prey (ja)", "Prey", "Prey (zh)"}},
    {302, {"Coin (ko)", "Coin (ja)", "Coin", "Coin (zh)"}},
    {303, {"Gem (ko)", "Gem (ja)", "Gem", "Gem (zh)"}},
    {304, {"Sprite (ko)", "Sprite (ja)", "Sprite", "Sprite (zh)"}},
    {305, {"Hunter (ko)", "Hunter (ja)", "Hunter", "Hunter (zh)"}},
    {306, {"Changer (ko)", "Changer (ja)", "Changer", "Changer (zh)"}},
    {401, {"Follower (ko)", "Follower (ja)", "Follower", "Follower (zh)"}},
    {501, {"Bite (ko)", "Bite (ja)", "Bite", "Bite (zh)"}},
    {502, {"Biting hard (ko)", "Biting hard (ja)", "Biting hard", "Biting hard (zh)"}},
    {601, {"Hat (ko)", "Hat (ja)", "Hat", "Hat (zh)"}},
    {602, {"Scarf (ko)", "Scarf (ja)", "Scarf", "Scarf (zh)"}},
    {603, {"Boots (ko)", "Boots (ja)", "Boots", "Boots (zh)"}},
    {604, {"Cape (ko)", "Cape (ja)", "Cape", "Cape (zh)"}},
    {605, {"Crown (ko)", "Crown (ja)", "Crown", "Crown (zh)"}},
    {611, {"Worn on the head (ko)", "Worn on the head (ja)", "Worn on the head", "Worn on the head (zh)"}},
    {701, {"Starter set (ko)", "Starter set (ja)", "Starter set", "Starter set (zh)"}},
    {702, {"Daily bonus (ko)", "Daily bonus (ja)", "Daily bonus", "Daily bonus (zh)"}},
};

// ---- Prefab paths the records name (their text1), and the models of the items.
inline constexpr const char* kCreaturePrefabs[3] = {"Creatures/Creature1", "Creatures/Creature2",
                                                    "Creatures/Creature3"};
inline constexpr const char* kPreyPrefab = "Actors/Prey";
inline constexpr const char* kCoinPrefab = "Actors/Coin";        // pickup of kind 4
inline constexpr const char* kGemPrefab = "Actors/Gem";          // pickup of kind 5
inline constexpr const char* kSpritePrefab = "Actors/Sprite";    // effect giver, kind 3
inline constexpr const char* kHunterPrefab = "Actors/Hunter";    // kind 7
inline constexpr const char* kChangerPrefab = "Actors/Changer";  // transformer, kind 8
inline constexpr const char* kChangedPreyPrefab = "Actors/ChangedPrey"; // record 3003
inline constexpr const char* kFollowerPrefab = "Followers/Follower1";

// ---- Creature table (further table 1): a unit data record, then sizeMargin, valueA (shop kind:
// 1 = currency), valueB (price), listIndex (shop position) and the skill pairs.
struct KindKey
{
    int32_t first, second;
};
struct CreatureRow
{
    int32_t id, nameTextId, value2;
    float value3;
    const char* text1;
    float speed, radiusFactor, reachFactor;
    const char* text2;
    float sizeMargin;
    int32_t valueA, valueB, listIndex;
    KindKey skills[1];
};
inline constexpr CreatureRow kCreatures[] = {
    {1, 101, 0, 1.0f, kCreaturePrefabs[0], 5.0f, 1.0f, 1.0f, "", 0.1f, 1, 0, 1, {{1, 1}}},
    {2, 102, 0, 1.0f, kCreaturePrefabs[1], 5.5f, 1.0f, 1.1f, "", 0.1f, 1, 50, 2, {{1, 2}}},
    {3, 103, 0, 1.0f, kCreaturePrefabs[2], 6.0f, 1.1f, 1.2f, "", 0.1f, 1, 200, 3, {{1, 3}}},
};

// ---- Action table (further table 2): header 1, then the actions. The eat actions play the
// catch clip and, at their entries' times, the action sound and the action-entry effect.
inline constexpr const char* kEffectActionEntry = "Effects/ActionEntry";
inline constexpr const char* kSoundAction = "Sounds/Action";
inline constexpr int32_t kActionTableHeader = 1;
struct ActionEntryRow
{
    int32_t kind;
    float time;
    const char* name;
    float speed;
    int32_t mode, param;
};
struct ActionRow
{
    int32_t id;
    float duration;
    ActionEntryRow primary; // its kind is written first, then its body
    ActionEntryRow entries[2];
};
inline constexpr ActionRow kActions[] = {
    {1, 0.6f, {3, 0.0f, lit::kClipCaught, 1.0f, 1, 1}, {{1, 0.1f, kSoundAction, 1.0f, 1, 1}, {0, 0.2f, kEffectActionEntry, 1.0f, 1, 0}}},
    {2, 0.7f, {3, 0.0f, lit::kClipCaught, 1.2f, 1, 1}, {{1, 0.1f, kSoundAction, 1.0f, 1, 1}, {0, 0.2f, kEffectActionEntry, 1.0f, 1, 0}}},
    {3, 0.8f, {3, 0.0f, lit::kClipCaught, 1.4f, 1, 1}, {{1, 0.1f, kSoundAction, 1.0f, 1, 1}, {0, 0.3f, kEffectActionEntry, 1.2f, 1, 0}}},
    {11, 0.5f, {3, 0.0f, lit::kClipReaction, 1.0f, 1, 1}, {{1, 0.1f, lit::kSoundMiss, 1.0f, 1, 1}, {0, 0.2f, kEffectActionEntry, 0.8f, 1, 1}}},
};

// ---- Actor kind table (further table 3): a unit data record, then actorKind, patternCode,
// valueB, traitCode, valueD, effectCode, spawnTableId, appearanceId, value (run score) and pairs.
struct ActorKindRow
{
    int32_t id, nameTextId, value2;
    float value3; // the kind's size factor (the hunter's size)
    const char* text1;
    float speed, radiusFactor, reachFactor;
    const char* text2;
    int32_t actorKind, patternCode;
    float valueB;
    int32_t traitCode, valueD, effectCode, spawnTableId, appearanceId, value;
    KindKey pairs[1];
};
inline constexpr int32_t kPreyId = 3001, kCoinId = 3002, kChangedPreyId = 3003, kGemId = 3004, kSpriteId = 3005,
                         kHunterId = 3006, kChangerId = 3007;
inline constexpr ActorKindRow kActorKinds[] = {
    {kPreyId, 301, 0, 0.6f, kPreyPrefab, 3.0f, 1.0f, 1.0f, "", 0, 1, 0.0f, 0, 0, 1, 0, 0, 10, {{2, 1}}},
    {kCoinId, 302, 0, 0.5f, kCoinPrefab, 0.0f, 1.0f, 1.0f, "", 4, 0, 0.0f, 0, 0, 0, 0, 0, 0, {{0, 0}}},
    {kChangedPreyId, 301, 0, 0.7f, kChangedPreyPrefab, 3.0f, 1.0f, 1.0f, "", 0, 1, 0.0f, 0, 0, 1, 0, 0, 15, {{2, 1}}},
    {kGemId, 303, 0, 0.5f, kGemPrefab, 0.0f, 1.0f, 1.0f, "", 5, 0, 0.0f, 0, 0, 0, 0, 0, 0, {{0, 0}}},
    {kSpriteId, 304, 1, 0.8f, kSpritePrefab, 4.0f, 1.0f, 1.0f, "", 3, 2, 0.0f, 0, 0, 2, 0, 0, 20, {{2, 1}}},
    {kHunterId, 305, 0, 3.0f, kHunterPrefab, 4.5f, 1.0f, 1.5f, "", 7, 2, 0.0f, 0, 0, 1, 0, 0, 100, {{2, 1}}},
    {kChangerId, 306, 0, 0.7f, kChangerPrefab, 2.0f, 1.0f, 1.0f, "", 8, 1, 0.0f, 0, 0, 0, 0, 0, 30, {{0, 0}}},
};

// The actor prefabs: each a unit of that model (the icosphere, whose faces lie at least 1 from its
// centre, or the unit cube) on the actor material, at that scale, its model's centre half a unit up.
struct ActorPrefabRow
{
    const char* path;
    bool sphere;
    float scale;
};
inline constexpr ActorPrefabRow kActorPrefabs[] = {
    {kPreyPrefab, true, 0.6f},        {kCoinPrefab, false, 0.5f},         {kGemPrefab, false, 0.5f},
    {kSpritePrefab, true, 0.8f},      {kHunterPrefab, true, 1.0f},        {kChangerPrefab, false, 0.7f},
    {kChangedPreyPrefab, true, 0.7f}, {lit::kPrefabPreyAlternativeA, true, 0.6f},
    {lit::kPrefabPreyAlternativeB, false, 0.6f},
};

// ---- Spawn table (further table 4): per row, (kind: 1 actor record, other follower record, record id, weight).
struct SpawnEntryRow
{
    int32_t kind, recordId, weight;
};
struct SpawnRow
{
    int32_t id;
    SpawnEntryRow entries[2];
    int32_t entryCount;
};
inline constexpr int32_t kPreyRow = 1, kGemRow = 2, kHunterRow = 3, kCoinRow = 4, kFollowerRow = 5;
inline constexpr SpawnRow kSpawnRows[] = {
    {kPreyRow, {{1, kPreyId, 100}}, 1},
    {kGemRow, {{1, kGemId, 100}}, 1},
    {kHunterRow, {{1, kHunterId, 100}}, 1},
    {kCoinRow, {{1, kCoinId, 70}, {1, kSpriteId, 30}}, 2},
    {kFollowerRow, {{2, 1, 100}}, 1},
};

// ---- Follower table (further table 5): plain unit data records.
struct FollowerRow
{
    int32_t id, nameTextId, value2;
    float value3; // the follower's size factor
    const char* text1;
    float speed, radiusFactor, reachFactor;
    const char* text2;
};
inline constexpr FollowerRow kFollowers[] = {{1, 401, 0, 0.5f, kFollowerPrefab, 5.0f, 1.0f, 1.0f, ""}};

// ---- Stage table (composite records): stage 1. Its time limit outlasts the recorded run; the
// pickups pay D (kind 5) and E (kind 4) and the result grants I and J, so the run ends with the
// currency at most 100 and the result goes back to the menu.
inline constexpr const char* kStageMarkers[3] = {"Marker Level 1", "Marker Level 2", "Marker Level 3"};
struct StageRow
{
    int32_t id;
    const char* name;
    int32_t nameTextId;
    int32_t valueA; // spawn point set
    int32_t valueB; // level goal
    const char* firstList[3]; // marker per level index
    float factor;   // time limit in seconds
    int32_t valueC; // spawn-table row of the creature stream
    int32_t valueD, valueE, valueF, valueG, valueH;
    bool flag;            // boss intro
    float secondFactor;   // level offset
    const char* textValue;
    int32_t valueI, valueJ; // currency and second-counter rewards
};
inline constexpr StageRow kStages[] = {{1, lit::kSceneStage1, 201, 1, 12, {kStageMarkers[0], kStageMarkers[1], kStageMarkers[2]},
                                        180.0f, kPreyRow, 5, 3, 0, 0, 0, false, 0.0f, "", 20, 1}};

// ---- Spawn point sets (further table 6): set 1, its origin the player's start; prey slots and a
// kind-5 pickup along +x, the hunter's slot beyond 8 units (out of the slot spawner's reach at the
// start, size 1 x 8).
struct SlotRow
{
    int32_t slotId, spawnRowId;
    float x, y, z, delay;
    bool startsReady;
};
struct SpawnPointSetRow
{
    int32_t id;
    float origin[3];
    SlotRow slots[5];
};
inline constexpr SpawnPointSetRow kSpawnPointSets[] = {{1,
                                                        {0.0f, 0.0f, 0.0f},
                                                        {{1, kPreyRow, 2.5f, 0.0f, 0.0f, 0.0f, true},
                                                         {2, kPreyRow, 4.0f, 0.0f, 0.0f, 1.0f, true},
                                                         {3, kGemRow, 5.5f, 0.0f, 0.0f, 0.0f, true},
                                                         {4, kPreyRow, 7.0f, 0.0f, 0.0f, 2.0f, true},
                                                         {5, kHunterRow, 12.0f, 0.0f, 0.0f, 0.0f, true}}}};

// ---- Item table: 13 fields. Kind 0 (wearable) with its wear slot (Game::WearSlot: 1 head,
// 2 back, 3 neck, 6 feet), kind 1 (a display piece, not worn) with its stand; icon sprite, model
// prefab and texture paths; the appearance pair (a unit kind record); price kind (2 = second
// counter) and price.
struct ItemRow
{
    int32_t id, nameTextId, secondTextId, kind, kindValue;
    const char* icon;
    const char* model;
    const char* texture;
    int32_t valueA, valueB;
    float factor;
    int32_t category, valueC;
};
inline constexpr const char* kItemIcons[5] = {"Items/Icon1", "Items/Icon2", "Items/Icon3", "Items/Icon4", "Items/Icon5"};
inline constexpr const char* kItemModels[5] = {"Items/Model1", "Items/Model2", "Items/Model3", "Items/Model4",
                                               "Items/Model5"};
inline constexpr const char* kItemTextures[5] = {"Items/Texture1", "Items/Texture2", "Items/Texture3",
                                                 "Items/Texture4", "Items/Texture5"};
inline constexpr ItemRow kItems[] = {
    {1, 601, 611, 0, 1, kItemIcons[0], kItemModels[0], kItemTextures[0], 3, 1, 0.0f, 1, 10},
    {2, 602, 611, 0, 3, kItemIcons[1], kItemModels[1], kItemTextures[1], 3, 2, 0.0f, 1, 20},
    {3, 603, 611, 0, 6, kItemIcons[2], kItemModels[2], kItemTextures[2], 3, 3, 0.0f, 1, 30},
    {4, 604, 611, 0, 2, kItemIcons[3], kItemModels[3], kItemTextures[3], 3, 4, 0.0f, 2, 2},
    {5, 605, 611, 1, 0, kItemIcons[4], kItemModels[4], kItemTextures[4], 3, 5, 0.0f, 1, 80},
};

// ---- Constant table: integer values (type code 9) by id, and float values (type code 13).
struct ConstantRow
{
    int32_t id;
    int32_t value;
    const char* readBy;
};
inline constexpr int32_t kIntegerTypeCode = 9, kFloatTypeCode = 13;
inline constexpr ConstantRow kIntegerConstants[] = {
    {1, 20, "CreatureSpawner and SlotSpawner: the size spread in percent of the player's size"},
    {2, 0, "CreatureSpawner: the most creatures of its stream alive at once (0: no creature stream)"},
    {10, 50, "the main menu's currency offers: the video offer's amount"},
    {11, 100, "the main menu's currency offers: the gift offer's amount"},
    {20, 1, "SlotSpawner: the speed-bonus factor"},
    {21, 10, "SlotSpawner: the speed bonus's divisor of counterE (never 0)"},
    {22, 2, "SlotSpawner: the highest speed bonus"},
    {100, 60, "PlayerCreature: the full starvation time in seconds"},
    {101, 2, "LevelState (LevelHolder.get_Constant101) and the HUD's status indicator: experience per level"},
    {200, 100, "SlotSpawner: the weight of the smaller size of a slot's actor"},
    {201, 0, "SlotSpawner: the weight of the larger size"},
    {202, 50, "SlotSpawner: the chance in percent that a slot stays filled at level 2"},
    {203, 50, "SlotSpawner: the chance in percent that a slot stays filled at level 3"},
};
struct FloatConstantRow
{
    int32_t id;
    float value;
    const char* readBy;
};
inline constexpr FloatConstantRow kFloatConstants[] = {
    {1, 1.0f, "the flow states' rescale and SlotSpawner: the scale value that multiplies the level index"},
};

// ---- Creature level table (LevelRecord): level, threshold (size), second value (camera size),
// third value (speed factor), integer value (panel value), fourth value (stage value).
struct LevelRow
{
    int32_t level;
    float threshold, second, third;
    int32_t integer;
    float fourth;
};
inline constexpr LevelRow kLevels[] = {
    {1, 1.0f, 6.0f, 1.0f, 1, 0.0f},
    {2, 1.5f, 8.0f, 1.1f, 2, 1.0f},
    {3, 2.2f, 10.0f, 1.2f, 3, 2.0f},
};

// ---- Unit kind table (further table 7): records keyed by two integers; value1 is the action
// the unit starts, value6 whose hit points a scan compares (2: the unit's own).
struct UnitKindRow
{
    int32_t primaryKey, secondaryKey, nameTextId, descriptionTextId, value1;
    const char* text1;
    int32_t values[9]; // value2 to value10
    const char* texts[3]; // text2 to text4
    int32_t extraValues[2];
    int32_t extraCount;
};
inline constexpr UnitKindRow kUnitKinds[] = {
    {1, 1, 501, 502, 1, "", {0, 0, 0, 0, 2, 0, 0, 0, 0}, {"", "", ""}, {0, 0}, 0},
    {1, 2, 501, 502, 2, "", {0, 0, 0, 0, 2, 0, 0, 0, 0}, {"", "", ""}, {0, 0}, 0},
    {1, 3, 501, 502, 3, "", {0, 0, 0, 0, 2, 0, 0, 0, 0}, {"", "", ""}, {7, 0}, 1},
    {2, 1, 501, 502, 11, "", {0, 0, 0, 0, 1, 0, 0, 0, 0}, {"", "", ""}, {0, 0}, 0},
    {3, 1, 601, 611, 0, "", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {"", "", ""}, {0, 0}, 0},
    {3, 2, 602, 611, 0, "", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {"", "", ""}, {0, 0}, 0},
    {3, 3, 603, 611, 0, "", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {"", "", ""}, {0, 0}, 0},
    {3, 4, 604, 611, 0, "", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {"", "", ""}, {0, 0}, 0},
    {3, 5, 605, 611, 0, "", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {"", "", ""}, {0, 0}, 0},
};

// ---- Item list table (further table 8) and labelled value table (further table 9): nothing in
// play reads them.
struct ItemListRow
{
    int32_t id, nameTextId, valueA, valueB, valueC, valueD;
    float amount;
    int32_t entries[2][2]; // (item id, amount)
};
inline constexpr ItemListRow kItemLists[] = {{1, 701, 1, 0, 3, 4, 1.0f, {{1, 1}, {2, 1}}}};
struct LabelledValueRow
{
    int32_t id, value, labelTextId;
};
inline constexpr LabelledValueRow kLabelledValues[] = {{1, 100, 702}};

// ---- The table report of "Main" (SampleScripts.TableReporter): the record of each table it logs
// after the registry has loaded them, and two text ids, one with an entry and one without.
struct TableReport
{
    int32_t creatureId, actionId, actorKindId, textId, spawnRowId, followerId, stageId, spawnPointSetId, itemId,
        constantId, level, unitKindPrimaryKey, unitKindSecondaryKey, itemListId, labelledValueId, missingTextId;
};
inline constexpr TableReport kTableReport = {2, 11, kHunterId, 0, kCoinRow, 1, 1, 1, 4, 101, 2, 1, 3, 1, 1, 9999};

// ---- The motion report of "Reports" (SampleScripts.MotionReporter): its object starts at `start`
// and walks the legs on the ground plane (the third point's height is dropped), gaining the
// experience of each leg on arrival (two a level: the second gain raises one level, not two; the
// third passes the table's last level), then flies an arc to the flight target, fast enough to
// land on one of the arc's ten points each frame; and the amount it writes in the device's language.
struct MotionReport
{
    float start[3];
    float walkSpeed;
    float points[3][3];
    int32_t gains[3];
    float flightSpeed;
    float flightTarget[3];
    int64_t amount;
};
inline constexpr MotionReport kMotionReport = {
    {0, 0, 0}, 8.0f, {{3, 0, 4}, {3, 0, -2}, {-5, 2, -2}}, {2, 5, 1}, 60.0f, {3, 0, -2}, 123456789};

// ---- The effect report of "Reports" (SampleScripts.UnitEffectReport, with --effect-report): the
// prey record's unit, spawned through the unit spawner at `position` (clear of the HUD and of the
// scene's other units in the main camera's view) from a prefab of its own, of view size `size`,
// wears item `itemId` (wear slot 3: the "Neck" child), has a speed boost of `boostBonus` for
// `boostSeconds` (its visual on the "Base" child), then a hold of `holdSeconds`, then takes the
// item off. Its prefab: a unit's controller and clips, a cube body of edge `bodyEdge` standing on
// the origin, and the two children at `neck` and `base`, the neck above the body so the worn cube
// (an item model: edge 1) covers it from above, the base to the side.
struct UnitEffectReport
{
    int32_t actorId;
    const char* prefab;
    float position[3];
    float size;
    int32_t itemId;
    float boostBonus, boostSeconds, holdSeconds;
    float bodyEdge;
    float neck[3], base[3];
};
inline constexpr UnitEffectReport kUnitEffectReport = {
    kPreyId, "Samples/EffectReportUnit", {6.0f, 0.0f, -4.0f}, 1.0f, 2, 5.0f, 3.0f, 1.0f, 0.6f, {0, 0.8f, 0}, {-3.0f, 0.2f, 0}};
// The item models' cube edge.
inline constexpr float kItemModelEdge = 1.0f;

// ---- The spawn report of "Stage1" (SampleScripts.SpawnReporter, with --spawn-report): a test
// player of `playerSize` stands at `playerPosition`, within 8 × its size of every slot of set 1,
// and an orthographic camera at `cameraAt` looks along +z at the slot row, drawing only the actor
// layer (no ground, effects or player) over the main camera, so a rising actor shows below the
// ground's top as well.
struct SpawnReport
{
    float playerPosition[3];
    float playerSize;
    float cameraAt[3];
    float cameraSize; // half height
    float cameraDepth;
    float clear[4];
};
inline constexpr SpawnReport kSpawnReport = {{6.0f, 0.0f, 0.0f}, 1.0f, {7.0f, 3.0f, -30.0f}, 8.0f, 5.0f,
                                             {0.1f, 0.1f, 0.4f, 1.0f}};

// ---- The unit course of "Reports" (SampleScripts.UnitCourse): its object, with a character
// controller and a cube model of the first creature's material, starts at `start`, above the
// ground, so that the mover's downward pull brings it down; the unit it makes goes at `speed` to
// `point` (the mover drops the height), along `path` and into a hop to `hopTarget`. No leg is a
// whole number of the frames' steps, so every arrival falls clearly in one frame.
struct UnitCourse
{
    float start[3];
    float speed;
    float point[3];
    float path[3][3];
    float hopTarget[3];
    // The controller's skin: the gap it keeps to the ground.
    float skinWidth;
    // The cube model's edge, its centre half an edge above the object.
    float modelSize;
};
inline constexpr UnitCourse kUnitCourse = {
    {-2, 1.2f, -1}, 4.3f, {2, 3, -1}, {{2, 0, 2}, {-1, 1, 2}, {-1, 0, 0}}, {3, 0, 0}, 0.08f, 1.0f};

// ---- The follower course, a scene of its own ("FollowerCourse", written with --follower-course;
// SampleScripts.FollowerCourse): the script's object becomes the run's creature (a sample kind that
// stands, its record's speed `leaderSpeed`) at `leaderAt` facing +x, with a cube model of edge
// `leaderModel` in the first creature's material; it spawns a follower of record 1 (settings
// `followerSize`, `followerSpeed`) `behind` units behind it on the ground, which rises, and from
// tick `walkTick` on walks the creature along +x at `leaderSpeed` a second. The orthographic camera
// looks down from `cameraAt` over `cameraSize` world units a half-height, clearing to the ground's
// colour, so that a fading unit blends with the ground's colour whichever is drawn first. The walk
// takes no gap the follower sees onto 1.2 exactly, so every order falls clearly in one tick.
struct FollowerCourse
{
    float leaderAt[3];
    float leaderSpeed;
    float leaderModel;
    float behind;
    float followerSize;
    float followerSpeed;
    int32_t walkTick;
    float cameraAt[3];
    float cameraSize;
    float groundSize;
};
inline constexpr const char* kSceneFollowerCourse = "FollowerCourse";
inline constexpr FollowerCourse kFollowerCourse = {
    {-4.0f, 0.0f, 0.0f}, 1.6f, 0.5f, 2.0f, 1.0f, 1.0f, 100, {-2.0f, 20.0f, -0.01f}, 4.0f, 30.0f};

// ---- The behaviour course of "Reports" (SampleScripts.BehaviourCourse): a hunter creature of
// `hunterSize` with the prey catch and the size margin walks at `hunterSpeed` toward a wanderer of
// `preySize` wandering within `preyRadius` every `preyInterval` s at `preySpeed`; a patroller on the
// zigzag along x (pattern code 9) within `patrolRadius` of its start near the play area's +x edge.
// Every unit has a character controller and starts above the ground, which the mover's pull
// brings it down to; its record keeps the default reach factor 1 (reach = total size), base size 0.
struct BehaviourCourse
{
    float hunterStart[3];
    float hunterSize;
    float hunterSpeed;
    float sizeMargin;
    float preyStart[3];
    float preySize;
    float preySpeed;
    float preyRadius;
    float preyInterval;
    float patrolStart[3];
    float patrolRadius;
    float patrolSpeed;
    int32_t patrolCode;
};
inline constexpr BehaviourCourse kBehaviourCourse = {
    {-8, 1.2f, -8}, 2.0f, 4.0f, 0.25f, {-2, 1.2f, -8}, 1.0f, 1.0f, 3.0f, 1.0f, {16, 1.2f, 14}, 5.0f, 3.0f, 9};

// ---- The progress report of "Main" (SampleScripts.ProgressReporter, with --progress-report):
// the grant it asks of the progress service while the player owns no currency.
struct ProgressReport
{
    int32_t kind;
    int32_t amount;
};
inline constexpr ProgressReport kProgressReport = {1, 120};

// ---- The shop report of "Main" (SampleScripts.ShopReporter, with --shop-report): the currency it
// grants while the player owns none.
inline constexpr int32_t kShopReportGrant = 100;

// ---- The popup prefab ("UI/Popup") and the popup report of "Main" (SampleScripts.PopupOpener),
// which opens a two-button popup in Start. Rectangles are (centre x, centre y, width, height) in
// the canvas's reference units around its centre; colours are the images' own (opaque).
struct PopupRect
{
    float x, y, width, height;
};
inline constexpr PopupRect kPopupPanel = {0, 0, 400, 240};
inline constexpr PopupRect kPopupTitle = {0, 80, 360, 40};
inline constexpr PopupRect kPopupMessage = {0, 20, 200, 40};
inline constexpr PopupRect kPopupFirst = {-100, -70, 140, 50};
// "Main"'s menu: its two panels' centres and the two play buttons on the canvas (reference units
// around its centre).
inline constexpr float kMenuPanelX[2] = {-200, 200};
inline constexpr PopupRect kMenuPlayButton = {-200, 120, 240, 60};
inline constexpr PopupRect kMenuShopButton = {200, -170, 240, 60};
// The menu's row of service buttons along the bottom: the leaderboard, the achievements, the web
// link and the rating (which the menu hides whenever it shows).
inline constexpr PopupRect kMenuLeaderboardButton = {-300, -255, 160, 50};
inline constexpr PopupRect kMenuAchievementButton = {-100, -255, 160, 50};
inline constexpr PopupRect kMenuLinkButton = {100, -255, 160, 50};
inline constexpr PopupRect kMenuRateButton = {300, -255, 160, 50};
// The menu's currency bar (its one text, the currency, fills it), the shop's buttons and the
// HUD's time and count texts of "Stage1", on their canvases as above; every button's image colour.
inline constexpr PopupRect kMenuCurrencyBar = {0, 260, 400, 50};
inline constexpr PopupRect kShopBackButton = {-300, 250, 120, 50};
// The shop's select and buy buttons share one place; one of them shows.
inline constexpr PopupRect kShopChoiceButton = {0, -220, 200, 60};
// The shop's price and currency labels, and the texts its buttons start with.
inline constexpr PopupRect kShopPriceLabel = {0, -150, 200, 40};
inline constexpr PopupRect kShopCurrencyLabel = {300, 250, 200, 40};
inline constexpr const char* kShopSelectText = "Select";
inline constexpr const char* kShopBuyText = "Buy";
inline constexpr const char* kShopBackText = "Back";
inline constexpr PopupRect kHudTimeLabel = {-300, 260, 200, 40};
inline constexpr PopupRect kHudCountLabel = {300, 260, 200, 40};
inline constexpr float kButtonColor[3] = {0.9f, 0.9f, 0.9f};
// The HUD's level-up panel and result screen: opaque, each of its own colour, a label inside; the
// result's currency text and its next and continue buttons (child places about the screen's centre).
inline constexpr PopupRect kHudLevelPanel = {0, 0, 360, 200};
inline constexpr PopupRect kHudLevelLabel = {0, 0, 320, 60};
inline constexpr float kHudLevelPanelColor[3] = {0.95f, 0.8f, 0.25f};
inline constexpr PopupRect kResultScreen = {0, 0, 500, 360};
inline constexpr PopupRect kResultLabel = {0, 120, 460, 60};
inline constexpr PopupRect kResultCurrencyText = {0, 50, 300, 40};
inline constexpr PopupRect kResultNextButton = {120, -110, 180, 60};
inline constexpr PopupRect kResultContinueButton = {-120, -110, 180, 60};
inline constexpr float kResultScreenColor[3] = {0.3f, 0.5f, 0.8f};
// Every label's text colour (opaque).
inline constexpr float kLabelColor[3] = {0.1f, 0.1f, 0.1f};
// The currency bar's button that opens the currency offer, beside the bar; the offer panel (a
// prefab made under the canvas on first show), opaque in a colour of its own, with its title, its
// two offer buttons (their labels the offers' captions) and its close button.
inline constexpr PopupRect kMenuOfferButton = {240, 260, 60, 50};
inline constexpr PopupRect kOfferPanel = {0, 0, 500, 360};
inline constexpr PopupRect kOfferTitle = {0, 130, 460, 40};
inline constexpr PopupRect kOfferFirstButton = {-120, -20, 200, 60};
inline constexpr PopupRect kOfferSecondButton = {120, -20, 200, 60};
inline constexpr PopupRect kOfferCloseButton = {0, -120, 160, 50};
inline constexpr float kOfferPanelColor[3] = {0.7f, 0.6f, 0.4f};
// The entry scene's start button, which loads "Main".
inline constexpr PopupRect kEntryStartButton = {0, -100, 240, 60};
// The menu's guide, shown over the menu until its one page is passed: its panel, opaque in a colour
// of its own, and its next button.
inline constexpr PopupRect kGuidePanel = {0, 0, 600, 400};
inline constexpr PopupRect kGuideNextButton = {0, -140, 200, 60};
inline constexpr float kGuidePanelColor[3] = {0.5f, 0.7f, 0.6f};
inline constexpr PopupRect kPopupSecond = {100, -70, 140, 50};
inline constexpr PopupRect kPopupSingle = {0, -70, 140, 50};
inline constexpr float kPopupPanelColor[3] = {0.2f, 0.3f, 0.6f};
inline constexpr float kPopupFirstColor[3] = {0.2f, 0.7f, 0.3f};
inline constexpr float kPopupSecondColor[3] = {0.8f, 0.3f, 0.2f};
inline constexpr float kPopupSingleColor[3] = {0.9f, 0.8f, 0.2f};
inline constexpr const char* kPopupTitleText = "Sample popup";
inline constexpr const char* kPopupMessageText = "Choose one";

// ---- The settings text asset: "key=value" lines. The web addresses stay empty, so the player
// sends nothing; the redeem codes are compared ordinally and never logged.
struct Setting
{
    const char* key;
    const char* value;
};
inline constexpr Setting kSettings[] = {
    {lit::kSettingAdsId, "sample-ads"},
    {lit::kSettingLeaderboardId, "sample.leaderboard"},
    {lit::kSettingRateUrl, ""},
    {lit::kSettingLinkUrl, ""},
    {lit::kSettingTextD, ""},
    {lit::kSettingTextE, ""},
    {lit::kSettingLoginUrl, ""},
    {lit::kSettingEightValueUrl, ""},
    {lit::kSettingFourValueUrl, ""},
    {lit::kSettingRedeemCode1, "SAMPLE-ONE"},
    {lit::kSettingRedeemCode2, "SAMPLE-TWO"},
    {lit::kSettingAchievementIds[0], "sample.achievement0"},
    {lit::kSettingAchievementIds[1], "sample.achievement1"},
    {lit::kSettingAchievementIds[2], "sample.achievement2"},
    {lit::kSettingAchievementIds[3], "sample.achievement3"},
    {lit::kSettingAchievementIds[4], "sample.achievement4"},
};

// ---- Sounds: Ogg Vorbis tones (0.5 sin(2 pi 440 (c + 1) n / frequency) per channel c) of these
// lengths at 22050 Hz, mono.
struct SoundRow
{
    const char* path;
    int frames;
};
inline constexpr int kSoundFrequency = 22050;
inline constexpr SoundRow kSounds[] = {
    {lit::kSoundClick, 2205},  {lit::kSoundMusic, 44100}, {lit::kSoundMiss, 4410},
    {lit::kSoundSnap, 2205},   {lit::kSoundCaught, 4410}, {lit::kSoundTransformation, 8820},
    {lit::kSoundZone, 4410},   {kSoundAction, 3308},
};

// ---- Unit clips: the relay's eight and the moving-action clip, each a scale pulse of the unit's
// model. The root keeps the view size's scale: a character controller whose scale changes every
// frame sinks through the ground.
struct ClipRow
{
    const char* name;
    float length;
    bool loop;
};
inline constexpr ClipRow kUnitClips[] = {
    {lit::kClipRun, 0.6f, true},       {lit::kClipIdle, 1.0f, true},      {lit::kClipGrow, 0.5f, false},
    {lit::kClipMiss, 0.5f, false},     {lit::kClipCaught, 0.5f, false},   {lit::kClipReaction, 0.4f, false},
    {lit::kClipActorLoop, 1.0f, true}, {lit::kClipDeath, 0.7f, false},    {lit::kClipMoving, 0.6f, false},
};
// The effects' own clip: a pulse that plays once.
inline constexpr ClipRow kEffectClip = {"EffectPulse", 0.5f, false};
// The pulse's scale at the clip's middle (1 at both ends), and the pulsed child of a unit.
inline constexpr const char* kUnitClipPulsePath = "Model";
inline constexpr float kClipPulseScale = 1.1f;

// ---- The unit shader's defaults (tint and fade), and the unit materials' tints per creature.
inline constexpr float kUnitTint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr float kUnitFade = 1.0f;
inline constexpr uint8_t kCreatureTexels[3][4] = {{220, 120, 40, 255}, {60, 160, 220, 255}, {160, 60, 200, 255}};
inline constexpr uint8_t kActorTexels[4] = {120, 200, 90, 255};
inline constexpr uint8_t kItemTexels[4] = {240, 210, 60, 255};
inline constexpr uint8_t kGroundTexels[4] = {90, 140, 70, 255};

// ---- Values the scenes' game components store.
// The boot scene's screen starts its wait at 0 s; the scene changes after 3 s (UIBootScreen).
inline constexpr float kBootElapsed = 0.0f;
// ---- The attack report of "Reports" (SampleScripts.AttackReporter), its units boxes without a
// model (a unit's view would give a model the unit shader's materials): a prey with a unit box
// starts beside the removal zone and is pushed inside it at a fixed step; a hunter fires the
// projectile prefab from its point (a child at `pointOffset`) at the creature at a frame, fast
// enough to land on one of the arc's ten points each frame, and the hit plays the action sound.
struct AttackReport
{
    float preyStart[3];
    int32_t pushStep;
    float pushTo[3];
    float hunterAt[3];
    float pointOffset[3];
    float creatureAt[3];
    float creatureBox;
    int32_t fireFrame;
    float attackSpeed;
    float projectileBox;
};
inline constexpr const char* kProjectilePrefab = "Effects/Projectile";
// The projectile's look in the actor material, in world units about its centre along its forward
// axis (+z): a thin shaft and a wider head at its front, so that its facing shows from above.
struct ProjectilePart
{
    const char* name;
    float center[3];
    float size[3];
};
inline constexpr ProjectilePart kProjectileParts[] = {{"Shaft", {0.0f, 0.0f, 0.0f}, {0.3f, 0.3f, 1.2f}},
                                                      {"Head", {0.0f, 0.0f, 0.8f}, {0.9f, 0.3f, 0.4f}}};
inline constexpr const char* kAttackPointName = "Muzzle";
inline constexpr AttackReport kAttackReport = {{10.0f, 0.5f, 18.0f}, 30, {10.0f, 0.5f, 22.0f}, {-4.0f, 0.5f, -2.0f},
                                               {0.0f, 0.5f, 0.5f},   {4.0f, 0.5f, 2.0f},        2.0f,
                                               20,                   200.0f,                    0.5f};

// The camera rig of "Stage1" and "Reports": the camera's offset from the player and its first size.
inline constexpr float kCameraOffset[3] = {0.0f, 20.0f, -0.01f};
inline constexpr float kCameraTargetSize = 6.0f;
inline constexpr float kCameraAimOffset[3] = {0.0f, 0.0f, 0.0f};
// The play area's box collider (40 x 40 on the ground) and the ground under it.
inline constexpr float kPlayAreaSize[3] = {40.0f, 2.0f, 40.0f};
inline constexpr float kGroundSize[3] = {44.0f, 1.0f, 44.0f};
// The removal zone at the far edge (+z).
inline constexpr float kRemovalZonePosition[3] = {0.0f, 0.0f, 22.0f};
inline constexpr float kRemovalZoneSize[3] = {44.0f, 4.0f, 2.0f};
// The creatures' controller.
inline constexpr float kControllerRadius = 0.5f, kControllerHeight = 1.0f;
// The shop's stage: one carousel item per creature record, in shop order (listIndex), on a circle
// of this radius about the carousel at the layout's angles; the front one stands at +x, faced by
// the stage camera from this far beyond it. The carousel's turn speed and drag sensitivity (a drag
// turns by its pixels times the fixed step times the sensitivity, in degrees).
inline constexpr float kCarouselRadius = 2.5f;
inline constexpr float kStageCameraDistance = 7.0f;
// The stage camera's height and its downward pitch (degrees) as it looks along -x, and its clear
// colour.
inline constexpr float kStageCameraHeight = 1.5f;
inline constexpr float kStageCameraPitch = 8.0f;
inline constexpr float kStageClearColor[3] = {0.3f, 0.5f, 0.7f};
inline constexpr float kCarouselRotateSpeed = 8.0f;
inline constexpr float kCarouselDragSpeed = 20.0f;
// The orthographic main camera and the stage camera.
inline constexpr float kMainCameraSize = 6.0f;
inline constexpr float kStageCameraFieldOfView = 40.0f;
// The canvases' reference resolution (CanvasScaler).
inline constexpr float kReferenceResolution[2] = {800.0f, 600.0f};
// The lobby's item row (canvas units of the reference resolution): slots of this edge this far
// apart, their icon's edge inside, the row's rest height after the slide-in, the colours of the
// slot and its current mark, and the info panel (x, y, edge).
inline constexpr float kLobbySlotEdge = 100.0f, kLobbyIconEdge = 64.0f, kLobbySlotSpacing = 120.0f;
inline constexpr float kLobbyListY = -150.0f;
inline constexpr float kLobbySlotColor[3] = {0.85f, 0.85f, 0.85f};
inline constexpr float kLobbyMarkColor[3] = {0.1f, 0.8f, 0.2f};
inline constexpr float kLobbyInfo[3] = {250.0f, 120.0f, 180.0f};
// The lobby report's grant (the writer's --lobby-report): currency, then the second counter.
inline constexpr int32_t kLobbyGrant[2] = {200, 20};
inline constexpr int kFontSize = 24;

// ---- The HUD's joystick in "Reports" (SampleScripts.JoystickReporter): the HUD reads taps through
// an orthographic tap camera looking along +z, which the reporter fits over the screen's pixels
// (size half the screen's height, centred on the screen), so a ray's origin is the touched pixel
// in the overlay canvas's world space and the joystick's radius is in pixels. The knob is an
// opaque square of its own colour over the joystick's faint base; the reporter writes the time
// and count texts.
inline constexpr float kTapCameraDepth = -5.0f;
// "Stage1" has no reporter to fit its tap camera: it is laid out over the pixels of the render size
// its runs use, in the same way.
inline constexpr int kStageRenderSize[2] = {400, 300};
inline constexpr float kJoystickRadius = 60.0f;
inline constexpr float kJoystickBaseSize = 160.0f;
inline constexpr float kJoystickBaseColor[4] = {1.0f, 1.0f, 1.0f, 0.3f};
inline constexpr float kJoystickKnobSize = 40.0f;
inline constexpr float kJoystickKnobColor[3] = {0.9f, 0.2f, 0.2f};
inline constexpr float kHudReportSeconds = 3725.0f;
inline constexpr int kHudReportCount = 42;

// ---- The presentation test scene ("Presentation"), seen head-on along +z by an orthographic
// camera that frames its two backdrops; three boards on a page scroller that does not spin, slid
// by the "Next" button (its stored listener calls ShowNext) and chosen by the "Choose" button
// (SaveChoice); and a floor tilted back about x, drawn by the world-tiled shader from the fourth
// coordinates its baker writes. The scroller and the baker keep their default sizes.
inline constexpr float kPresentationCameraZ = -10.0f;
inline constexpr float kPresentationCameraSize = 4.0f;
// The backdrops' local x and z under the camera, near then far, and their colours. The framing
// scales them, never moves them: the far one shows left of the near one.
inline constexpr float kBackdropShifts[2] = {3.0f, 0.0f};
inline constexpr float kBackdropDepths[2] = {20.0f, 30.0f};
inline constexpr uint8_t kBackdropTexels[2][4] = {{30, 40, 70, 255}, {200, 60, 200, 255}};
// The boards: quads scaled to 2 x 2, one colour each.
inline constexpr int kBoardCount = 3;
inline constexpr float kBoardSize = 2.0f;
inline constexpr uint8_t kBoardTexels[kBoardCount][4] = {{230, 80, 60, 255}, {70, 210, 120, 255}, {240, 230, 40, 255}};
inline constexpr float kPresentationSlideDuration = 1.0f;
// The floor: a quad at this centre, turned this many degrees about x (its top edge away from the
// camera), scaled, and its texture of 4 x 4 texels (bottom row first; texel (i, j) is
// (50 + 50 i, 50 + 50 j, 220 - 30 (i + j))), repeated and read without filtering.
inline constexpr float kFloorCentre[3] = {0.0f, -3.5f, 4.0f};
inline constexpr float kFloorTilt = 60.0f;
inline constexpr float kFloorScale[3] = {20.0f, 4.0f, 1.0f};
inline constexpr int kFloorTextureSize = 4;
inline constexpr uint8_t FloorTexelChannel(int i, int j, int channel)
{
    return uint8_t(channel == 0 ? 50 + 50 * i : channel == 1 ? 50 + 50 * j : channel == 2 ? 220 - 30 * (i + j) : 255);
}
// The buttons, as the popup's rectangles, grey with a dark label.
inline constexpr PopupRect kNextButton = {300, 250, 160, 60};
inline constexpr PopupRect kChooseButton = {-300, 250, 160, 60};

// ---- The image-effect test scene ("Effects"): an orthographic camera at z = -10 over a bright
// quad at the origin on the unit shader, a dark clear colour, and the bloom on the camera with its
// material on "Game/Bloom". At 1024 x 768 the view is 128 pixels a unit, so the quad's edges fall
// on whole 8-pixel cells and the glow buffers are 256 x 192.
inline constexpr float kEffectsCameraSize = 3.0f;
inline constexpr float kEffectsClear[3] = {0.1f, 0.1f, 0.15f};
inline constexpr float kEffectsQuadSize = 2.0f;
inline constexpr uint8_t kEffectsQuadTexel[4] = {240, 220, 180, 255};
inline constexpr int kEffectsDownsample = 1;
inline constexpr int kEffectsIterations = 1;
inline constexpr float kEffectsThreshold = 0.5f;
inline constexpr float kEffectsIntensity = 1.0f;
inline constexpr float kEffectsTint[4] = {1.0f, 0.6f, 0.3f, 1.0f};
inline constexpr const char* kBloomMaterial = "Bloom Material";
inline constexpr const char* kEffectsQuadMaterial = "Effects Quad Material";

// ---- The faceted plane's test scene ("Facets"): the faceted 30 x 30 plane built in code at the
// origin, rolled by the wave into a still surface (no speed, no colour phase: the height of a
// vertex at (x, z) is sin(fx (x + z / 2) + fz z) times the amplitude), drawn on a shader that shows
// its normal n as the colour n / 2 + 1/2 over a black clear colour, under an orthographic camera
// pitched down about x and set back along its view to look at the origin.
inline constexpr float kFacetsCameraSize = 16.0f;
inline constexpr float kFacetsCameraPitch = 70.0f;
inline constexpr float kFacetsCameraDistance = 40.0f;
inline constexpr float kFacetsAmplitude = 1.5f;
inline constexpr float kFacetsFrequencyX = 0.3f;
inline constexpr float kFacetsFrequencyZ = 0.2f;
inline constexpr const char* kFacetsMaterial = "Facets Material";

} // namespace game_bundle
