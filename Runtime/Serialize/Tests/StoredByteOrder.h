#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"

// Turns a little-endian stream into the other byte order, field by field along its type tree
// (bytes, blobs and packed colours stay as they are), as tools/sample_bundle_writer stores it.
inline size_t SwapStoredFields(const TypeTreeIterator& node, std::vector<uint8_t>& data, size_t position)
{
    const TypeTreeNode& field = node.GetNode();
    if (field.m_IsArray)
    {
        uint32_t count;
        std::memcpy(&count, data.data() + position, 4);
        std::reverse(data.begin() + long(position), data.begin() + long(position) + 4);
        position += 4;
        const TypeTreeIterator element = node.FirstChild().NextSibling();
        for (uint32_t k = 0; k < count; ++k)
            position = SwapStoredFields(element, data, position);
    }
    else if (node.FirstChild().IsNull())
    {
        // A 32-bit colour keeps its bytes in r, g, b, a order in either byte order.
        if (std::strcmp(node.GetName(), "rgba") != 0)
            std::reverse(data.begin() + long(position), data.begin() + long(position) + field.m_ByteSize);
        position += size_t(field.m_ByteSize);
    }
    else
    {
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            position = SwapStoredFields(child, data, position);
    }
    if (field.m_MetaFlag & kMetaAlignAfter)
        position = (position + 3) & ~size_t(3);
    return position;
}
