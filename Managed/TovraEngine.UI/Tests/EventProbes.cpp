#include "Managed/TovraEngine.UI/Tests/EventProbes.h"

#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"

namespace ui_tests
{
namespace ui = TovraEngine::UI;

std::vector<std::string>& EventCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

std::vector<std::string> TakeEventCalls()
{
    std::vector<std::string> calls;
    calls.swap(EventCalls());
    return calls;
}

void ClickProbe::OnPointerClick(ui::PointerEventData*)
{
    EventCalls().push_back("click " + std::to_string(tag));
    if (throws) qorvax::RaiseInvalidOperation("probe " + std::to_string(tag) + " failed");
}

void NestedWalker::OnPointerDown(ui::PointerEventData* eventData)
{
    EventCalls().push_back("down walker");
    innerResult = ui::EventExecutor::ExecuteHierarchy(other, eventData, ui::EventExecutor::get_pointerClickHandler());
}

void SelectProbe::OnSelect(ui::EventDataBase* eventData)
{
    EventCalls().push_back("select " + std::to_string(tag));
    lastData = eventData;
    if (selectInstead != nullptr)
        static_cast<ui::SystemEventData*>(eventData)->get_eventSystem()->SetSelectedGameObject(selectInstead);
}

void SelectProbe::OnDeselect(ui::EventDataBase* eventData)
{
    EventCalls().push_back("deselect " + std::to_string(tag));
    lastData = eventData;
}

void TriggerListener::OnEvent(ui::EventDataBase* eventData)
{
    std::string kind = eventData == nullptr ? "null" : eventData->GetClass()->GetName();
    EventCalls().push_back("listener " + std::to_string(tag) + " " + kind);
}

void TriggerListener::AppendEntry(ui::EventDataBase*)
{
    EventCalls().push_back("append " + std::to_string(tag));
    trigger->get_triggers()->Add(qorvax::New<ui::EventTriggerEntry>());
}

void TriggerListener::ClearEntries(ui::EventDataBase*)
{
    EventCalls().push_back("clear " + std::to_string(tag));
    trigger->get_triggers()->Clear();
}

namespace
{
const UITestClass kClickProbe{&qorvax::ClassOf<ClickProbe>};
const UITestClass kNestedWalker{&qorvax::ClassOf<NestedWalker>};
const UITestClass kSelectProbe{&qorvax::ClassOf<SelectProbe>};
const UITestClass kTriggerListener{&qorvax::ClassOf<TriggerListener>};
} // namespace
} // namespace ui_tests
