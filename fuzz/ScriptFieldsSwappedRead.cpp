// The stored fields of a script instance read as data of the other byte order: every count is read
// reversed and must be refused before anything is sized by it, and the read never runs past the
// data.
#include <cstdint>
#include <cstdlib>

#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "fuzz/ScriptFieldsFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace FuzzScriptFields;
    StartOnce();
    dynamic_array<UInt8> buffer;
    buffer.assign(data, data + size);
    MemoryCacheReader reader(buffer);
    SwappedBinaryReadTransfer transfer;
    transfer.SetupRead(reader, 0, buffer.size());
    ScriptingObjectPtr instance = ScriptingObjectNew(FieldsClass());
    TransferScriptData(transfer, instance, FieldsClass(), nullptr);
    if (transfer.EndReading() > buffer.size()) std::abort();
    CheckReadSizes(instance, size);
    return 0;
}
