// The stored fields of a script instance read under a damaged stored type tree: the class's own
// tree with nodes retyped, resized, re-flagged and turned into arrays by the first bytes of the
// input, over data from the rest. Stored sizes that cannot fit are refused before anything is
// sized by them, and no read leaves the data.
#include <cstdint>
#include <cstdlib>

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TypeConverterRegistry.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "fuzz/ScriptFieldsFuzzSupport.h"

namespace
{
const char* const kStoredTypes[] = {"int", "float", "SInt8", "UInt16", "SInt64", "double", "string",
                                    "vector", "Array", "Vector3f", "PPtr<$Object>", "bool"};

void BuildFieldsTree(TypeTree& tree)
{
    using namespace FuzzScriptFields;
    ScriptingObjectPtr instance = ScriptingObjectNew(FieldsClass());
    TypeTreeBuildTransfer transfer(tree, 0);
    transfer.BeginTransfer("Base", "Fields", nullptr, 0);
    TransferScriptData(transfer, instance, FieldsClass(), nullptr);
    transfer.EndTransfer();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace FuzzScriptFields;
    StartOnce();
    static const bool registered = (RegisterBuiltinTypeConverters(), true);
    (void)registered;
    TypeTree tree;
    BuildFieldsTree(tree);
    // Each 4-byte damage record: node, what to change, value; a zero first byte ends the records.
    size_t at = 0;
    while (at + 4 <= size && data[at] != 0)
    {
        const size_t node = size_t(data[at + 1]) % tree.GetNodeCount();
        TypeTreeNode& target = tree.GetNode(node);
        const uint8_t value = data[at + 3];
        switch (data[at + 2] % 4)
        {
        case 0: target.m_TypeStrOffset = tree.AddString(kStoredTypes[value % (sizeof kStoredTypes / sizeof *kStoredTypes)]); break;
        case 1: target.m_ByteSize = SInt32(int8_t(value)); break;
        case 2: target.m_MetaFlag ^= UInt32(1) << (value % 32); break;
        default: target.m_IsArray = value & 1; break;
        }
        at += 4;
    }
    if (at < size) ++at;
    dynamic_array<UInt8> buffer;
    buffer.assign(data + at, data + size);
    MemoryCacheReader reader(buffer);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, buffer.size());
    ScriptingObjectPtr instance = ScriptingObjectNew(FieldsClass());
    if (transfer.BeginTransfer("Base", "Fields", nullptr, true) != TypeTreeReadTransfer::kNotFound)
    {
        TransferScriptData(transfer, instance, FieldsClass(), nullptr);
        transfer.EndTransfer();
    }
    if (transfer.EndReading() > buffer.size()) std::abort();
    CheckReadSizes(instance, buffer.size());
    return 0;
}
