// An event trigger's stored entries read from damaged data through the script-field reader, then
// every handler kind sent to it with a pointer, a move and a plain record: whatever kinds and
// listeners the entries name, the trigger calls only what they allow and never crashes.
#include <cstdint>
#include <cstdlib>

#include "Managed/TovraEngine.UI/EventSystem/EventTrigger.h"
#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "fuzz/UIRuntimeFuzzSupport.h"

namespace
{
namespace ui = TovraEngine::UI;

QorvaxScriptCache* StartTriggerRuntimeOnce()
{
    static QorvaxScriptCache* cache = UIScriptCacheOf<ui::EventTrigger>();
    return cache;
}

void SendEveryKind(ui::EventTrigger* trigger)
{
    auto* pointer = qorvax::New<ui::PointerEventData>(static_cast<ui::EventSystem*>(nullptr));
    auto* move = qorvax::New<ui::MoveEventData>(static_cast<ui::EventSystem*>(nullptr));
    auto* plain = qorvax::New<ui::SystemEventData>(static_cast<ui::EventSystem*>(nullptr));
    trigger->OnPointerEnter(pointer);
    trigger->OnPointerExit(pointer);
    trigger->OnPointerDown(pointer);
    trigger->OnPointerUp(pointer);
    trigger->OnPointerClick(pointer);
    trigger->OnPotentialDrag(pointer);
    trigger->OnBeginDrag(pointer);
    trigger->OnDrag(pointer);
    trigger->OnEndDrag(pointer);
    trigger->OnDrop(pointer);
    trigger->OnScroll(pointer);
    trigger->OnUpdateSelected(plain);
    trigger->OnSelect(plain);
    trigger->OnDeselect(plain);
    trigger->OnMove(move);
    trigger->OnSubmit(plain);
    trigger->OnCancel(plain);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QorvaxScriptCache* cache = StartTriggerRuntimeOnce();
    dynamic_array<UInt8> buffer;
    buffer.assign(data, data + size);
    MemoryCacheReader reader(buffer);
    BinaryReadTransfer transfer;
    transfer.SetupRead(reader, 0, buffer.size());
    auto* trigger = qorvax::New<ui::EventTrigger>();
    TransferScriptData(transfer, scripting_detail::Engine(trigger),
                       scripting_detail::Engine(qorvax::ClassOf<ui::EventTrigger>()), cache);
    if (transfer.EndReading() > buffer.size()) std::abort();
    // A listener's exception is the sender's, as a handler's would be.
    try
    {
        SendEveryKind(trigger);
    }
    catch (const qorvax::ManagedException&)
    {
    }
    return 0;
}
