#include "Managed/TovraEngine.UI/Tests/StoredFields.h"

#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace ui_tests
{
bool ReadStoredFields(qorvax::Object* from, qorvax::Object* into)
{
    ScriptingClassPtr fromClass = scripting_detail::Engine(from->GetClass());
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0);
        build.BeginTransfer("Base", from->GetClass()->GetName().c_str(), nullptr, 0);
        TransferScriptData(build, scripting_detail::Engine(from), fromClass, nullptr);
        build.EndTransfer();
    }
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer write(0);
        write.SetupWrite(writer);
        TransferScriptData(write, scripting_detail::Engine(from), fromClass, nullptr);
        write.CompleteWriting();
    }
    MemoryCacheReader reader(bytes);
    TypeTreeReadTransfer read(0);
    read.SetupRead(reader, tree.Root(), 0, bytes.size());
    if (read.BeginTransfer("Base", into->GetClass()->GetName().c_str(), nullptr, true) == TypeTreeReadTransfer::kNotFound)
        return false;
    TransferScriptData(read, scripting_detail::Engine(into), scripting_detail::Engine(into->GetClass()), nullptr);
    read.EndTransfer();
    return true;
}
} // namespace ui_tests
