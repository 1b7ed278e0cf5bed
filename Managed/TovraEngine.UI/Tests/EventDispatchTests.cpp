// Dispatch through EventExecutor on real game objects: handler order, failures, eligibility,
// hierarchy walks, nested walks, selection, the event-data check and the allocation-free path.
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/Tests/EventProbes.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
using ui_tests::ClickProbe;
using ui_tests::TakeEventCalls;
using ui_tests::UITestWorld;
using Calls = std::vector<std::string>;
using Exec = ui::EventExecutor;

struct DispatchWorld : UITestWorld
{
    ui::PointerEventData* pointer = nullptr;
    qorvax::GCHandle pointerHandle = 0;
    void SetUp() override
    {
        UITestWorld::SetUp();
        TakeEventCalls();
        pointer = qorvax::New<ui::PointerEventData>(static_cast<ui::EventSystem*>(nullptr));
        // The fixture is no root the collector sees.
        pointerHandle = qorvax::GCHandleNew(pointer);
    }
    void TearDown() override
    {
        qorvax::GCHandleFree(pointerHandle);
        UITestWorld::TearDown();
    }
    ClickProbe* Click(Tovra::GameObject& go, int32_t tag, bool throws = false, bool enabled = true)
    {
        auto* probe = AddScript<ClickProbe>(go, enabled);
        probe->tag = tag;
        probe->throws = throws;
        return probe;
    }
    static te::GameObject* Managed(ClickProbe* probe) { return probe->get_gameObject(); }
    // The managed face of an object that handles nothing (its listener script handles no kind).
    te::GameObject* ManagedObject(Tovra::GameObject& go)
    {
        return AddScript<ui_tests::TriggerListener>(go)->get_gameObject();
    }
    static void Parent(te::GameObject* child, te::GameObject* parent)
    {
        child->get_transform()->set_parent(parent->get_transform());
    }
    static int Exceptions(const std::vector<std::string>& log)
    {
        int count = 0;
        for (const std::string& line : log)
            count += line.rfind("4 ", 0) == 0;
        return count;
    }
};
using EventDispatch = DispatchWorld;

TEST_F(EventDispatch, ExecuteCallsEveryEligibleHandlerInComponentOrder)
{
    struct Case
    {
        const char* name;
        bool firstThrows;
        bool secondEnabled;
        Calls expected;
        int exceptions;
    };
    const Case cases[] = {
        {"both enabled", false, true, {"click 1", "click 2"}, 0},
        {"the first throws", true, true, {"click 1", "click 2"}, 1},
        {"the second disabled", false, false, {"click 1"}, 0},
    };
    for (const Case& c : cases)
    {
        Tovra::GameObject& go = NewGameObject(c.name);
        ClickProbe* first = Click(go, 1, c.firstThrows);
        Click(go, 2, false, c.secondEnabled);
        TakeLog();
        EXPECT_TRUE(Exec::Execute(Managed(first), pointer, Exec::get_pointerClickHandler())) << c.name;
        EXPECT_EQ(TakeEventCalls(), c.expected) << c.name;
        const std::vector<std::string> log = TakeLog();
        EXPECT_EQ(Exceptions(log), c.exceptions) << c.name;
        if (c.exceptions == 1)
        {
            EXPECT_NE(log[0].find("probe 1 failed"), std::string::npos) << log[0];
        }
    }

    Tovra::GameObject& idle = NewGameObject("Idle", false);
    ClickProbe* hidden = Click(idle, 3);
    EXPECT_FALSE(Exec::Execute(Managed(hidden), pointer, Exec::get_pointerClickHandler()))
        << "an inactive object has no handlers";
    EXPECT_FALSE(Exec::Execute(nullptr, pointer, Exec::get_pointerClickHandler()));
    Tovra::GameObject& doomed = NewGameObject("Doomed");
    te::GameObject* gone = Managed(Click(doomed, 4));
    Destroy(doomed);
    EXPECT_FALSE(Exec::Execute(gone, pointer, Exec::get_pointerClickHandler())) << "a destroyed target";
    EXPECT_FALSE(Exec::Execute(ManagedObject(NewGameObject("Plain")), pointer, Exec::get_pointerClickHandler()))
        << "no component implements the kind";
    EXPECT_TRUE(TakeEventCalls().empty());

    Tovra::GameObject& nothingToCall = NewGameObject("NoCall");
    te::GameObject* handlerObject = Managed(Click(nothingToCall, 5));
    TakeLog();
    EXPECT_TRUE(Exec::Execute<ui::PointerClickHandler>(handlerObject, pointer, nullptr))
        << "without a call function the handler is found but not called";
    EXPECT_TRUE(TakeEventCalls().empty());
    EXPECT_EQ(Exceptions(TakeLog()), 1);
}

TEST_F(EventDispatch, HierarchyWalksStopAtTheFirstObjectWithHandlers)
{
    Tovra::GameObject& top = NewGameObject("Top");
    Tovra::GameObject& middle = NewGameObject("Middle");
    Tovra::GameObject& leaf = NewGameObject("Leaf");
    te::GameObject* topObject = Managed(Click(top, 1));
    ClickProbe* middleProbe = Click(middle, 2);
    te::GameObject* middleObject = Managed(middleProbe);
    te::GameObject* leafObject = ManagedObject(leaf);
    Parent(middleObject, topObject);
    Parent(leafObject, middleObject);

    EXPECT_EQ(Exec::ExecuteHierarchy(leafObject, pointer, Exec::get_pointerClickHandler()), middleObject);
    EXPECT_EQ(TakeEventCalls(), (Calls{"click 2"})) << "the parent's handler only";
    EXPECT_EQ(Exec::GetEventHandler<ui::PointerClickHandler>(leafObject), middleObject);
    EXPECT_TRUE(TakeEventCalls().empty()) << "finding a handler calls nothing";

    middleProbe->throws = true;
    TakeLog();
    EXPECT_EQ(Exec::ExecuteHierarchy(middleObject, pointer, Exec::get_pointerClickHandler()), middleObject)
        << "a root whose handlers all throw still handled the event";
    EXPECT_EQ(TakeEventCalls(), (Calls{"click 2"})) << "and its parent is not called";
    EXPECT_EQ(Exceptions(TakeLog()), 1);

    middle.SetActive(false);
    EXPECT_EQ(Exec::GetEventHandler<ui::PointerClickHandler>(middleObject), topObject)
        << "a switched-off root is skipped for its active parent";
    EXPECT_EQ(Exec::ExecuteHierarchy(middleObject, pointer, Exec::get_pointerClickHandler()), topObject);
    EXPECT_EQ(TakeEventCalls(), (Calls{"click 1"}));

    EXPECT_EQ(Exec::ExecuteHierarchy(leafObject, pointer, Exec::get_dropHandler()), nullptr) << "nothing handles drops";
    EXPECT_EQ(Exec::GetEventHandler<ui::DropHandler>(leafObject), nullptr);
    EXPECT_EQ(Exec::ExecuteHierarchy(nullptr, pointer, Exec::get_pointerClickHandler()), nullptr);
    EXPECT_EQ(Exec::GetEventHandler<ui::PointerClickHandler>(nullptr), nullptr);
}

TEST_F(EventDispatch, ANestedWalkLeavesTheOuterWalkIntact)
{
    // Outer chain: leaf -> walker (handles the press). Inner chain: a -> b -> c (c handles clicks).
    Tovra::GameObject& walkerObject = NewGameObject("Walker");
    auto* walker = AddScript<ui_tests::NestedWalker>(walkerObject);
    te::GameObject* leaf = ManagedObject(NewGameObject("Leaf"));
    Parent(leaf, walker->get_gameObject());
    te::GameObject* c = Managed(Click(NewGameObject("C"), 7));
    te::GameObject* b = ManagedObject(NewGameObject("B"));
    te::GameObject* a = ManagedObject(NewGameObject("A"));
    Parent(b, c);
    Parent(a, b);
    walker->other = a;

    EXPECT_EQ(Exec::ExecuteHierarchy(leaf, pointer, Exec::get_pointerDownHandler()), walker->get_gameObject());
    EXPECT_EQ(walker->innerResult, c);
    EXPECT_EQ(TakeEventCalls(), (Calls{"down walker", "click 7"}));
}

TEST_F(EventDispatch, CollectingAppendsAndRefusesANullList)
{
    Tovra::GameObject& go = NewGameObject("Twice");
    te::GameObject* object = Managed(Click(go, 1));
    Click(go, 2);
    auto* handlers = qorvax::New<qorvax::List<qorvax::Object*>>();
    Exec::GetEventList<ui::PointerClickHandler>(object, handlers);
    Exec::GetEventList<ui::PointerClickHandler>(object, handlers);
    ASSERT_EQ(handlers->get_Count(), 4) << "collecting twice lists each handler twice";
    EXPECT_EQ(handlers->get_Item(0), handlers->get_Item(2));
    EXPECT_EQ(static_cast<ClickProbe*>(handlers->get_Item(1))->tag, 2);

    for (te::GameObject* target : {object, static_cast<te::GameObject*>(nullptr)})
    {
        std::string raised;
        try
        {
            Exec::GetEventList<ui::PointerClickHandler>(target, nullptr);
        }
        catch (const qorvax::ManagedException& e)
        {
            raised = e.Get()->GetClass()->GetFullName();
        }
        EXPECT_EQ(raised, "System.ArgumentNullException") << (target ? "a live target" : "a none target");
    }
}

TEST_F(EventDispatch, WrongRecordsAreRefusedNamingTheirTypeThenTheExpectedOne)
{
    auto* move = qorvax::New<ui::MoveEventData>(static_cast<ui::EventSystem*>(nullptr));
    EXPECT_EQ(move->m_MoveDir, ui::MoveDirection::None);
    std::string message;
    try
    {
        Exec::ValidateEventData<ui::PointerEventData>(move);
    }
    catch (const qorvax::ManagedException& e)
    {
        EXPECT_EQ(e.Get()->GetClass()->GetFullName(), "System.ArgumentException");
        message = e.Get()->GetMessage();
    }
    const size_t moveAt = message.find("TovraEngine.UI.MoveEventData");
    const size_t pointerAt = message.find("TovraEngine.UI.PointerEventData");
    ASSERT_NE(moveAt, std::string::npos) << message;
    ASSERT_NE(pointerAt, std::string::npos) << message;
    EXPECT_LT(moveAt, pointerAt) << message;
    EXPECT_EQ(Exec::ValidateEventData<ui::PointerEventData>(pointer), pointer);

    Tovra::GameObject& go = NewGameObject("Clicked");
    te::GameObject* object = Managed(Click(go, 1));
    TakeLog();
    EXPECT_TRUE(Exec::Execute(object, move, Exec::get_pointerClickHandler()));
    EXPECT_TRUE(TakeEventCalls().empty()) << "the handler is never reached";
    const std::vector<std::string> log = TakeLog();
    ASSERT_EQ(Exceptions(log), 1);
    EXPECT_NE(log[0].find("MoveEventData"), std::string::npos) << log[0];
}

TEST_F(EventDispatch, SelectionDeselectsBeforeSelectingWithTheSameData)
{
    Tovra::GameObject& systemObject = NewGameObject("EventSystem");
    auto* system = AddScript<ui::EventSystem>(systemObject);
    EXPECT_TRUE(system->get_sendNavigationEvents());
    EXPECT_EQ(system->get_pixelDragThreshold(), 5);
    auto* one = AddScript<ui_tests::SelectProbe>(NewGameObject("One"));
    one->tag = 1;
    auto* two = AddScript<ui_tests::SelectProbe>(NewGameObject("Two"));
    two->tag = 2;

    system->SetSelectedGameObject(one->get_gameObject(), pointer);
    system->SetSelectedGameObject(two->get_gameObject(), pointer);
    EXPECT_EQ(TakeEventCalls(), (Calls{"select 1", "deselect 1", "select 2"}));
    EXPECT_EQ(one->lastData, pointer);
    EXPECT_EQ(two->lastData, pointer);
    system->SetSelectedGameObject(two->get_gameObject(), pointer);
    EXPECT_TRUE(TakeEventCalls().empty()) << "the selected object again sends nothing";

    auto* plain = qorvax::New<ui::SystemEventData>(system);
    plain->set_selectedObject(nullptr);
    EXPECT_EQ(TakeEventCalls(), (Calls{"deselect 2"})) << "none deselects and reaches no handler";
    EXPECT_EQ(two->lastData, plain);
    EXPECT_EQ(plain->get_selectedObject(), nullptr);

    one->selectInstead = two->get_gameObject();
    TakeLog();
    system->SetSelectedGameObject(one->get_gameObject());
    EXPECT_EQ(TakeEventCalls(), (Calls{"select 1"})) << "the nested selection is refused";
    EXPECT_EQ(system->get_currentSelectedGameObject(), one->get_gameObject());
    EXPECT_FALSE(system->get_alreadySelecting()) << "the guard is cleared";
    const std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("0 ", 0), 0u) << "an error: " << log[0];
    EXPECT_NE(one->lastData, pointer) << "the system's own record";

    std::string raised;
    try
    {
        pointer->get_selectedObject();
    }
    catch (const qorvax::ManagedException& e)
    {
        raised = e.Get()->GetClass()->GetFullName();
    }
    EXPECT_EQ(raised, "System.NullReferenceException") << "a record without an event system";
}

TEST_F(EventDispatch, SteadyStateExecuteAllocatesNothing)
{
    Tovra::GameObject& go = NewGameObject("Hot");
    te::GameObject* object = Managed(Click(go, 1));
    Click(go, 2);
    te::GameObject* child = ManagedObject(NewGameObject("Child"));
    Parent(child, object);
    Exec::Execute(object, pointer, Exec::get_pointerClickHandler());
    Exec::ExecuteHierarchy(child, pointer, Exec::get_pointerClickHandler());
    TakeEventCalls();
    const uint64_t before = qorvax::GCThreadAllocationCount();
    for (int i = 0; i < 1000; ++i)
        Exec::Execute(object, pointer, Exec::get_pointerClickHandler());
    for (int i = 0; i < 100; ++i)
        Exec::ExecuteHierarchy(child, pointer, Exec::get_pointerClickHandler());
    EXPECT_EQ(qorvax::GCThreadAllocationCount(), before);
    EXPECT_EQ(TakeEventCalls().size(), 2200u);
}
} // namespace
