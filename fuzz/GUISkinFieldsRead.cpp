// The stored fields of a GUI skin read from damaged data: the font, twenty built-in styles inline
// (states, offsets and values through the GUI module's style class), the custom styles array and
// the nested settings. The read never runs past the data and never sizes anything by a count that
// cannot fit.
#include <cstdint>
#include <cstdlib>

#include "Managed/TovraEngine/GUISkin.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "fuzz/ScriptFieldsFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        FuzzScriptFields::StartOnce();
        CreateIMGUIModule();
        return true;
    }();
    (void)started;
    ScriptingClassPtr skinClass = scripting_detail::Engine(qorvax::ClassOf<TovraEngine::GUISkin>());
    dynamic_array<UInt8> buffer;
    buffer.assign(data, data + size);
    MemoryCacheReader reader(buffer);
    BinaryReadTransfer transfer;
    transfer.SetupRead(reader, 0, buffer.size());
    ScriptingObjectPtr instance = ScriptingObjectNew(skinClass);
    TransferScriptData(transfer, instance, skinClass, nullptr);
    if (transfer.EndReading() > buffer.size()) std::abort();
    auto* skin = reinterpret_cast<TovraEngine::GUISkin*>(scripting_detail::Kit(instance));
    if (skin->m_CustomStyles != nullptr && size_t(skin->m_CustomStyles->Length()) > size) std::abort();
    return 0;
}
