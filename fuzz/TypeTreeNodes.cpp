// A stored type tree from hostile bytes: validated, walked, compared with a generated tree, and,
// when valid, used to read the bytes that follow it.
// Input: node count (UInt32), string bytes (UInt32), flags byte, nodes (24 bytes each), strings,
// then the object's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TypeConverterRegistry.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "fuzz/SafeBinaryReadClasses.h"

static void Walk(const TypeTreeIterator& node, size_t& visited)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull() && visited < 100000;
         child = child.NextSibling())
    {
        ++visited;
        visited += std::strlen(child.GetName()) > 0 && std::strlen(child.GetType()) > 0 ? 0 : 1;
        child.Parent();
        child.LastChild();
        Walk(child, visited);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static const bool registered = (RegisterBuiltinTypeConverters(), true);
    (void)registered;
    const size_t header = 9;
    if (size < header) return 0;
    UInt32 nodeCount, stringBytes;
    std::memcpy(&nodeCount, bytes, 4);
    std::memcpy(&stringBytes, bytes + 4, 4);
    const UInt8 flags = bytes[8];
    size_t left = size - header;
    if (nodeCount > left / sizeof(TypeTreeNode)) return 0;
    left -= nodeCount * sizeof(TypeTreeNode);
    if (stringBytes > left) return 0;

    TypeTree tree;
    tree.GetNodes().resize_uninitialized(nodeCount);
    if (nodeCount > 0) std::memcpy(tree.GetNodes().data(), bytes + header, nodeCount * sizeof(TypeTreeNode));
    const uint8_t* strings = bytes + header + nodeCount * sizeof(TypeTreeNode);
    const char* text = reinterpret_cast<const char*>(strings);
    tree.GetStringBuffer().assign(text, text + stringBytes);
    if (!tree.IsValid()) return 0;

    size_t visited = 0;
    Walk(tree.Root(), visited);
    tree.Root().FindByPath("items.Array.data.label");

    FuzzTarget current;
    TypeTree generated;
    GenerateTypeTree(current, "FuzzTarget", generated, 0);
    TypeTreeEqual(tree.Root(), generated.Root());

    dynamic_array<UInt8> data;
    data.assign(strings + stringBytes, bytes + size);
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer((flags & 1) ? UInt32(kTransferSwapBytes) : 0u);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    FuzzTarget target;
    transfer.TransferRoot(target, "FuzzTarget");
    transfer.EndReading();
    return 0;
}
