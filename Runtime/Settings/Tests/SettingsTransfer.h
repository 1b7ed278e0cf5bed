#pragma once
// Drives the serialization layer's transfers over the settings managers in tests and fuzzing.
#include <string>
#include <vector>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

// Engine objects are stored under their class name, value types under their type name.
template <class T>
const char* StoredRootName()
{
    if constexpr (requires { T::kClassName; })
        return T::kClassName;
    else
        return T::GetTypeString();
}

template <class T>
std::vector<UInt8> WriteStored(T& object)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer;
    transfer.SetupWrite(writer);
    transfer.TransferRoot(object, StoredRootName<T>());
    transfer.CompleteWriting();
    return std::vector<UInt8>(buffer.begin(), buffer.end());
}

// True when the whole stream was read and nothing was out of range.
template <class T>
bool ReadStored(const UInt8* data, size_t size, T& object)
{
    dynamic_array<UInt8> bytes;
    bytes.assign(data, data + size);
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.SetupRead(reader, 0, bytes.size());
    transfer.TransferRoot(object, StoredRootName<T>());
    const size_t end = transfer.EndReading();
    return !transfer.GetCursor().IsOutOfRange() && end == bytes.size();
}

template <class T>
bool ReadStored(const std::vector<UInt8>& bytes, T& object)
{
    return ReadStored(bytes.data(), bytes.size(), object);
}

// The stored layout as lines "<indent>name:type:metaflags" (":v<version>" when not 1).
inline std::vector<std::string> DescribeTypeTree(const TypeTree& tree)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        std::string line(size_t(node.GetNode().m_Level) * 2, ' ');
        line += std::string(node.GetName()) + ":" + node.GetType() + ":" + std::to_string(node.GetNode().m_MetaFlag);
        if (node.GetNode().m_Version != 1)
            line += ":v" + std::to_string(node.GetNode().m_Version);
        lines.push_back(line);
    }
    return lines;
}

// The fields of a layout without the inner nodes of strings: "<indent>name:type".
template <class T>
std::vector<std::string> DescribeFields(T& object)
{
    TypeTree tree;
    GenerateTypeTree(object, StoredRootName<T>(), tree, 0);
    std::vector<std::string> lines;
    int stringLevel = -1;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        const int level = node.GetNode().m_Level;
        if (stringLevel >= 0 && level > stringLevel)
            continue;
        stringLevel = std::string(node.GetType()) == "string" ? level : -1;
        lines.push_back(std::string(size_t(level) * 2, ' ') + node.GetName() + ":" + node.GetType());
    }
    return lines;
}

// The meta flags of the field at a dotted path below the root.
template <class T>
UInt32 FieldMetaFlags(T& object, const char* path)
{
    TypeTree tree;
    GenerateTypeTree(object, StoredRootName<T>(), tree, 0);
    const TypeTreeIterator node = tree.Root().FindByPath(path);
    return node.IsNull() ? 0xFFFFFFFFu : node.GetNode().m_MetaFlag;
}
