#pragma once
// The handler kinds: a component receives a UI event by implementing the kind's interface. The
// kinds are listed in the order of the dispatcher's table.
#include "Managed/TovraEngine.UI/EventSystem/EventData.h"

namespace TovraEngine::UI
{
// The marker every handler kind derives from. Handlers travel as their components' object
// references: an interface reference is not the address of an object.
class UIEventHandler : public qorvax::Interface
{
    QORVAX_INTERFACE(UIEventHandler, "TovraEngine.UI.dll", "TovraEngine.UI", "UIEventHandler") {}
};

// Declares one handler kind: its interface with one operation taking its event record.
#define TOVRA_UI_HANDLER_KIND(Kind, Operation, Data)                                                     \
    class Kind : public UIEventHandler                                                                    \
    {                                                                                                     \
    public:                                                                                               \
        virtual void Operation(Data* eventData) = 0;                                                      \
        QORVAX_INTERFACE(Kind, "TovraEngine.UI.dll", "TovraEngine.UI", #Kind)                            \
        {                                                                                                 \
            c.Implements(qorvax::type<UIEventHandler>);                                                   \
            c.VirtualMethod(#Operation, &Kind::Operation);                                                \
        }                                                                                                 \
    };
TOVRA_UI_HANDLER_KIND(PointerEnterHandler, OnPointerEnter, PointerEventData)
TOVRA_UI_HANDLER_KIND(PointerExitHandler, OnPointerExit, PointerEventData)
TOVRA_UI_HANDLER_KIND(PointerDownHandler, OnPointerDown, PointerEventData)
TOVRA_UI_HANDLER_KIND(PointerUpHandler, OnPointerUp, PointerEventData)
TOVRA_UI_HANDLER_KIND(PointerClickHandler, OnPointerClick, PointerEventData)
TOVRA_UI_HANDLER_KIND(PotentialDragHandler, OnPotentialDrag, PointerEventData)
TOVRA_UI_HANDLER_KIND(BeginDragHandler, OnBeginDrag, PointerEventData)
TOVRA_UI_HANDLER_KIND(DragHandler, OnDrag, PointerEventData)
TOVRA_UI_HANDLER_KIND(EndDragHandler, OnEndDrag, PointerEventData)
TOVRA_UI_HANDLER_KIND(DropHandler, OnDrop, PointerEventData)
TOVRA_UI_HANDLER_KIND(ScrollHandler, OnScroll, PointerEventData)
TOVRA_UI_HANDLER_KIND(UpdateSelectedHandler, OnUpdateSelected, EventDataBase)
TOVRA_UI_HANDLER_KIND(SelectHandler, OnSelect, EventDataBase)
TOVRA_UI_HANDLER_KIND(DeselectHandler, OnDeselect, EventDataBase)
TOVRA_UI_HANDLER_KIND(MoveHandler, OnMove, MoveEventData)
TOVRA_UI_HANDLER_KIND(SubmitHandler, OnSubmit, EventDataBase)
TOVRA_UI_HANDLER_KIND(CancelHandler, OnCancel, EventDataBase)
#undef TOVRA_UI_HANDLER_KIND
} // namespace TovraEngine::UI
