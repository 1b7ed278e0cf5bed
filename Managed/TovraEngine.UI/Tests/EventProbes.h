#pragma once
// Handler components the event tests dispatch to; each records its calls as "<what> <tag>".
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/EventSystem/EventExecutor.h"
#include "Managed/TovraEngine.UI/EventSystem/EventTrigger.h"

namespace ui_tests
{
std::vector<std::string>& EventCalls();
std::vector<std::string> TakeEventCalls();

class ClickProbe : public TovraEngine::QorvaxBehaviour, public TovraEngine::UI::PointerClickHandler
{
public:
    int32_t tag;
    bool throws;
    void OnPointerClick(TovraEngine::UI::PointerEventData* eventData) override;
    QORVAX_CLASS(ClickProbe, TovraEngine::QorvaxBehaviour, "UITests.dll", "UITests", "ClickProbe")
    {
        c.Implements(qorvax::type<TovraEngine::UI::PointerClickHandler>);
        c.Field("tag", &ClickProbe::tag);
        c.Field("throws", &ClickProbe::throws);
        c.VirtualMethod("OnPointerClick", &ClickProbe::OnPointerClick);
    }
};

// Its press handler runs a click walk up from `other`, as a control reacting to a press might.
class NestedWalker : public TovraEngine::QorvaxBehaviour, public TovraEngine::UI::PointerDownHandler
{
public:
    TovraEngine::GameObject* other;
    TovraEngine::GameObject* innerResult;
    void OnPointerDown(TovraEngine::UI::PointerEventData* eventData) override;
    QORVAX_CLASS(NestedWalker, TovraEngine::QorvaxBehaviour, "UITests.dll", "UITests", "NestedWalker")
    {
        c.Implements(qorvax::type<TovraEngine::UI::PointerDownHandler>);
        c.Field("other", &NestedWalker::other);
        c.Field("innerResult", &NestedWalker::innerResult);
        c.VirtualMethod("OnPointerDown", &NestedWalker::OnPointerDown);
    }
};

class SelectProbe : public TovraEngine::QorvaxBehaviour,
                    public TovraEngine::UI::SelectHandler,
                    public TovraEngine::UI::DeselectHandler
{
public:
    int32_t tag;
    TovraEngine::UI::EventDataBase* lastData;
    // Asks for another selection from inside its select handler when set.
    TovraEngine::GameObject* selectInstead;
    void OnSelect(TovraEngine::UI::EventDataBase* eventData) override;
    void OnDeselect(TovraEngine::UI::EventDataBase* eventData) override;
    QORVAX_CLASS(SelectProbe, TovraEngine::QorvaxBehaviour, "UITests.dll", "UITests", "SelectProbe")
    {
        c.Implements(qorvax::type<TovraEngine::UI::SelectHandler>);
        c.Implements(qorvax::type<TovraEngine::UI::DeselectHandler>);
        c.Field("tag", &SelectProbe::tag);
        c.Field("lastData", &SelectProbe::lastData);
        c.Field("selectInstead", &SelectProbe::selectInstead);
        c.VirtualMethod("OnSelect", &SelectProbe::OnSelect);
        c.VirtualMethod("OnDeselect", &SelectProbe::OnDeselect);
    }
};

// The listener scripts event-trigger entries call, by name from stored data or added at run time.
class TriggerListener : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t tag;
    TovraEngine::UI::EventTrigger* trigger;
    void OnEvent(TovraEngine::UI::EventDataBase* eventData);
    void AppendEntry(TovraEngine::UI::EventDataBase* eventData);
    void ClearEntries(TovraEngine::UI::EventDataBase* eventData);
    QORVAX_CLASS(TriggerListener, TovraEngine::QorvaxBehaviour, "UITests.dll", "UITests", "TriggerListener")
    {
        c.Field("tag", &TriggerListener::tag);
        c.Field("trigger", &TriggerListener::trigger);
        c.Method("OnEvent", &TriggerListener::OnEvent);
        c.Method("AppendEntry", &TriggerListener::AppendEntry);
        c.Method("ClearEntries", &TriggerListener::ClearEntries);
    }
};
} // namespace ui_tests
