// Event records and hit results, and the event trigger: entries by kind, changes to the entry
// list during an event, and a trigger read from stored data under its former field name.
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/EventSystem/RaycasterRegistry.h"
#include "Managed/TovraEngine.UI/Tests/EventProbes.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"
#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
namespace ev = TovraEngine::Events;
using ui_tests::TakeEventCalls;
using ui_tests::TriggerListener;
using ui_tests::UITestWorld;
using Calls = std::vector<std::string>;
using Exec = ui::EventExecutor;

// A raycaster without a camera, to stand behind hit results.
class StillRaycaster : public ui::RaycasterBase
{
public:
    void Raycast(ui::PointerEventData*, qorvax::List<ui::UIRaycastResult>*) override {}
    te::Camera* get_eventCamera() override { return nullptr; }
    int32_t get_sortOrderPriority() override { return 3; }
    QORVAX_CLASS(StillRaycaster, ui::RaycasterBase, "UITests.dll", "UITests", "StillRaycaster")
    {
        c.VirtualMethod("Raycast", &StillRaycaster::Raycast);
        c.VirtualMethod("get_eventCamera", &StillRaycaster::get_eventCamera);
        c.VirtualMethod("get_sortOrderPriority", &StillRaycaster::get_sortOrderPriority);
    }
};

// The trigger as older scene data stored it: the entry list under its former name.
class FormerTrigger : public te::QorvaxBehaviour
{
public:
    qorvax::List<ui::EventTriggerEntry*>* delegates;
    QORVAX_CLASS(FormerTrigger, te::QorvaxBehaviour, "UITests.dll", "UITests", "FormerTrigger")
    {
        c.Field("delegates", &FormerTrigger::delegates);
    }
};
const ui_tests::UITestClass kStillRaycaster{&qorvax::ClassOf<StillRaycaster>};
const ui_tests::UITestClass kFormerTrigger{&qorvax::ClassOf<FormerTrigger>};

std::string Utf8(qorvax::String* text)
{
    return text != nullptr ? qorvax::StringToUTF8(text) : "<null>";
}

using EventRecords = UITestWorld;

TEST_F(EventRecords, NewPointerRecordsAndPressHistory)
{
    auto* data = qorvax::New<ui::PointerEventData>(static_cast<ui::EventSystem*>(nullptr));
    EXPECT_EQ(data->pointerId, -1);
    EXPECT_TRUE(data->useDragThreshold);
    EXPECT_EQ(data->button, ui::PointerButton::Left);
    ASSERT_NE(data->hovered, nullptr);
    EXPECT_EQ(data->hovered->get_Count(), 0);
    EXPECT_FALSE(data->get_used());
    EXPECT_FALSE(data->IsPointerMoving());
    data->Use();
    EXPECT_TRUE(data->get_used());
    data->Reset();
    EXPECT_FALSE(data->get_used());
    EXPECT_EQ(data->get_pressEventCamera(), nullptr) << "no press raycast recorded";
    EXPECT_EQ(data->get_enterEventCamera(), nullptr);

    te::GameObject* a = AddScript<TriggerListener>(NewGameObject("A"))->get_gameObject();
    te::GameObject* b = AddScript<TriggerListener>(NewGameObject("B"))->get_gameObject();
    data->set_pointerPress(a);
    data->set_pointerPress(b);
    data->set_pointerPress(b);
    EXPECT_EQ(data->get_pointerPress(), b);
    EXPECT_EQ(data->lastPress, a) << "setting the same object again keeps the history";
    data->delta = {0.0f, 2.0f};
    EXPECT_TRUE(data->IsPointerMoving());
}

TEST_F(EventRecords, HitResultsClearValidateAndDescribeThemselves)
{
    ui::UIRaycastResult hit{};
    hit.worldPosition = {1, 2, 3};
    hit.Clear();
    EXPECT_EQ(hit.worldNormal.x, 0.0f);
    EXPECT_EQ(hit.worldNormal.y, 1.0f);
    EXPECT_EQ(hit.worldNormal.z, 0.0f);
    EXPECT_EQ(hit.worldPosition.x, 0.0f);
    EXPECT_FALSE(hit.get_isValid());
    EXPECT_EQ(Utf8(hit.ToString()), "");

    Tovra::GameObject& go = NewGameObject("Panel");
    auto* raycaster = AddScript<StillRaycaster>(go);
    hit.module = raycaster;
    EXPECT_FALSE(hit.get_isValid()) << "a raycaster alone";
    hit.set_gameObject(raycaster->get_gameObject());
    hit.distance = 2.5f;
    hit.depth = 4;
    hit.sortingOrder = 9;
    ASSERT_TRUE(hit.get_isValid());
    const std::string text = Utf8(hit.ToString());
    std::vector<std::string> lines;
    for (size_t start = 0, end; start <= text.size(); start = end + 1)
    {
        end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 13u) << text;
    EXPECT_NE(lines[0].find("Panel"), std::string::npos) << lines[0];
    EXPECT_NE(lines[3].find("2.5"), std::string::npos) << lines[3];
    EXPECT_NE(lines[5].find("4"), std::string::npos) << lines[5];
    EXPECT_NE(lines[9].find("3"), std::string::npos) << "sortOrderPriority: " << lines[9];
    EXPECT_NE(lines[10].find("-2147483648"), std::string::npos) << "renderOrderPriority: " << lines[10];
    EXPECT_NE(lines[12].find("9"), std::string::npos) << lines[12];

    auto* data = qorvax::New<ui::PointerEventData>(static_cast<ui::EventSystem*>(nullptr));
    data->pointerPressRaycast = hit;
    EXPECT_EQ(data->get_pressEventCamera(), nullptr) << "a raycaster without a camera";
    const std::string described = Utf8(data->ToString());
    EXPECT_NE(described.find(text), std::string::npos) << "the press raycast's text form is part of the record's";

    EXPECT_EQ(ui::RaycasterRegistry::GetRaycasters()->get_Count(), 1) << "enabled raycasters register";
    ui::RaycasterRegistry::AddRaycaster(raycaster);
    EXPECT_EQ(ui::RaycasterRegistry::GetRaycasters()->get_Count(), 1) << "once";
    raycaster->set_enabled(false);
    EXPECT_EQ(ui::RaycasterRegistry::GetRaycasters()->get_Count(), 0);
}

struct TriggerWorld : UITestWorld
{
    ui::EventTrigger* trigger = nullptr;
    TriggerListener* listener = nullptr;
    ui::PointerEventData* pointer = nullptr;
    qorvax::GCHandle pointerHandle = 0;
    void SetUp() override
    {
        UITestWorld::SetUp();
        TakeEventCalls();
        Tovra::GameObject& go = NewGameObject("Trigger");
        trigger = AddScript<ui::EventTrigger>(go);
        listener = AddScript<TriggerListener>(go);
        listener->tag = 1;
        listener->trigger = trigger;
        pointer = qorvax::New<ui::PointerEventData>(static_cast<ui::EventSystem*>(nullptr));
        // The fixture is no root the collector sees.
        pointerHandle = qorvax::GCHandleNew(pointer);
    }
    void TearDown() override
    {
        qorvax::GCHandleFree(pointerHandle);
        UITestWorld::TearDown();
    }
    ui::EventTriggerEntry* Entry(ui::EventTriggerKind kind, const char* method)
    {
        auto* entry = qorvax::New<ui::EventTriggerEntry>();
        entry->eventID = kind;
        entry->callback->AddListener(
            ev::NewEventCallback<ui::EventDataBase*>(listener, listener->GetClass()->GetMethod(method)));
        trigger->get_triggers()->Add(entry);
        return entry;
    }
    void Click() { Exec::Execute(trigger->get_gameObject(), pointer, Exec::get_pointerClickHandler()); }
};
using EventTriggers = TriggerWorld;

TEST_F(EventTriggers, EntriesListenToTheirKindInListOrder)
{
    EXPECT_EQ(trigger->m_Triggers, nullptr);
    EXPECT_EQ(trigger->get_triggers()->get_Count(), 0) << "made on first read";
    EXPECT_EQ(qorvax::New<ui::EventTriggerEntry>()->eventID, ui::EventTriggerKind::PointerClick);
    const qorvax::Property* former = qorvax::ClassOf<ui::EventTrigger>()->GetProperty("delegates");
    ASSERT_NE(former, nullptr);
    EXPECT_TRUE(former->HasAttribute(qorvax::ClassOf<qorvax::ObsoleteAttribute>()));
    trigger->set_delegates(nullptr);
    EXPECT_EQ(trigger->get_delegates(), trigger->get_triggers()) << "the former name reaches the same list";

    Entry(ui::EventTriggerKind::PointerClick, "OnEvent");
    Entry(ui::EventTriggerKind::Submit, "AppendEntry");
    Entry(ui::EventTriggerKind::PointerClick, "OnEvent")->callback->AddListener(
        ev::NewEventCallback<ui::EventDataBase*>(listener, listener->GetClass()->GetMethod("OnEvent")));
    Entry(ui::EventTriggerKind(17), "AppendEntry");
    Entry(ui::EventTriggerKind(-1), "AppendEntry");
    Click();
    EXPECT_EQ(TakeEventCalls(), (Calls{"listener 1 PointerEventData", "listener 1 PointerEventData",
                                       "listener 1 PointerEventData"}))
        << "both click entries, the earlier first; kinds outside 0 to 16 never";

    auto* move = qorvax::New<ui::MoveEventData>(static_cast<ui::EventSystem*>(nullptr));
    EXPECT_TRUE(Exec::Execute(trigger->get_gameObject(), move, Exec::get_moveHandler()));
    EXPECT_TRUE(Exec::Execute(trigger->get_gameObject(), pointer, Exec::get_pointerDownHandler()))
        << "the trigger handles presses even with no entry listening to them";
    EXPECT_TRUE(TakeEventCalls().empty());
}

TEST_F(EventTriggers, ListenersChangingTheEntryListCauseNoError)
{
    Entry(ui::EventTriggerKind::PointerClick, "AppendEntry");
    Click();
    EXPECT_EQ(TakeEventCalls(), (Calls{"append 1"})) << "the appended entry waits for the next event";
    EXPECT_EQ(trigger->get_triggers()->get_Count(), 2);

    trigger->get_triggers()->Clear();
    Entry(ui::EventTriggerKind::PointerClick, "ClearEntries");
    Entry(ui::EventTriggerKind::PointerClick, "OnEvent");
    TakeLog();
    Click();
    EXPECT_EQ(TakeEventCalls(), (Calls{"clear 1"}));
    EXPECT_TRUE(TakeLog().empty()) << "no index error";
}

// Stored data: a three-level hierarchy whose middle object's trigger was saved under the former
// field name with entries of kinds 5, 6 and 7 and two click entries, their listeners persistent.
TEST_F(EventTriggers, AStoredTriggerReceivesEventsWalkedUpFromTheLeaf)
{
    const ui::EventTriggerKind kinds[] = {ui::EventTriggerKind::Drag, ui::EventTriggerKind::Drop,
                                          ui::EventTriggerKind::Scroll, ui::EventTriggerKind::PointerClick,
                                          ui::EventTriggerKind::PointerClick};
    Tovra::GameObject& storedObject = NewGameObject("Stored");
    auto* former = AddScript<FormerTrigger>(storedObject);
    former->delegates = qorvax::New<qorvax::List<ui::EventTriggerEntry*>>();
    int32_t tag = 10;
    for (ui::EventTriggerKind kind : kinds)
    {
        auto* target = AddScript<TriggerListener>(storedObject);
        target->tag = tag++;
        auto* entry = qorvax::New<ui::EventTriggerEntry>();
        entry->eventID = kind;
        auto* record = qorvax::New<ev::PersistentListener>();
        record->m_Target = target;
        record->m_MethodName = qorvax::StringNew("OnEvent");
        record->m_Mode = ev::ListenerMode::FromEvent;
        record->m_CallState = ev::ListenerCallState::RuntimeOn;
        entry->callback->m_PersistentCalls->m_Calls->Add(record);
        former->delegates->Add(entry);
    }
    ScriptingClassPtr formerClass = scripting_detail::Engine(qorvax::ClassOf<FormerTrigger>());
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0);
        build.BeginTransfer("Base", "FormerTrigger", nullptr, 0);
        TransferScriptData(build, scripting_detail::Engine(former), formerClass, nullptr);
        build.EndTransfer();
    }
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer write(0);
        write.SetupWrite(writer);
        TransferScriptData(write, scripting_detail::Engine(former), formerClass, nullptr);
        write.CompleteWriting();
    }

    Tovra::GameObject& top = NewGameObject("Top");
    Tovra::GameObject& middle = NewGameObject("Middle");
    Tovra::GameObject& leaf = NewGameObject("Leaf");
    auto* loaded = AddScript<ui::EventTrigger>(middle);
    {
        MemoryCacheReader reader(bytes);
        TypeTreeReadTransfer read(0);
        read.SetupRead(reader, tree.Root(), 0, bytes.size());
        ASSERT_NE(read.BeginTransfer("Base", "EventTrigger", nullptr, true), TypeTreeReadTransfer::kNotFound);
        TransferScriptData(read, scripting_detail::Engine(loaded), scripting_detail::Engine(qorvax::ClassOf<ui::EventTrigger>()),
                           nullptr);
        read.EndTransfer();
    }
    ASSERT_EQ(loaded->get_triggers()->get_Count(), 5) << "read under the former name";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(loaded->get_triggers()->get_Item(i)->eventID, kinds[i]);

    te::GameObject* topObject = AddScript<TriggerListener>(top)->get_gameObject();
    te::GameObject* leafObject = AddScript<TriggerListener>(leaf)->get_gameObject();
    loaded->get_transform()->set_parent(topObject->get_transform());
    leafObject->get_transform()->set_parent(loaded->get_transform());
    TakeEventCalls();
    for (auto call : {+[](te::GameObject* root, ui::PointerEventData* data) {
                          return Exec::ExecuteHierarchy(root, data, Exec::get_dragHandler());
                      },
                      +[](te::GameObject* root, ui::PointerEventData* data) {
                          return Exec::ExecuteHierarchy(root, data, Exec::get_dropHandler());
                      },
                      +[](te::GameObject* root, ui::PointerEventData* data) {
                          return Exec::ExecuteHierarchy(root, data, Exec::get_scrollHandler());
                      },
                      +[](te::GameObject* root, ui::PointerEventData* data) {
                          return Exec::ExecuteHierarchy(root, data, Exec::get_pointerClickHandler());
                      }})
        EXPECT_EQ(call(leafObject, pointer), loaded->get_gameObject());
    EXPECT_EQ(TakeEventCalls(), (Calls{"listener 10 PointerEventData", "listener 11 PointerEventData",
                                       "listener 12 PointerEventData", "listener 13 PointerEventData",
                                       "listener 14 PointerEventData"}));
}
} // namespace
