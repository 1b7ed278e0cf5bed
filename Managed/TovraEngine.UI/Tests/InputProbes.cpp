#include "Managed/TovraEngine.UI/Tests/InputProbes.h"

#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"
#include "Managed/TovraEngine/Time.h"

namespace ui_tests
{
namespace ui = TovraEngine::UI;

void HoverProbe::OnPointerEnter(ui::PointerEventData*)
{
    EventCalls().push_back("enter " + std::to_string(tag));
}

void HoverProbe::OnPointerExit(ui::PointerEventData*)
{
    EventCalls().push_back("exit " + std::to_string(tag));
}

void DragProbe::OnPointerUp(ui::PointerEventData*)
{
    EventCalls().push_back("up " + std::to_string(tag));
}

void DragProbe::OnBeginDrag(ui::PointerEventData*)
{
    EventCalls().push_back("begin drag " + std::to_string(tag));
}

void DragProbe::OnDrag(ui::PointerEventData*)
{
    EventCalls().push_back("drag " + std::to_string(tag));
}

void PressProbe::OnPointerDown(ui::PointerEventData*)
{
    EventCalls().push_back("down " + std::to_string(tag));
    if (throwsOnDown) qorvax::RaiseInvalidOperation("press probe " + std::to_string(tag) + " failed");
}

void PressProbe::OnPointerUp(ui::PointerEventData*)
{
    EventCalls().push_back("up " + std::to_string(tag));
}

void PressProbe::OnPointerClick(ui::PointerEventData* eventData)
{
    EventCalls().push_back("click " + std::to_string(tag) + " x" + std::to_string(eventData->clickCount));
}

void DropProbe::OnDrop(ui::PointerEventData*)
{
    EventCalls().push_back("drop " + std::to_string(tag));
}

void DropProbe::OnScroll(ui::PointerEventData*)
{
    EventCalls().push_back("scroll " + std::to_string(tag));
}

void NavigationProbe::OnUpdateSelected(ui::EventDataBase*)
{
    EventCalls().push_back("update");
}

void NavigationProbe::OnMove(ui::MoveEventData* eventData)
{
    EventCalls().push_back("move " + std::to_string(int(eventData->get_moveDir())));
    MoveTimes().push_back(TovraEngine::Time::get_unscaledTime());
}

void NavigationProbe::OnSubmit(ui::EventDataBase*)
{
    EventCalls().push_back("submit");
}

void NavigationProbe::OnCancel(ui::EventDataBase*)
{
    EventCalls().push_back("cancel");
}

std::vector<float>& NavigationProbe::MoveTimes()
{
    static std::vector<float> s_Times;
    return s_Times;
}

void KeyedRaycaster::ctor()
{
    hits = qorvax::New<qorvax::List<ui::UIRaycastResult>>();
}

void KeyedRaycaster::Raycast(ui::PointerEventData*, qorvax::List<ui::UIRaycastResult>* resultAppendList)
{
    for (int32_t i = 0; i < hits->get_Count(); ++i)
    {
        ui::UIRaycastResult hit = hits->get_Item(i);
        hit.module = this;
        hit.index = float(resultAppendList->get_Count());
        resultAppendList->Add(hit);
    }
}

void ProbeModule::ctor()
{
    PointerInputModule::ctor();
    supported = true;
}

void ProbeModule::Process()
{
    EventCalls().push_back("process " + std::to_string(tag));
}

bool ProbeModule::ShouldActivateModule()
{
    return PointerInputModule::ShouldActivateModule() && wants;
}

void ProbeModule::ActivateModule()
{
    EventCalls().push_back("activate " + std::to_string(tag));
}

void ProbeModule::DeactivateModule()
{
    EventCalls().push_back("deactivate " + std::to_string(tag));
}

void ProbeModule::UpdateModule()
{
    EventCalls().push_back("update " + std::to_string(tag));
}

namespace
{
const UITestClass kHoverProbe{&qorvax::ClassOf<HoverProbe>};
const UITestClass kDragProbe{&qorvax::ClassOf<DragProbe>};
const UITestClass kPressProbe{&qorvax::ClassOf<PressProbe>};
const UITestClass kDropProbe{&qorvax::ClassOf<DropProbe>};
const UITestClass kNavigationProbe{&qorvax::ClassOf<NavigationProbe>};
const UITestClass kKeyedRaycaster{&qorvax::ClassOf<KeyedRaycaster>};
const UITestClass kTouchProbeModule{&qorvax::ClassOf<TouchProbeModule>};
const UITestClass kMouseProbeModule{&qorvax::ClassOf<MouseProbeModule>};
} // namespace
} // namespace ui_tests
