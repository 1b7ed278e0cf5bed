#include "Runtime/Serialize/StoredByteOrder.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
class StoredByteSwapper
{
public:
    explicit StoredByteSwapper(std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}

    bool Node(const TypeTreeIterator& node)
    {
        const TypeTreeNode& stored = node.GetNode();
        bool ok = true;
        if (stored.m_IsArray)
        {
            const TypeTreeIterator size = node.FirstChild();
            const TypeTreeIterator element = size.IsNull() ? size : size.NextSibling();
            uint32_t count = 0;
            if (element.IsNull() || m_At + 4 > m_Bytes.size()) return false;
            std::memcpy(&count, &m_Bytes[m_At], 4);
            if (count > m_Bytes.size()) return false;
            ok = Number(4);
            for (uint32_t i = 0; ok && i < count; ++i) ok = Node(element);
        }
        else if (TypeTreeIterator child = node.FirstChild(); !child.IsNull())
        {
            for (; ok && !child.IsNull(); child = child.NextSibling()) ok = Node(child);
        }
        else
        {
            // A 32-bit colour keeps its bytes in r, g, b, a order in either byte order.
            const bool bytes = std::strcmp(node.GetName(), "rgba") == 0;
            ok = stored.m_ByteSize >= 0 && Number(size_t(stored.m_ByteSize), !bytes);
        }
        if (ok && (stored.m_MetaFlag & kMetaAlignAfter) != 0) m_At = std::min((m_At + 3) & ~size_t(3), m_Bytes.size());
        return ok;
    }

    bool AtEnd() const { return m_At == m_Bytes.size(); }

private:
    bool Number(size_t size, bool swap = true)
    {
        if (m_At + size > m_Bytes.size()) return false;
        if (swap)
            std::reverse(m_Bytes.begin() + std::ptrdiff_t(m_At), m_Bytes.begin() + std::ptrdiff_t(m_At + size));
        m_At += size;
        return true;
    }

    std::vector<uint8_t>& m_Bytes;
    size_t m_At = 0;
};
} // namespace

bool SwapStoredBytes(const TypeTree& tree, std::vector<uint8_t>& bytes)
{
    StoredByteSwapper swapper(bytes);
    return swapper.Node(tree.Root()) && swapper.AtEnd();
}
