#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/Qorvax/Tests/ScriptSerializationTestClasses.h"
#include "Runtime/Qorvax/Tests/ScriptingTestClasses.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Settings/ModuleInterfaces.h"

namespace FieldTransferTests
{
int& CollectionsForced()
{
    static int count = 0;
    return count;
}
void Collecting::OnAfterDeserialize()
{
    ScriptingGCCollect();
    ++CollectionsForced();
}

namespace
{
void DeclareFieldTransferTestClasses()
{
    qorvax::ClassOf<AllSlots>();
    qorvax::ClassOf<Layouts>();
    qorvax::ClassOf<StoredFlags>();
    qorvax::ClassOf<CollectingScript>();
    qorvax::ClassOf<Linked>();
    qorvax::ClassOf<OldLayout>();
    qorvax::ClassOf<NewLayout>();
    qorvax::ClassOf<LabelBefore>();
    qorvax::ClassOf<LabelAfter>();
    qorvax::ClassOf<PairBefore>();
    qorvax::ClassOf<PairAfter>();
    qorvax::ClassOf<RenamedBefore>();
    qorvax::ClassOf<RenamedAfter>();
}
} // namespace
} // namespace FieldTransferTests

namespace SerializationTests
{
std::vector<std::string>& ReceivedCallbacks()
{
    static std::vector<std::string> calls;
    return calls;
}
void Receiver::OnBeforeSerialize() { ReceivedCallbacks().push_back("Receiver.before"); }
void Receiver::OnAfterDeserialize() { ReceivedCallbacks().push_back("Receiver.after"); }
void BaseScript::OnBeforeSerialize() { ReceivedCallbacks().push_back("Script.before"); }
void BaseScript::OnAfterDeserialize() { ReceivedCallbacks().push_back("Script.after"); }

namespace
{
void DeclareSerializationTestClasses()
{
    qorvax::ClassOf<Zoo>();
    qorvax::ClassOf<PrivateVariables>();
    qorvax::ClassOf<DerivedScript>();
    qorvax::ClassOf<RemapScript>();
    qorvax::ClassOf<Level0>();
    qorvax::ClassOf<HolderScript>();
    qorvax::ClassOf<StyleScript>();
    qorvax::ClassOf<ListScript>();
}
} // namespace

void EnsureSerializationTestWorld()
{
    bridge_tests::EnsureEngineForBridgeTests();
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterAllInternalCalls();
    qorvax::RegisterAssemblyDefinition("SerializationTests.dll", &DeclareSerializationTestClasses);
    qorvax::RegisterAssemblyDefinition("FieldTransferTests.dll", &FieldTransferTests::DeclareFieldTransferTestClasses);
}
} // namespace SerializationTests

using namespace SerializationTests;
using bridge_tests::ClassPtr;
using bridge_tests::LogRecorder;

namespace
{
const char* const kSlotNames[kScriptFieldSlotCount] = {
    "String",  "SByte",     "Byte",   "Int16", "UInt16",  "Int32",     "UInt32",         "Int64",    "UInt64",
    "Single",  "Double",    "Vector3", "Vector2", "Vector4", "Rect",   "Quaternion",     "Matrix4x4", "Bounds",
    "Color",   "Color32",   "LayerMask", "AnimationCurve", "Gradient", "RectOffset", "GUIStyle", "ObjectReference",
};

std::vector<std::string>& Recorded()
{
    static std::vector<std::string> entries;
    return entries;
}

// Records "Slot field", with the value of Int32 fields when the command has a base.
template <int Slot> void RecordField(const FieldCommandData& data, CommandExecutionContext& context)
{
    std::string entry = std::string(kSlotNames[Slot]) + " " + data.fieldName;
    if (Slot == kScriptSlotInt32 && context.base != nullptr)
        entry += "=" + std::to_string(*static_cast<int32_t*>(context.FieldAddress(data)));
    Recorded().push_back(entry);
}

template <int Slot> void RecordArray(const FieldCommandData& data, CommandExecutionContext& context)
{
    Recorded().push_back(std::string(kSlotNames[Slot]) + "[] " + data.fieldName + " count=" +
                         std::to_string(context.arraySlot->count));
}

template <size_t... I> void FillRecordingHandlers(ScriptTransferHandlers& handlers, std::index_sequence<I...>)
{
    ((handlers.field[I] = &RecordField<int(I)>, handlers.array[I] = &RecordArray<int(I)>), ...);
}

class StyleModule : public IIMGUI
{
public:
    ScriptingClassPtr GetGUIStyleClass() override { return ClassPtr<TestStyle>(); }
};

class ScriptSerialization : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSerializationTestWorld();
        m_Manager = std::make_unique<bridge_tests::ReadyManager>(
            std::vector<std::string>{"TovraEngine.dll", "SerializationTests.dll"});
        // Filled (and its missing entries reported) outside the tests' log recorders.
        GetCoreScriptingClasses();
        for (uint8_t kind = 0; kind < kScriptTransferKindLimit; ++kind)
        {
            m_Saved[kind] = GetScriptTransferHandlers(kind);
            ScriptTransferHandlers& handlers = GetScriptTransferHandlers(kind);
            FillRecordingHandlers(handlers, std::make_index_sequence<kScriptFieldSlotCount>());
            // The model's shared walk, not a kind's stream-reading commands: these tests run without a transfer.
            handlers.arrayField = &RunArrayFieldCommand;
            handlers.nestedClass = &RunNestedClassCommands;
            handlers.nestedClassArray = &RunNestedClassArrayCommands;
        }
        Recorded().clear();
        ReceivedCallbacks().clear();
    }
    void TearDown() override
    {
        SetIMGUIModule(nullptr);
        for (uint8_t kind = 0; kind < kScriptTransferKindLimit; ++kind)
            GetScriptTransferHandlers(kind) = m_Saved[kind];
        m_Manager.reset();
    }

public:
    static SerializationCommandList Build(ScriptingClassPtr klass, uint8_t kind)
    {
        CommandBuildContext context{klass, klass, &GetCoreScriptingClasses(), 0, ScriptTransferKey(kind)};
        SerializationCommandList list;
        BuildTransferCommands(context, list, false);
        return list;
    }

    // One line per command: the slot and field, "nested field N", "nested[] field Class N",
    // "Slot[] field", or the callback's side.
    static std::vector<std::string> Describe(const SerializationCommand* commands, size_t count, uint8_t kind)
    {
        const ScriptTransferHandlers& handlers = GetScriptTransferHandlers(kind);
        std::vector<std::string> lines;
        for (size_t i = 0; i < count; ++i)
        {
            const SerializationCommand& command = commands[i];
            const FieldCommandData& data = command.data;
            if (command.handler == handlers.callback)
                lines.push_back(data.beforeSerialize ? "before" : "after");
            else if (command.handler == handlers.nestedClass)
                lines.push_back("nested " + std::string(data.fieldName) + " " + std::to_string(data.nestedCount));
            else if (command.handler == handlers.arrayField && data.arrayHandler == handlers.nestedClassArray)
                lines.push_back("nested[] " + std::string(data.fieldName) + " " + data.elementClassName + " " +
                                std::to_string(data.nestedCount));
            else
            {
                std::string line = "?";
                for (int slot = 0; slot < kScriptFieldSlotCount; ++slot)
                {
                    if (command.handler == handlers.field[slot]) line = kSlotNames[slot];
                    if (command.handler == handlers.arrayField && data.arrayHandler == handlers.array[slot])
                        line = std::string(kSlotNames[slot]) + "[]";
                }
                lines.push_back(line + " " + data.fieldName);
            }
        }
        return lines;
    }
    static std::vector<std::string> Describe(const SerializationCommandList& list, uint8_t kind)
    {
        return Describe(list.commands.data(), list.size(), kind);
    }

    template <class T> static T* NewInstance()
    {
        return static_cast<T*>(reinterpret_cast<qorvax::Object*>(ScriptingObjectNew(ClassPtr<T>())));
    }

    std::unique_ptr<bridge_tests::ReadyManager> m_Manager;
    ScriptTransferHandlers m_Saved[kScriptTransferKindLimit];
};

TEST_F(ScriptSerialization, TheZooGetsOneCommandPerServedFieldAndNothingForTheRest)
{
    LogRecorder log;
    const SerializationCommandList list = Build(ClassPtr<Zoo>(), kScriptBinaryRead);
    const std::vector<std::string> expected = {
        "Int32 privateMarked",        // private with SerializeField; plain private, static, readonly,
        "ObjectReference selfTyped",  // const, not-serialized, dotted and delegate fields get nothing
        "Int32 intEnum",
        "Byte byteEnum",              // enums over Int16 and Int64 are refused
        "ObjectReference asset",      // serializable, but an engine object: a reference
        "Byte flag",                  // lists of lists and arrays of arrays get nothing
        "UInt16 letter",
        "SByte sbyteValue",
        "Byte byteValue",
        "Int16 shortValue",
        "UInt16 ushortValue",
        "Int32 intValue",
        "UInt32 uintValue",
        "Int64 longValue",
        "UInt64 ulongValue",
        "Single floatValue",
        "Double doubleValue",
        "String text",
        "Vector3 vector3",
        "Vector2 vector2",
        "Vector4 vector4",
        "Rect rect",
        "Quaternion rotation",
        "Matrix4x4 matrix",
        "Bounds bounds",
        "Color color",
        "Color32 color32",
        "LayerMask mask",
        "AnimationCurve curve",
        "Gradient gradient",
        "RectOffset offset",          // no style class without the GUI module
        "ObjectReference reference",
        "nested plain 1",
        "Int32 value",                // a class without the serializable mark gets nothing
        "Int32[] ints",
        "ObjectReference[] references",
        "nested[] plainList Plain 1",
        "Int32 value",
        "nested[] plainArray Plain 1",
        "Int32 value",
    };
    EXPECT_EQ(Describe(list, kScriptBinaryRead), expected);

    std::vector<std::string> errors;
    for (const LogRecorder::Entry& entry : log.entries)
        errors.push_back(entry.message);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Unsupported enum type 'SerializationTests.ShortEnum' used for field 'shortEnum' in class 'Zoo'",
                          "Unsupported enum type 'SerializationTests.LongEnum' used for field 'longEnum' in class 'Zoo'",
                      }));
}

TEST_F(ScriptSerialization, SelectionAddsTheBooleanAndCharMetaFlags)
{
    const SerializationCommandList list = Build(ClassPtr<Zoo>(), kScriptBinaryWrite);
    const std::pair<std::string, uintptr_t> cases[] = {
        {"flag", 0x900}, {"letter", 0x2000800}, {"byteValue", 0x800}, {"ushortValue", 0x800}, {"ints", 0x800}};
    for (const auto& entry : cases)
    {
        const std::string& name = entry.first;
        auto found = std::find_if(list.commands.begin(), list.commands.end(),
                                  [&](const SerializationCommand& c) { return c.data.fieldName == name; });
        ASSERT_NE(found, list.commands.end()) << name;
        EXPECT_EQ(found->data.metaFlags, entry.second) << name;
    }
}

TEST_F(ScriptSerialization, FieldWordsDescribeTheFieldAndArraysTheirElements)
{
    const SerializationCommandList list = Build(ClassPtr<Zoo>(), kScriptBinaryRead);
    auto find = [&](const char* name) {
        return std::find_if(list.commands.begin(), list.commands.end(),
                            [&](const SerializationCommand& c) { return std::string(c.data.fieldName) == name; });
    };
    const FieldCommandData& intValue = find("intValue")->data;
    EXPECT_EQ(intValue.fieldOffset, ScriptingFieldGetOffset(ScriptingClassGetField(ClassPtr<Zoo>(), "intValue")));
    EXPECT_STREQ(intValue.typeName, "Int32");
    EXPECT_EQ(intValue.typeCode, 8);
    const FieldCommandData& ints = find("ints")->data;
    EXPECT_EQ(ints.typeCode, 29);
    EXPECT_EQ(ints.klass, ClassPtr<int32_t>());
    EXPECT_EQ(ints.elementTypeCode, 8);
}

TEST_F(ScriptSerialization, PrivateFieldsOfAClassMarkedSerializePrivateVariablesAreKept)
{
    EXPECT_EQ(Describe(Build(ClassPtr<PrivateVariables>(), kScriptBinaryRead), kScriptBinaryRead),
              (std::vector<std::string>{"Int32 hidden"}));
}

TEST_F(ScriptSerialization, BaseFieldsComeFirstAndCallbacksWrapEachClassButNeverABasePass)
{
    const std::vector<std::string> expected = {"before", "Int32 baseValue", "Int32 derivedValue",
                                               "nested receiver 3", "before", "Int32 received", "after", "after"};
    for (uint8_t kind : {kScriptBinaryRead, kScriptBinaryWrite, kScriptTypeTreeBuild, kScriptTypeTreeRead})
        EXPECT_EQ(Describe(Build(ClassPtr<DerivedScript>(), kind), kind), expected) << int(kind);
    // The base script alone is a class of its own: its pair stays.
    EXPECT_EQ(Describe(Build(ClassPtr<BaseScript>(), kScriptBinaryRead), kScriptBinaryRead),
              (std::vector<std::string>{"before", "Int32 baseValue", "after"}));
}

TEST_F(ScriptSerialization, ReferencesOnlyListsKeepWhatCanReachAReference)
{
    EXPECT_EQ(Describe(Build(ClassPtr<RemapScript>(), kScriptPPtrRemap), kScriptPPtrRemap),
              (std::vector<std::string>{
                  "nested withReference 1",
                  "ObjectReference target",
                  "ObjectReference[] objects",
                  "nested[] withReferences WithReference 1",
                  "ObjectReference target",
              }));
    // Callbacks stay, even around nothing.
    EXPECT_EQ(Describe(Build(ClassPtr<DerivedScript>(), kScriptPPtrRemap), kScriptPPtrRemap),
              (std::vector<std::string>{"before", "nested receiver 2", "before", "after", "after"}));
}

TEST_F(ScriptSerialization, TheModulesStyleClassIsAStyleFieldThatHoldsReferences)
{
    EXPECT_EQ(Describe(Build(ClassPtr<StyleScript>(), kScriptBinaryRead), kScriptBinaryRead),
              (std::vector<std::string>{"Int32 number"}));
    StyleModule module;
    SetIMGUIModule(&module);
    EXPECT_EQ(Describe(Build(ClassPtr<StyleScript>(), kScriptBinaryRead), kScriptBinaryRead),
              (std::vector<std::string>{"GUIStyle style", "Int32 number"}));
    EXPECT_EQ(Describe(Build(ClassPtr<StyleScript>(), kScriptPPtrRemap), kScriptPPtrRemap),
              (std::vector<std::string>{"GUIStyle style"}));
}

TEST_F(ScriptSerialization, TenLevelsKeepDepthsOneToEightAndReportTheCutOncePerClass)
{
    LogRecorder log;
    QorvaxScriptCache* cache = AcquireQorvaxScriptCache(ClassPtr<Level0>());
    bool report = false;
    const dynamic_array<SerializationCommand>* list =
        GetCachedTransferCommands(cache, ScriptTransferKey(kScriptBinaryRead), &report);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(report);
    const std::vector<std::string> lines = Describe(list->data(), list->size(), kScriptBinaryRead);
    auto count = [&](const std::string& prefix) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("nested next"), 8);       // Level0 -> Level1 ... Level7 -> Level8
    EXPECT_EQ(count("nested deep 1"), 8);     // the struct of Level1 ... Level8, depth 8 included
    EXPECT_EQ(count("Int32 depthValue"), 8);
    EXPECT_EQ(count("Int32 leaf"), 0);
    EXPECT_EQ(lines.front(), "nested next " + std::to_string(lines.size() - 1));

    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message,
              "Serialization depth limit exceeded at 'Deep::Level8'. There may be an object composition cycle in one "
              "or more of your serialized classes.");

    // A byte-swapped read builds a list of its own on every call, each reporting the cut afresh.
    Level0* instance = NewInstance<Level0>();
    for (int call = 1; call <= 2; ++call)
    {
        TransferScriptData(ScriptTransferKey(kScriptSwappedBinaryRead), nullptr,
                           reinterpret_cast<ScriptingObjectPtr>(instance), ClassPtr<Level0>(), cache);
        EXPECT_EQ(log.entries.size(), size_t(1 + call));
    }
    EXPECT_EQ(std::count(Recorded().begin(), Recorded().end(), "Int32 depthValue=0"), 16);
    QorvaxScriptCache::Release(cache);
}

TEST_F(ScriptSerialization, OneBuildServesEveryCachedKindAndSwappedReadsBuildEachTime)
{
    QorvaxScriptCache* cache = AcquireQorvaxScriptCache(ClassPtr<RemapScript>());
    ASSERT_EQ(cache->serializationCommands.load(), nullptr);
    RemapScript* instance = NewInstance<RemapScript>();
    instance->number = 42;

    TransferScriptData(ScriptTransferKey(kScriptBinaryRead), nullptr, reinterpret_cast<ScriptingObjectPtr>(instance),
                       ClassPtr<RemapScript>(), cache);
    SerializationCommandCache* block = cache->serializationCommands.load();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->count, 5);
    const uint8_t order[] = {1, 3, 6, 7, 5};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(block->entries[i].key.kind, order[i]);
        EXPECT_EQ(block->entries[i].key.referencesOnly, order[i] == 7 ? 1 : 0);
        EXPECT_EQ(block->entries[i].commands.capacity(), block->entries[i].commands.size());
    }
    EXPECT_EQ(FindCommandList(*block, ScriptTransferKey(kScriptSwappedBinaryRead)), nullptr);

    TransferScriptData(ScriptTransferKey(kScriptTypeTreeRead), nullptr, reinterpret_cast<ScriptingObjectPtr>(instance),
                       ClassPtr<RemapScript>(), cache);
    for (int i = 0; i < 2; ++i)
        TransferScriptData(ScriptTransferKey(kScriptSwappedBinaryRead), nullptr,
                           reinterpret_cast<ScriptingObjectPtr>(instance), ClassPtr<RemapScript>(), cache);
    EXPECT_EQ(cache->serializationCommands.load(), block);
    EXPECT_EQ(std::count(Recorded().begin(), Recorded().end(), "Int32 number=42"), 4);

    // Without a script cache every call runs a list of its own.
    TransferScriptData(ScriptTransferKey(kScriptBinaryWrite), nullptr, reinterpret_cast<ScriptingObjectPtr>(instance),
                       ClassPtr<RemapScript>(), nullptr);
    EXPECT_EQ(std::count(Recorded().begin(), Recorded().end(), "Int32 number=42"), 5);
    QorvaxScriptCache::Release(cache);
}

TEST_F(ScriptSerialization, AnArrayOfClassesHoldingStructsHoldingClassesRunsFlat)
{
    HolderScript* script = NewInstance<HolderScript>();
    qorvax::Array<Holder*>* holders = qorvax::NewArray<Holder*>(2);
    Holder* first = qorvax::New<Holder>();
    first->id = 1;
    first->pair.first = 2;
    (*holders)[0] = first;
    script->holders = holders;
    script->last = 5;
    ScriptingClassPtr klass = ClassPtr<HolderScript>();

    const SerializationCommandList list = Build(klass, kScriptBinaryRead);
    ExecuteTransferCommands(list.commands.data(), list.size(), nullptr, true, script, klass);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{
                              "Int32 id=1", "Int32 first=2", "Int32 value=7",     // the null leaf got an object
                              "Int32 id=100", "Int32 first=0", "Int32 value=7",   // the null element too
                              "Int32 id=100", "Int32 first=0", "Int32 value=7",   // the null single field too
                              "Int32 last=5",
                          }));
    EXPECT_EQ((*holders)[0], first);
    ASSERT_NE((*holders)[1], nullptr);
    EXPECT_NE(first->pair.leaf, nullptr);
    ASSERT_NE(script->single, nullptr);
    EXPECT_NE(script->single->pair.leaf, nullptr);
    // The list field stays null: nothing set its array.
    EXPECT_EQ(script->pairs, nullptr);
}

TEST_F(ScriptSerialization, ANestedCommandWithoutABaseStepsOverItsCommands)
{
    ScriptingClassPtr klass = ClassPtr<HolderScript>();
    const SerializationCommandList list = Build(klass, kScriptBinaryRead);
    ExecuteTransferCommands(list.commands.data(), list.size(), nullptr, true, nullptr, klass);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"Int32 last"}));
}

TEST_F(ScriptSerialization, AListFieldShowsItsItemCountAndAnArrayItsLength)
{
    Zoo* zoo = NewInstance<Zoo>();
    zoo->ints = qorvax::NewArray<int32_t>(3);
    zoo->references = qorvax::New<qorvax::List<TovraEngine::Object*>>();
    zoo->references->set_Capacity(8);
    zoo->references->Add(nullptr);
    zoo->references->Add(nullptr);
    ScriptingClassPtr klass = ClassPtr<Zoo>();
    const SerializationCommandList list = Build(klass, kScriptBinaryRead);
    ExecuteTransferCommands(list.commands.data(), list.size(), nullptr, true, zoo, klass);
    EXPECT_NE(std::find(Recorded().begin(), Recorded().end(), "Int32[] ints count=3"), Recorded().end());
    EXPECT_NE(std::find(Recorded().begin(), Recorded().end(), "ObjectReference[] references count=2"), Recorded().end());
}

TEST_F(ScriptSerialization, CallbacksRunForTheKindsThatTakeThem)
{
    DerivedScript* script = NewInstance<DerivedScript>();
    ScriptingObjectPtr instance = reinterpret_cast<ScriptingObjectPtr>(script);
    struct Case
    {
        uint8_t kind;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {kScriptBinaryWrite, {"Script.before", "Receiver.before"}},
        {kScriptBinaryRead, {"Receiver.after", "Script.after"}},
        {kScriptSwappedBinaryRead, {"Receiver.after", "Script.after"}},
        {kScriptTypeTreeRead, {"Receiver.after", "Script.after"}},
        {kScriptTypeTreeBuild, {}},
    };
    for (const Case& c : cases)
    {
        ReceivedCallbacks().clear();
        TransferScriptData(ScriptTransferKey(c.kind), nullptr, instance, ClassPtr<DerivedScript>(), nullptr);
        EXPECT_EQ(ReceivedCallbacks(), c.expected) << int(c.kind);
    }

    class KeepIDs : public GenerateIDFunctor
    {
    public:
        SInt32 GenerateInstanceID(SInt32 instanceID, UInt32) override { return instanceID; }
    } functor;
    for (bool writeBack : {false, true})
    {
        ReceivedCallbacks().clear();
        PPtrRemapTransfer remap(0, functor, writeBack);
        TransferScriptData(remap, instance, ClassPtr<DerivedScript>(), nullptr);
        const std::vector<std::string> expected =
            writeBack ? std::vector<std::string>{"Script.before", "Receiver.before", "Receiver.after", "Script.after"}
                      : std::vector<std::string>{"Script.before", "Receiver.before"};
        EXPECT_EQ(ReceivedCallbacks(), expected) << writeBack;
    }
}
} // namespace

TEST(ScriptSerializationConcurrency, TwoThreadsInstallOneBlock)
{
    EnsureSerializationTestWorld();
    bridge_tests::ReadyManager manager({"TovraEngine.dll", "SerializationTests.dll"});
    GetCoreScriptingClasses();
    for (int round = 0; round < 8; ++round)
    {
        QorvaxScriptCache* cache = AcquireQorvaxScriptCache(ClassPtr<RemapScript>());
        const dynamic_array<SerializationCommand>* seen[2] = {};
        std::thread threads[2];
        for (int i = 0; i < 2; ++i)
            threads[i] = std::thread([&, i] {
                bool report = false;
                seen[i] = GetCachedTransferCommands(cache, ScriptTransferKey(kScriptPPtrRemap), &report);
            });
        for (std::thread& t : threads)
            t.join();
        ASSERT_NE(seen[0], nullptr);
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(seen[0], FindCommandList(*cache->serializationCommands.load(), ScriptTransferKey(kScriptPPtrRemap)));
        // The last release frees the block with the record.
        QorvaxScriptCache::Release(cache);
    }
}
