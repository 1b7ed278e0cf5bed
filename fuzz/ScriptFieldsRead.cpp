// The stored fields of a script instance read from damaged data: every value slot but the style, as
// fields and as arrays, lists, and nested classes and structs. Counts that cannot fit must be
// refused before anything is sized by them, and the read never runs past the data.
#include <cstdint>
#include <cstdlib>

#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "fuzz/ScriptFieldsFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace FuzzScriptFields;
    QorvaxScriptCache* cache = StartOnce();
    dynamic_array<UInt8> buffer;
    buffer.assign(data, data + size);
    MemoryCacheReader reader(buffer);
    BinaryReadTransfer transfer;
    transfer.SetupRead(reader, 0, buffer.size());
    ScriptingObjectPtr instance = ScriptingObjectNew(scripting_detail::Engine(qorvax::ClassOf<Fields>()));
    TransferScriptData(transfer, instance, scripting_detail::Engine(qorvax::ClassOf<Fields>()), cache);
    if (transfer.EndReading() > buffer.size()) std::abort();
    CheckReadSizes(instance, size);
    return 0;
}
