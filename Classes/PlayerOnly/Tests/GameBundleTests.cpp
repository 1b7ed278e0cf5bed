// The sample game's bundle (sample_bundle_writer --game): its tables against images built here
// from GameBundleLayout.h, what the started player reads of it (tags and layers, text assets, a
// prefab made whole), the stored values of "Stage1"'s game components as the dump tool reads
// them, and the writer's refusal of bad content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/PlayerOnly/Tests/PlayerRun.h"
#include "Kits/Qorvax/Array.h"
#include "Managed/TovraEngine/AsyncRequests.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Transform.h"
#include "Managed/TovraEngine/ValueTypes.h"
#include "Runtime/Settings/TagManager.h"
#include "tools/sample_bundle_writer/BundleContentWriter.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"
#include "tools/sample_bundle_writer/GameContent.h"
#include "tools/sample_bundle_writer/GameTables.h"

namespace
{
namespace te = TovraEngine;
using namespace game_bundle;

// ---- The tables, written here field by field from the layout's rows.
class Image
{
public:
    void Int(int32_t v) { Raw(&v, 4); }
    void Float(float v) { Raw(&v, 4); }
    void Flag(bool v) { m_Bytes.push_back(v ? 1 : 0); }
    // A 7-bit-group length, least significant group first, then the UTF-8 bytes.
    void String(const char* text)
    {
        size_t length = std::strlen(text);
        do
        {
            uint8_t group = uint8_t(length % 128);
            length /= 128;
            m_Bytes.push_back(length != 0 ? uint8_t(group + 128) : group);
        } while (length != 0);
        m_Bytes.insert(m_Bytes.end(), text, text + std::strlen(text));
    }
    std::vector<uint8_t> bytes() const { return m_Bytes; }

private:
    void Raw(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), p, p + size);
    }
    std::vector<uint8_t> m_Bytes;
};

template <class Row> void UnitRecord(Image& image, const Row& row)
{
    image.Int(row.id);
    image.Int(row.nameTextId);
    image.Int(row.value2);
    image.Float(row.value3);
    image.String(row.text1);
    image.Float(row.speed);
    image.Float(row.radiusFactor);
    image.Float(row.reachFactor);
    image.String(row.text2);
}

void Pairs(Image& image, const KindKey& key)
{
    // A key with a zero half is no key.
    const bool present = key.first != 0 && key.second != 0;
    image.Int(present ? 1 : 0);
    if (present)
    {
        image.Int(key.first);
        image.Int(key.second);
    }
}

void Entry(Image& image, const ActionEntryRow& e)
{
    image.Float(e.time);
    image.String(e.name);
    image.Float(e.speed);
    image.Int(e.mode);
    image.Int(e.param);
}

// The fourteen images by resource name, in the registry's load order.
std::vector<std::pair<std::string, std::vector<uint8_t>>> ExpectedTables()
{
    namespace lit = Game::Literals;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> tables;
    Image image;
    auto next = [&](const char* name) {
        tables.emplace_back(name, image.bytes());
        image = Image();
    };
    image.Int(int32_t(std::size(kCreatures)));
    for (const CreatureRow& r : kCreatures)
    {
        UnitRecord(image, r);
        image.Float(r.sizeMargin);
        image.Int(r.valueA);
        image.Int(r.valueB);
        image.Int(r.listIndex);
        Pairs(image, r.skills[0]);
    }
    next(lit::kTableCreature);
    image.Int(1); // the header the action table starts with
    image.Int(int32_t(std::size(kActions)));
    for (const ActionRow& a : kActions)
    {
        image.Int(a.id);
        image.Float(a.duration);
        image.Int(a.primary.kind);
        Entry(image, a.primary);
        image.Int(int32_t(std::size(a.entries)));
        for (const ActionEntryRow& e : a.entries)
        {
            image.Int(e.kind);
            Entry(image, e);
        }
    }
    next(lit::kTableAction);
    image.Int(int32_t(std::size(kActorKinds)));
    for (const ActorKindRow& r : kActorKinds)
    {
        UnitRecord(image, r);
        for (int32_t v : {r.actorKind, r.patternCode}) image.Int(v);
        image.Float(r.valueB);
        for (int32_t v : {r.traitCode, r.valueD, r.effectCode, r.spawnTableId, r.appearanceId, r.value}) image.Int(v);
        Pairs(image, r.pairs[0]);
    }
    next(lit::kTableActorKind);
    image.Int(int32_t(std::size(kTexts)));
    for (const TextEntry& t : kTexts)
    {
        image.Int(t.id);
        for (int i = 0; i < 4; ++i) image.String(t.texts[i]);
    }
    next(lit::kTableText);
    image.Int(int32_t(std::size(kSpawnRows)));
    for (const SpawnRow& r : kSpawnRows)
    {
        image.Int(r.id);
        image.Int(r.entryCount);
        for (int i = 0; i < r.entryCount; ++i)
            for (int32_t v : {r.entries[i].kind, r.entries[i].recordId, r.entries[i].weight}) image.Int(v);
    }
    next(lit::kTableSpawn);
    image.Int(int32_t(std::size(kFollowers)));
    for (const FollowerRow& r : kFollowers) UnitRecord(image, r);
    next(lit::kTableFollower);
    image.Int(int32_t(std::size(kStages)));
    for (const StageRow& s : kStages)
    {
        image.Int(s.id);
        image.String(s.name);
        for (int32_t v : {s.nameTextId, s.valueA, s.valueB, int32_t(std::size(s.firstList))}) image.Int(v);
        for (const char* marker : s.firstList) image.String(marker);
        image.Int(0); // no second list
        image.Float(s.factor);
        image.Int(s.valueC);
        image.Int(0); // no weighted entries
        for (int32_t v : {s.valueD, s.valueE, s.valueF, s.valueG, s.valueH}) image.Int(v);
        image.Flag(s.flag);
        image.Float(s.secondFactor);
        image.String(s.textValue);
        image.Int(s.valueI);
        image.Int(s.valueJ);
    }
    next(lit::kTableStage);
    image.Int(int32_t(std::size(kSpawnPointSets)));
    for (const SpawnPointSetRow& set : kSpawnPointSets)
    {
        image.Int(set.id);
        for (float v : set.origin) image.Float(v);
        image.Int(int32_t(std::size(set.slots)));
        for (const SlotRow& slot : set.slots)
        {
            image.Int(slot.slotId);
            image.Int(slot.spawnRowId);
            for (float v : {slot.x, slot.y, slot.z, slot.delay}) image.Float(v);
            image.Flag(slot.startsReady);
        }
    }
    next(lit::kTableSpawnPoint);
    image.Int(int32_t(std::size(kItems)));
    for (const ItemRow& r : kItems)
    {
        for (int32_t v : {r.id, r.nameTextId, r.secondTextId, r.kind, r.kindValue}) image.Int(v);
        for (const char* text : {r.icon, r.model, r.texture}) image.String(text);
        image.Int(r.valueA);
        image.Int(r.valueB);
        image.Float(r.factor);
        image.Int(r.category);
        image.Int(r.valueC);
    }
    next(lit::kTableItem);
    image.Int(int32_t(std::size(kIntegerConstants) + std::size(kFloatConstants)));
    for (const ConstantRow& c : kIntegerConstants)
        for (int32_t v : {9, c.id, c.value}) image.Int(v);
    for (const FloatConstantRow& c : kFloatConstants)
    {
        image.Int(13);
        image.Int(c.id);
        image.Float(c.value);
    }
    next(lit::kTableConstant);
    image.Int(int32_t(std::size(kLevels)));
    for (const LevelRow& l : kLevels)
    {
        image.Int(l.level);
        for (float v : {l.threshold, l.second, l.third}) image.Float(v);
        image.Int(l.integer);
        image.Float(l.fourth);
    }
    next(lit::kTableLevel);
    image.Int(int32_t(std::size(kUnitKinds)));
    for (const UnitKindRow& r : kUnitKinds)
    {
        for (int32_t v : {r.primaryKey, r.secondaryKey, r.nameTextId, r.descriptionTextId, r.value1}) image.Int(v);
        image.String(r.text1);
        for (int32_t v : r.values) image.Int(v);
        for (const char* text : r.texts) image.String(text);
        image.Int(r.extraCount);
        for (int i = 0; i < r.extraCount; ++i) image.Int(r.extraValues[i]);
    }
    next(lit::kTableUnitKind);
    image.Int(int32_t(std::size(kItemLists)));
    for (const ItemListRow& r : kItemLists)
    {
        // D before C, as the file keeps them.
        for (int32_t v : {r.id, r.nameTextId, r.valueA, r.valueB, r.valueD, r.valueC}) image.Int(v);
        image.Float(r.amount);
        image.Int(int32_t(std::size(r.entries)));
        for (const auto& entry : r.entries)
        {
            image.Int(entry[0]);
            image.Int(entry[1]);
        }
    }
    next(lit::kTableItemList);
    image.Int(int32_t(std::size(kLabelledValues)));
    for (const LabelledValueRow& r : kLabelledValues)
        for (int32_t v : {r.id, r.value, r.labelTextId}) image.Int(v);
    next(lit::kTableLabelledValue);
    return tables;
}

std::string Hex(const std::vector<uint8_t>& bytes, size_t from, size_t count)
{
    std::string text;
    char digits[4];
    for (size_t i = from; i < from + count && i < bytes.size(); ++i)
    {
        std::snprintf(digits, sizeof digits, "%02X ", bytes[i]);
        text += digits;
    }
    return text;
}

// ---- What the started player reads of the bundle.
qorvax::String* Managed(const std::string& text)
{
    return qorvax::StringNew(text.c_str());
}

std::string NameOf(te::Object* object)
{
    return te::Object::op_Implicit(object) ? qorvax::StringToUTF8(object->get_name()) : "null";
}

std::string ClassesOf(te::GameObject* go)
{
    std::string classes;
    qorvax::Array<te::Component*>* components = go->GetComponents<te::Component>();
    for (int32_t i = 0; i < int32_t(components->Length()); ++i)
    {
        if (i > 0) classes += ",";
        classes += (*components)[i]->GetClass()->GetFullName();
    }
    return classes;
}

std::string ChildrenOf(te::GameObject* go)
{
    std::string children;
    te::Transform* transform = go->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        te::GameObject* child = transform->GetChild(i)->get_gameObject();
        if (i > 0) children += ";";
        children += NameOf(child) + "=" + ClassesOf(child);
    }
    return children;
}

bool ReadsBackAfterFrame(int frame)
{
    if (frame < 2) return false;
    const TagManager* tags = GetTagManager();
    for (const char* tag : kTags) CheckLine("tag %s is %d", tag, tags->StringToTag(tag));
    for (const LayerName& layer : kLayers)
        CheckLine("layer %s is %d, named %s, from scripts %d", layer.name, tags->NameToLayer(layer.name),
                  tags->LayerToName(uint32_t(layer.index)).c_str(), te::LayerMask::NameToLayer(Managed(layer.name)));
    CheckLine("tagged %s", NameOf(te::GameObject::FindWithTag(Managed(Game::Literals::kTagCanvasRoot))).c_str());

    for (const auto& [name, expected] : ExpectedTables())
    {
        auto* asset = qorvax::DownCast<te::TextAsset>(te::Resources::Load(Managed(name), te::TypeOfResult<te::TextAsset>()));
        qorvax::Array<uint8_t>* bytes = asset != nullptr ? asset->get_bytes() : nullptr;
        const bool equal = bytes != nullptr && size_t(bytes->Length()) == expected.size() &&
                           std::memcmp(bytes->Data(), expected.data(), expected.size()) == 0;
        CheckLine("text asset %s %s", name.c_str(), equal ? "holds its table" : "differs");
    }
    auto* settings = qorvax::DownCast<te::TextAsset>(
        te::Resources::Load(Managed(Game::Literals::kSettingsAsset), te::TypeOfResult<te::TextAsset>()));
    std::string expectedSettings;
    for (const Setting& setting : kSettings) expectedSettings += std::string(setting.key) + "=" + setting.value + "\n";
    CheckLine("settings %s", settings != nullptr && qorvax::StringToUTF8(settings->get_text()) == expectedSettings
                                 ? "hold every setting"
                                 : "differ");

    for (const char* path : {Game::Literals::kPrefabPopup, kCreaturePrefabs[0], Game::Literals::kEffectPickup})
    {
        auto* prefab = qorvax::DownCast<te::GameObject>(te::Resources::Load(Managed(path), te::TypeOfResult<te::GameObject>()));
        if (prefab == nullptr)
        {
            CheckLine("prefab %s missing", path);
            continue;
        }
        auto* made = qorvax::DownCast<te::GameObject>(te::Object::Instantiate(prefab));
        CheckLine("made %s: %s | %s", NameOf(made).c_str(), ClassesOf(made).c_str(), ChildrenOf(made).c_str());
    }
    return true;
}
const PlayerCheckRegistrar gReadsBack({"game-bundle-reads-back", nullptr, &ReadsBackAfterFrame});

// ---- Small content for the refusals.
content::ObjectLayout Node(const std::string& name, std::vector<content::ComponentLayout> components)
{
    content::ObjectLayout node;
    node.name = name;
    node.components = std::move(components);
    return node;
}

content::BundleContent SmallContent()
{
    content::BundleContent c;
    c.assemblies.assign(std::begin(kGameAssemblies), std::end(kGameAssemblies));
    c.textAssets = {{"Notes", "abc"}};
    c.resources = {{"Texts/Notes", "Notes"}};
    c.scenes = {{"level0", {Node("Camera", {content::CameraLayout{}}),
                            Node("Boot", {content::ScriptLayout{"Game.UIBootScreen", {{"elapsed", stored::Number(1)}}}})}}};
    return c;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- The dump tool's text of a file, object by object.
struct DumpedObject
{
    long long id = 0;
    int classID = 0;
    std::vector<std::string> lines;
};

std::map<long long, DumpedObject> DumpObjects(const std::string& file)
{
    const char* dump = std::getenv("TOVRA_SERIALIZED_FILE_DUMP");
    std::map<long long, DumpedObject> objects;
    if (dump == nullptr) return objects;
    FILE* pipe = popen(("'" + std::string(dump) + "' '" + file + "'").c_str(), "r");
    if (pipe == nullptr) return objects;
    char line[4096];
    DumpedObject* current = nullptr;
    bool inObjects = false;
    while (std::fgets(line, sizeof line, pipe) != nullptr)
    {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (text.rfind("objects ", 0) == 0) inObjects = true;
        if (text.rfind("script types", 0) == 0) inObjects = false;
        long long id = 0;
        int classID = 0;
        if (inObjects && std::sscanf(text.c_str(), "  %lld: class %d", &id, &classID) == 2)
        {
            current = &objects[id];
            current->id = id;
            current->classID = classID;
        }
        else if (inObjects && current != nullptr)
            current->lines.push_back(text);
    }
    pclose(pipe);
    return objects;
}

// A top-level field's value ("name: value"), or the numbers under a composite field, or a
// reference's path identifier.
std::string FieldText(const DumpedObject& object, const std::string& name)
{
    for (const std::string& line : object.lines)
        if (line.rfind("      " + name + ": ", 0) == 0) return line.substr(8 + name.size());
    return "(none)";
}

std::vector<double> FieldNumbers(const DumpedObject& object, const std::string& name)
{
    std::vector<double> numbers;
    for (size_t i = 0; i < object.lines.size(); ++i)
    {
        if (object.lines[i].rfind("      " + name + " (", 0) != 0) continue;
        for (size_t j = i + 1; j < object.lines.size() && object.lines[j].rfind("        ", 0) == 0; ++j)
        {
            const size_t colon = object.lines[j].find(": ");
            if (colon != std::string::npos) numbers.push_back(std::atof(object.lines[j].c_str() + colon + 2));
        }
        break;
    }
    return numbers;
}

// A top-level text field: the quoted line under its array.
std::string FieldString(const DumpedObject& object, const std::string& name)
{
    for (size_t i = 0; i + 2 < object.lines.size(); ++i)
        if (object.lines[i] == "      " + name + " (string)")
        {
            const std::string& quoted = object.lines[i + 2];
            const size_t open = quoted.find('"');
            return open == std::string::npos ? "(none)" : quoted.substr(open + 1, quoted.size() - open - 2);
        }
    return "(none)";
}

long long ReferencedPath(const DumpedObject& object, const std::string& name)
{
    const std::vector<double> reference = FieldNumbers(object, name);
    return reference.size() == 2 ? (long long)reference[1] : -1;
}

// The dump prints floats to six digits, enough to tell one float from its neighbours here.
std::vector<float> AsFloats(const std::vector<double>& numbers)
{
    return std::vector<float>(numbers.begin(), numbers.end());
}
} // namespace

TEST(GameBundleTables, BytesEqualImagesBuiltFromTheLayout)
{
    const std::vector<GameTable> written = GameTables();
    const auto expected = ExpectedTables();
    ASSERT_EQ(written.size(), 14u);
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < written.size(); ++i)
    {
        EXPECT_EQ(written[i].resourceName, expected[i].first) << "table " << i;
        EXPECT_EQ(written[i].bytes, expected[i].second) << expected[i].first;
    }
    // An integer constant of the constant table is the 12 bytes of its typed value: type code 9,
    // id 101 (the experience a level needs) and its value.
    const std::vector<uint8_t>& constants = written[9].bytes;
    const std::vector<uint8_t> experience = {0x09, 0, 0, 0, 0x65, 0, 0, 0, 0x02, 0, 0, 0};
    EXPECT_NE(std::search(constants.begin(), constants.end(), experience.begin(), experience.end()), constants.end())
        << Hex(constants, 0, 48);
    // The action table's header 1 comes before its count.
    EXPECT_EQ(Hex(written[1].bytes, 0, 8), "01 00 00 00 04 00 00 00 ");
}

// The constant ids the game reads hold values that mean something in the run.
TEST(GameBundleTables, ConstantsTheRunReads)
{
    std::map<int32_t, int32_t> values;
    for (const ConstantRow& c : kIntegerConstants) values[c.id] = c.value;
    EXPECT_EQ(values.at(2), 0) << "no creature stream";
    EXPECT_EQ(values.at(100), 60);
    EXPECT_EQ(values.at(101), 2);
    EXPECT_EQ(values.at(200), 100);
    EXPECT_EQ(values.at(201), 0);
    EXPECT_NE(values.at(21), 0) << "a divisor";
    for (int32_t id : {1, 10, 11, 20, 22, 202, 203}) EXPECT_EQ(values.count(id), 1u) << id;
    ASSERT_EQ(std::size(kFloatConstants), 1u);
    EXPECT_EQ(kFloatConstants[0].id, 1);
    // The run pays D per kind-5 pickup and E per kind-4 pickup and grants I and J at its end: with
    // every pickup of the spawn set taken the currency stays at most 100, so the result returns to
    // the menu.
    const StageRow& stage = kStages[0];
    int pickups = 0;
    for (const SlotRow& slot : kSpawnPointSets[0].slots) pickups += slot.spawnRowId == kGemRow;
    EXPECT_LE(pickups * stage.valueD + stage.valueI, 100);
    EXPECT_GT(stage.factor, 60.0f) << "the time limit outlasts the recorded run";
}

TEST(GameBundleWriter, RefusesBadContentLeavingNoPartialBundle)
{
    using namespace content;
    const struct
    {
        const char* what;
        void (*spoil)(BundleContent&);
        const char* reason;
    } cases[] = {
        {"a path twice", [](BundleContent& c) { c.resources.push_back({"texts/NOTES", "Notes"}); },
         "lists the resource path \"texts/NOTES\" twice"},
        {"a path to nothing", [](BundleContent& c) { c.resources.push_back({"Texts/Other", "Missing"}); },
         "names \"Missing\", which the content does not hold"},
        {"two assets of a name", [](BundleContent& c) { c.textAssets.push_back({"Notes", "def"}); },
         "two assets named \"Notes\""},
        {"a missing object",
         [](BundleContent& c) {
             c.scenes[0].roots.push_back(Node("Flow", {ScriptLayout{"Game.SceneFlow", {{"menuScreen", stored::ReferenceTo("Canvas/Menu#Game.UIMainMenu")}}}}));
         },
         "refers to Canvas/Menu, which scene level0 does not hold"},
        {"a missing component",
         [](BundleContent& c) {
             c.scenes[0].roots.push_back(Node("Flow", {ScriptLayout{"Game.SceneFlow", {{"menuScreen", stored::ReferenceTo("Camera#Game.UIMainMenu")}}}}));
         },
         "refers to the Game.UIMainMenu of Camera, which has none"},
        {"a missing asset",
         [](BundleContent& c) {
             c.scenes[0].roots.push_back(Node("Area", {ScriptLayout{"Game.PlayArea", {{"placeholder", stored::ReferenceTo("asset:Nothing")}}}}));
         },
         "refers to the asset \"Nothing\""},
        {"a mesh of nothing", [](BundleContent& c) { c.scenes[0].roots.push_back(Node("Model", {MeshLayout{"Cube", "Paint"}})); },
         "names the asset \"Cube\""},
        {"an unknown script class", [](BundleContent& c) { c.scenes[0].roots.push_back(Node("Odd", {ScriptLayout{"Game.Missing", {}}})); },
         "no script class Game.Missing"},
        {"an unknown field", [](BundleContent& c) { std::get<ScriptLayout>(c.scenes[0].roots[1].components[0]).fields.push_back({"colour", stored::Number(1)}); },
         "no stored field colour"},
        {"an undefined tag", [](BundleContent& c) { c.scenes[0].roots[0].tag = "Boss"; }, "the tag \"Boss\""},
    };
    PlayerRunFolder folder;
    std::string error;
    // A bundle written before: a refused write leaves it as it was.
    ASSERT_TRUE(WriteBundleContent(SmallContent(), folder.Bundle(), false, error)) << error;
    const std::string level = folder.Bundle() + "/Data/level0";
    const std::string before = ReadFile(level);
    ASSERT_FALSE(before.empty());
    for (const auto& c : cases)
    {
        BundleContent spoiled = SmallContent();
        c.spoil(spoiled);
        const std::string fresh = folder.Path() + "/fresh";
        EXPECT_FALSE(WriteBundleContent(spoiled, fresh, false, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(std::filesystem::exists(fresh)) << c.what;
        EXPECT_FALSE(WriteBundleContent(spoiled, folder.Bundle(), false, error)) << c.what;
        EXPECT_EQ(ReadFile(level), before) << c.what;
        EXPECT_FALSE(std::filesystem::exists(folder.Bundle() + ".writing")) << c.what;
    }
    // Good content replaces the bundle's Data folder whole.
    BundleContent changed = SmallContent();
    changed.textAssets[0].bytes = "a changed note";
    ASSERT_TRUE(WriteBundleContent(changed, folder.Bundle() + "/", false, error)) << error;
    EXPECT_NE(ReadFile(folder.Bundle() + "/Data/resources.assets").find("a changed note"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.Bundle() + ".writing"));
    // The game's own content is checked the same way.
    BundleContent game;
    ASSERT_TRUE(MakeGameContent("", {}, game, error)) << error;
    game.resources.push_back({Game::Literals::kTableCreature, Game::Literals::kTableCreature});
    EXPECT_FALSE(WriteBundleContent(game, folder.Path() + "/game", false, error));
    EXPECT_NE(error.find("lists the resource path \"CreatureTable\" twice"), std::string::npos) << error;
    EXPECT_FALSE(MakeGameContent("Stage9", {}, game, error));
    EXPECT_EQ(error, "the game has no scene named \"Stage9\"");
}

TEST(GameBundleRun, TagsLayersTextAssetsAndPrefabsReadBack)
{
    PlayerRunFolder folder;
    std::string error;
    ASSERT_TRUE(folder.WriteGameBundle("", false, error)) << error;
    const PlayerRunResult run = folder.Run("game-bundle-reads-back");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> expected = {"tag CanvasRoot is 20000"};
    for (const LayerName& layer : kLayers)
        expected.push_back(std::string("layer ") + layer.name + " is " + std::to_string(layer.index) + ", named " +
                           layer.name + ", from scripts " + std::to_string(layer.index));
    expected.push_back("tagged Canvas");
    for (const auto& [name, bytes] : ExpectedTables()) expected.push_back("text asset " + name + " holds its table");
    expected.push_back("settings hold every setting");
    // The popup: its panel and component, two texts and three buttons.
    const std::string button = "=TovraEngine.RectTransform,TovraEngine.CanvasRenderer,TovraEngine.UI.Image,TovraEngine.UI.Button";
    expected.push_back("made Popup(Clone): TovraEngine.RectTransform,TovraEngine.CanvasRenderer,TovraEngine.UI.Image,Game.UIPopup | "
                       "Title=TovraEngine.RectTransform,TovraEngine.CanvasRenderer,TovraEngine.UI.Text;"
                       "Message=TovraEngine.RectTransform,TovraEngine.CanvasRenderer,TovraEngine.UI.Text;First" +
                       button + ";Second" + button + ";Single" + button);
    // A creature: its controller and animation, its model and the children its effects attach to.
    std::string creature = "made Creature1(Clone): TovraEngine.Transform,TovraEngine.CharacterController,"
                           "TovraEngine.Animation | Model=TovraEngine.Transform,TovraEngine.MeshFilter,TovraEngine.MeshRenderer";
    for (const char* attachment : Game::Literals::kAttachmentNames)
        if (attachment != nullptr) creature += std::string(";") + attachment + "=TovraEngine.Transform";
    expected.push_back(creature);
    // The pickup's effect (spawned when a pickup gives its first effect): its particles.
    expected.push_back("made Pickup(Clone): TovraEngine.Transform,TovraEngine.ParticleSystem,TovraEngine.Renderer | ");
    EXPECT_EQ(run.checks, expected) << run.output;
    EXPECT_EQ(run.output.find("(Filename:"), std::string::npos) << run.output;
}

TEST(GameBundleDump, StageComponentsHoldTheLayoutsValues)
{
    PlayerRunFolder folder;
    std::string error;
    content::BundleContent game;
    ASSERT_TRUE(MakeGameContent("", {}, game, error)) << error;
    ASSERT_TRUE(WriteBundleContent(game, folder.Bundle(), true, error)) << error;
    size_t stageIndex = 0;
    while (std::string(kScenes[stageIndex]) != Game::Literals::kSceneStage1) ++stageIndex;
    const std::string data = folder.Bundle() + "/Data/";
    const auto stage = DumpObjects(data + "level" + std::to_string(stageIndex));
    const auto scripts = DumpObjects(data + "globalgamemanagers.assets");
    ASSERT_FALSE(stage.empty()) << "TOVRA_SERIALIZED_FILE_DUMP";
    // Each script component by its class's name.
    std::map<std::string, std::vector<const DumpedObject*>> components;
    for (const auto& [id, object] : stage)
    {
        if (object.classID != 114) continue;
        const auto script = scripts.find(ReferencedPath(object, "m_Script"));
        ASSERT_NE(script, scripts.end()) << id;
        components[FieldString(script->second, "m_ClassName")].push_back(&object);
    }
    for (const char* name :
         {"SceneFlow", "GameFlowRunner", "SpawnDirector", "PlayArea", "CameraFollowZoom", "UIGameHud", "UnitRemovalZone"})
        ASSERT_EQ(components[name].size(), 1u) << name;
    auto only = [&](const char* name) { return *components[name].front(); };
    auto classOf = [&](long long id) { return stage.count(id) != 0 ? stage.at(id).classID : -1; };

    const DumpedObject rig = only("CameraFollowZoom");
    EXPECT_EQ(AsFloats(FieldNumbers(rig, "cameraOffset")), std::vector<float>(std::begin(kCameraOffset), std::end(kCameraOffset)));
    EXPECT_EQ(float(std::atof(FieldText(rig, "targetSize").c_str())), kCameraTargetSize);
    EXPECT_EQ(AsFloats(FieldNumbers(rig, "aimOffset")), std::vector<float>(std::begin(kCameraAimOffset), std::end(kCameraAimOffset)));

    const DumpedObject area = only("PlayArea");
    const long long collider = ReferencedPath(area, "area");
    ASSERT_EQ(classOf(collider), 65) << "the play area's box collider";
    EXPECT_EQ(AsFloats(FieldNumbers(stage.at(collider), "m_Size")), std::vector<float>(std::begin(kPlayAreaSize), std::end(kPlayAreaSize)));
    EXPECT_EQ(FieldText(stage.at(collider), "m_IsTrigger"), "1");

    // The removal zone sits on the trigger box at the far edge.
    const DumpedObject zone = only("UnitRemovalZone");
    const long long zoneObject = ReferencedPath(zone, "m_GameObject");
    bool zoneTrigger = false;
    for (const auto& [id, object] : stage)
        if (object.classID == 65 && ReferencedPath(object, "m_GameObject") == zoneObject)
            zoneTrigger = FieldText(object, "m_IsTrigger") == "1";
    EXPECT_TRUE(zoneTrigger);

    const DumpedObject flow = only("SceneFlow");
    EXPECT_EQ(ReferencedPath(flow, "levelScreen"), only("UIGameHud").id);
    EXPECT_EQ(ReferencedPath(flow, "menuScreen"), 0);
    EXPECT_EQ(FieldText(only("GameFlowRunner"), "initialised"), "0");
    EXPECT_EQ(FieldText(only("SpawnDirector"), "paused"), "0");

    const DumpedObject hud = only("UIGameHud");
    for (const char* text : {"timeText", "countText", "lastScoreText", "currencyText"})
    {
        const long long target = ReferencedPath(hud, text);
        ASSERT_EQ(classOf(target), 114) << text;
        const auto script = scripts.find(ReferencedPath(stage.at(target), "m_Script"));
        ASSERT_NE(script, scripts.end()) << text;
        EXPECT_EQ(FieldString(script->second, "m_ClassName"), "Text") << text;
    }
    EXPECT_EQ(classOf(ReferencedPath(hud, "worldCamera")), 20);
    for (const auto& [field, className] : {std::pair{"tapScreen", "UIJoystick"}, std::pair{"pauseScreen", "UIPauseScreen"},
                                           std::pair{"startBanner", "TweenSequencePanel"},
                                           std::pair{"resultScreen", "UIResultScreen"}, std::pair{"sharePanel", "UISharePanel"}})
    {
        const long long target = ReferencedPath(hud, field);
        ASSERT_EQ(classOf(target), 114) << field;
        const auto script = scripts.find(ReferencedPath(stage.at(target), "m_Script"));
        ASSERT_NE(script, scripts.end()) << field;
        EXPECT_EQ(FieldString(script->second, "m_ClassName"), className) << field;
    }
    EXPECT_EQ(classOf(ReferencedPath(hud, "marker")), 1);
    // Fields the layout leaves alone keep what a new HUD holds.
    EXPECT_EQ(FieldText(hud, "flashRising"), "1");
    EXPECT_EQ(FieldText(hud, "shownCurrency"), "-100");
}

// The build list follows the layout's order; a first scene moves to the front, the rest keep theirs.
TEST(GameBundleContent, ScenesInBuildOrder)
{
    const struct
    {
        const char* first;
        std::vector<std::string> order;
    } cases[] = {
        {"", {"level0", "Loading", "Main", "Stage1", "Lobby", "Entry", "Intro", "Presentation", "Effects", "Facets", "Reports"}},
        {"Stage1", {"Stage1", "level0", "Loading", "Main", "Lobby", "Entry", "Intro", "Presentation", "Effects", "Facets", "Reports"}},
        {"Intro", {"Intro", "level0", "Loading", "Main", "Stage1", "Lobby", "Entry", "Presentation", "Effects", "Facets", "Reports"}},
        {"Presentation", {"Presentation", "level0", "Loading", "Main", "Stage1", "Lobby", "Entry", "Intro", "Effects", "Facets", "Reports"}},
        {"Effects", {"Effects", "level0", "Loading", "Main", "Stage1", "Lobby", "Entry", "Intro", "Presentation", "Facets", "Reports"}},
        {"Facets", {"Facets", "level0", "Loading", "Main", "Stage1", "Lobby", "Entry", "Intro", "Presentation", "Effects", "Reports"}},
        {"Reports", {"Reports", "level0", "Loading", "Main", "Stage1", "Lobby", "Entry", "Intro", "Presentation", "Effects", "Facets"}},
    };
    for (const auto& c : cases)
    {
        content::BundleContent game;
        std::string error;
        ASSERT_TRUE(MakeGameContent(c.first, {}, game, error)) << error;
        std::vector<std::string> order;
        for (const content::SceneLayout& scene : game.scenes) order.push_back(scene.name);
        EXPECT_EQ(order, c.order) << c.first;
    }
}
