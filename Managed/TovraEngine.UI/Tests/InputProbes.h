#pragma once
// What the event-system, raycaster and pointer-module tests drive and watch: pointer handlers that
// record their calls (into EventCalls(), "<what> <tag>"), a raycaster answering hand-made keys, and
// pointer modules whose hooks the test steers and records.
#include "Managed/TovraEngine.UI/EventSystem/PointerInputModule.h"
#include "Managed/TovraEngine.UI/EventSystem/RaycasterBase.h"
#include "Managed/TovraEngine.UI/Tests/EventProbes.h"

namespace ui_tests
{
class HoverProbe : public TovraEngine::QorvaxBehaviour,
                   public TovraEngine::UI::PointerEnterHandler,
                   public TovraEngine::UI::PointerExitHandler
{
public:
    int32_t tag;
    void OnPointerEnter(TovraEngine::UI::PointerEventData* eventData) override;
    void OnPointerExit(TovraEngine::UI::PointerEventData* eventData) override;
    QORVAX_CLASS(HoverProbe, TovraEngine::QorvaxBehaviour, "UITests.dll", "UITests", "HoverProbe")
    {
        c.Implements(qorvax::type<TovraEngine::UI::PointerEnterHandler>);
        c.Implements(qorvax::type<TovraEngine::UI::PointerExitHandler>);
        c.Field("tag", &HoverProbe::tag);
        c.VirtualMethod("OnPointerEnter", &HoverProbe::OnPointerEnter);
        c.VirtualMethod("OnPointerExit", &HoverProbe::OnPointerExit);
    }
};

class DragProbe : public TovraEngine::QorvaxBehaviour,
                  public TovraEngine::UI::PointerUpHandler,
                  public TovraEngine::UI::BeginDragHandler,
                  public TovraEngine::UI::DragHandler
{
public:
    int32_t tag;
    void OnPointerUp(TovraEngine::UI::PointerEventData* eventData) override;
    void OnBeginDrag(TovraEngine::UI::PointerEventData* eventData) override;
    void OnDrag(TovraEngine::UI::PointerEventData* eventData) override;
    QORVAX_CLASS(DragProbe, TovraEngine::QorvaxBehaviour, "UITests.dll", "UITests", "DragProbe")
    {
        c.Implements(qorvax::type<TovraEngine::UI::PointerUpHandler>);
        c.Implements(qorvax::type<TovraEngine::UI::BeginDragHandler>);
        c.Implements(qorvax::type<TovraEngine::UI::DragHandler>);
        c.Field("tag", &DragProbe::tag);
        c.VirtualMethod("OnPointerUp", &DragProbe::OnPointerUp);
        c.VirtualMethod("OnBeginDrag", &DragProbe::OnBeginDrag);
        c.VirtualMethod("OnDrag", &DragProbe::OnDrag);
    }
};

// A button's handlers: "down <tag>", "up <tag>", "click <tag> x<count>"; `throwsOnDown` makes the
// press handler throw after recording.
class PressProbe : public TovraEngine::QorvaxBehaviour,
                   public TovraEngine::UI::PointerDownHandler,
                   public TovraEngine::UI::PointerUpHandler,
                   public TovraEngine::UI::PointerClickHandler
{
public:
    int32_t tag;
    bool throwsOnDown;
    void OnPointerDown(TovraEngine::UI::PointerEventData* eventData) override;
    void OnPointerUp(TovraEngine::UI::PointerEventData* eventData) override;
    void OnPointerClick(TovraEngine::UI::PointerEventData* eventData) override;
    QORVAX_CLASS(PressProbe, TovraEngine::QorvaxBehaviour, "UITests.dll", "UITests", "PressProbe")
    {
        c.Implements(qorvax::type<TovraEngine::UI::PointerDownHandler>);
        c.Implements(qorvax::type<TovraEngine::UI::PointerUpHandler>);
        c.Implements(qorvax::type<TovraEngine::UI::PointerClickHandler>);
        c.Field("tag", &PressProbe::tag);
        c.Field("throwsOnDown", &PressProbe::throwsOnDown);
        c.VirtualMethod("OnPointerDown", &PressProbe::OnPointerDown);
        c.VirtualMethod("OnPointerUp", &PressProbe::OnPointerUp);
        c.VirtualMethod("OnPointerClick", &PressProbe::OnPointerClick);
    }
};

// "drop <tag>" and "scroll <tag>".
class DropProbe : public TovraEngine::QorvaxBehaviour,
                  public TovraEngine::UI::DropHandler,
                  public TovraEngine::UI::ScrollHandler
{
public:
    int32_t tag;
    void OnDrop(TovraEngine::UI::PointerEventData* eventData) override;
    void OnScroll(TovraEngine::UI::PointerEventData* eventData) override;
    QORVAX_CLASS(DropProbe, TovraEngine::QorvaxBehaviour, "UITests.dll", "UITests", "DropProbe")
    {
        c.Implements(qorvax::type<TovraEngine::UI::DropHandler>);
        c.Implements(qorvax::type<TovraEngine::UI::ScrollHandler>);
        c.Field("tag", &DropProbe::tag);
        c.VirtualMethod("OnDrop", &DropProbe::OnDrop);
        c.VirtualMethod("OnScroll", &DropProbe::OnScroll);
    }
};

// A selected control's handlers: "update", "move <direction>", "submit", "cancel"; the unscaled
// times of the moves go to `moveTimes`.
class NavigationProbe : public TovraEngine::QorvaxBehaviour,
                        public TovraEngine::UI::UpdateSelectedHandler,
                        public TovraEngine::UI::MoveHandler,
                        public TovraEngine::UI::SubmitHandler,
                        public TovraEngine::UI::CancelHandler
{
public:
    void OnUpdateSelected(TovraEngine::UI::EventDataBase* eventData) override;
    void OnMove(TovraEngine::UI::MoveEventData* eventData) override;
    void OnSubmit(TovraEngine::UI::EventDataBase* eventData) override;
    void OnCancel(TovraEngine::UI::EventDataBase* eventData) override;
    static std::vector<float>& MoveTimes();
    QORVAX_CLASS(NavigationProbe, TovraEngine::QorvaxBehaviour, "UITests.dll", "UITests", "NavigationProbe")
    {
        c.Implements(qorvax::type<TovraEngine::UI::UpdateSelectedHandler>);
        c.Implements(qorvax::type<TovraEngine::UI::MoveHandler>);
        c.Implements(qorvax::type<TovraEngine::UI::SubmitHandler>);
        c.Implements(qorvax::type<TovraEngine::UI::CancelHandler>);
        c.VirtualMethod("OnUpdateSelected", &NavigationProbe::OnUpdateSelected);
        c.VirtualMethod("OnMove", &NavigationProbe::OnMove);
        c.VirtualMethod("OnSubmit", &NavigationProbe::OnSubmit);
        c.VirtualMethod("OnCancel", &NavigationProbe::OnCancel);
    }
};

// A raycaster whose camera and priorities the test sets; it appends the hits it is given.
class KeyedRaycaster : public TovraEngine::UI::RaycasterBase
{
public:
    TovraEngine::Camera* camera;
    int32_t sortOrder;
    int32_t renderOrder;
    qorvax::List<TovraEngine::UI::UIRaycastResult>* hits;
    void ctor();
    void Raycast(TovraEngine::UI::PointerEventData* eventData,
                 qorvax::List<TovraEngine::UI::UIRaycastResult>* resultAppendList) override;
    TovraEngine::Camera* get_eventCamera() override { return camera; }
    int32_t get_sortOrderPriority() override { return sortOrder; }
    int32_t get_renderOrderPriority() override { return renderOrder; }
    QORVAX_CLASS(KeyedRaycaster, TovraEngine::UI::RaycasterBase, "UITests.dll", "UITests", "KeyedRaycaster")
    {
        c.Field("camera", &KeyedRaycaster::camera);
        c.Field("sortOrder", &KeyedRaycaster::sortOrder);
        c.Field("renderOrder", &KeyedRaycaster::renderOrder);
        c.Field("hits", &KeyedRaycaster::hits);
        c.Constructor(&KeyedRaycaster::ctor);
        c.VirtualMethod("Raycast", &KeyedRaycaster::Raycast);
        c.VirtualMethod("get_eventCamera", &KeyedRaycaster::get_eventCamera);
        c.VirtualMethod("get_sortOrderPriority", &KeyedRaycaster::get_sortOrderPriority);
        c.VirtualMethod("get_renderOrderPriority", &KeyedRaycaster::get_renderOrderPriority);
    }
};

// A pointer module the test steers: whether it is supported and wants activation. Each hook
// records "<hook> <tag>".
class ProbeModule : public TovraEngine::UI::PointerInputModule
{
public:
    int32_t tag;
    bool supported;
    bool wants;
    void ctor();
    void Process() override;
    bool ShouldActivateModule() override;
    bool IsModuleSupported() override { return supported; }
    void ActivateModule() override;
    void DeactivateModule() override;
    void UpdateModule() override;
    QORVAX_CLASS(ProbeModule, TovraEngine::UI::PointerInputModule, "UITests.dll", "UITests", "ProbeModule")
    {
        c.Abstract();
        c.Field("tag", &ProbeModule::tag);
        c.Field("supported", &ProbeModule::supported);
        c.Field("wants", &ProbeModule::wants);
        c.Constructor(&ProbeModule::ctor);
        c.VirtualMethod("Process", &ProbeModule::Process);
        c.VirtualMethod("ShouldActivateModule", &ProbeModule::ShouldActivateModule);
        c.VirtualMethod("IsModuleSupported", &ProbeModule::IsModuleSupported);
        c.VirtualMethod("ActivateModule", &ProbeModule::ActivateModule);
        c.VirtualMethod("DeactivateModule", &ProbeModule::DeactivateModule);
        c.VirtualMethod("UpdateModule", &ProbeModule::UpdateModule);
    }
};

// Two concrete modules, as a scene holding two kinds of pointer module would.
class TouchProbeModule : public ProbeModule
{
    QORVAX_CLASS(TouchProbeModule, ProbeModule, "UITests.dll", "UITests", "TouchProbeModule") {}
};
class MouseProbeModule : public ProbeModule
{
    QORVAX_CLASS(MouseProbeModule, ProbeModule, "UITests.dll", "UITests", "MouseProbeModule") {}
};
} // namespace ui_tests
