#include "Runtime/Serialize/TypeTreeReadTransfer.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Serialize/FieldRenameRegistry.h"
#include "Runtime/Serialize/TypeConverterRegistry.h"

TypeTreeReadTransfer::TypeTreeReadTransfer(UInt32 flags, MemoryLabel label)
    : TransferBase(flags), m_MemoryLabel(label)
{
    m_FieldStack.reserve(64);
    m_ArrayStack.reserve(64);
}

void TypeTreeReadTransfer::SetupRead(CacheReaderBase& reader, const TypeTreeIterator& storedRoot,
                                     size_t position, size_t byteSize)
{
    m_Cursor.Init(reader, position, byteSize);
    m_Start = position;
    m_End = position + byteSize;
    m_StoredRoot = storedRoot;
    m_FieldStack.clear();
    m_ArrayStack.clear();
    m_Current = nullptr;
    m_CutField.clear();
}

namespace
{
// Every field read compares names and types, mostly short and mostly equal (or differing in the
// first letter): a byte loop inline costs less than the library's call and set-up.
inline bool SameText(const char* a, const char* b)
{
    for (; *a == *b; ++a, ++b)
        if (*a == '\0') return true;
    return false;
}
} // namespace

// Every field read pushes an entry, so it is written member by member into its slot, which is
// not cleared first: an entry or iterator built on the stack and then copied whole is read back in
// wide loads that wait for its narrow stores to retire.
inline void TypeTreeReadTransfer::PushField(TypeTreeIterator node, const char* requestedType, size_t position)
{
    m_FieldStack.resize_uninitialized(m_FieldStack.size() + 1, dynamic_array<FieldEntry>::kGrowDouble);
    FieldEntry& entry = m_FieldStack.back();
    entry.node = node;
    entry.requestedType = requestedType;
    entry.position = position;
    entry.version = 1;
    entry.searchNode = entry.node.FirstChild();
    entry.searchPosition = position;
    m_Current = &entry;
}

UInt32 TypeTreeReadTransfer::ReadStoredCount(size_t position)
{
    UInt32 count = 0;
    m_Cursor.Read32At(&count, position);
    if (NeedsByteSwap()) SwapEndianBytes(count);
    return count;
}

namespace
{
// Whether a field's stored size follows from where it starts alone (with alignment, from that
// position modulo 4): no array count or size-less leaf is stepped over inside it.
bool SizeFollowsFromPosition(const TypeTreeIterator& node)
{
    const TypeTreeNode& stored = node.GetNode();
    if (stored.m_ByteSize != -1 && !(stored.m_MetaFlag & kMetaChildAligns)) return true;
    if (stored.m_IsArray) return false;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (!SizeFollowsFromPosition(child)) return false;
    return true;
}
} // namespace

// Elements that align inside themselves have no fixed size, but when their size follows from
// their start and is a multiple of 4, every element starts at the same offset modulo 4 and so
// takes the same bytes: they are placed by multiplication instead of walked one by one.
size_t TypeTreeReadTransfer::UniformElementStride(const TypeTreeIterator& element, size_t position)
{
    if (position > m_End || !SizeFollowsFromPosition(element)) return kNoStride;
    const size_t next = StepOver(element, position);
    if (next > m_End || (next - position) % 4 != 0) return kNoStride;
    return next - position;
}

// Positions past the object's end are kept just beyond it, so that sums cannot wrap and every
// read there fails the cursor's range check.
size_t TypeTreeReadTransfer::StepOver(const TypeTreeIterator& node, size_t position)
{
    const size_t beyond = m_End + 1;
    if (position > m_End) return beyond;
    const TypeTreeNode& stored = node.GetNode();
    if (stored.m_ByteSize != -1 && !(stored.m_MetaFlag & kMetaChildAligns))
    {
        position += size_t(stored.m_ByteSize);
    }
    else if (stored.m_IsArray)
    {
        const UInt32 count = ReadStoredCount(position);
        position += 4;
        const TypeTreeIterator element = node.FirstChild().NextSibling();
        if (element.IsNull() || count == 0) return position;
        const TypeTreeNode& elementNode = element.GetNode();
        if (elementNode.m_ByteSize == -1 || (elementNode.m_MetaFlag & (kMetaAlignAfter | kMetaChildAligns)))
        {
            // Every element takes at least one byte, or all of them take none.
            if (position > m_End || count > m_End - position)
            {
                m_Cursor.CheckRange(position, count);
                return beyond;
            }
            const size_t stride = UniformElementStride(element, position);
            if (stride != kNoStride)
            {
                if (stride != 0 && count > (m_End - position) / stride) return beyond;
                position += size_t(count) * stride;
            }
            for (UInt32 k = 0; stride == kNoStride && k < count && position <= m_End; ++k)
            {
                const size_t next = StepOver(element, position);
                if (next == position) break;
                position = next;
            }
        }
        else
        {
            position += size_t(count) * size_t(elementNode.m_ByteSize);
        }
    }
    else
    {
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull() && position <= m_End;
             child = child.NextSibling())
            position = StepOver(child, position);
    }
    if (stored.m_MetaFlag & kMetaAlignAfter) position = (position + 3) & ~size_t(3);
    return position > m_End ? beyond : position;
}

TypeTreeIterator TypeTreeReadTransfer::FindStoredChild(FieldEntry& parent, const char* name, size_t& position)
{
    // Fields come in stored order, so the search goes on from the last match.
    size_t at = parent.searchPosition;
    for (TypeTreeIterator child = parent.searchNode; !child.IsNull(); child = child.NextSibling())
    {
        if (SameText(child.GetName(), name))
        {
            parent.searchNode = child;
            parent.searchPosition = at;
            position = at;
            return child;
        }
        at = StepOver(child, at);
    }
    // Moved, renamed or missing: every stored child once more, former names included.
    const FieldRenameTable& registry = GetFieldRenameRegistry();
    at = parent.position;
    for (TypeTreeIterator child = parent.node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const char* stored = child.GetName();
        if (std::strcmp(stored, name) == 0 ||
            (m_RenameTable != nullptr && m_RenameTable->IsFormerName(parent.requestedType, name, stored)) ||
            registry.IsFormerName(parent.requestedType, name, stored))
        {
            parent.searchNode = child;
            parent.searchPosition = at;
            position = at;
            return child;
        }
        at = StepOver(child, at);
    }
    return TypeTreeIterator();
}

size_t TypeTreeReadTransfer::ElementPosition(const TypeTreeIterator& element)
{
    ArrayEntry& array = m_ArrayStack.back();
    const SInt32 index = array.nextIndex++;
    const TypeTreeNode& node = element.GetNode();
    if (node.m_ByteSize != -1 && !(node.m_MetaFlag & (kMetaAlignAfter | kMetaChildAligns)))
    {
        const size_t position = array.firstElement + size_t(index) * size_t(node.m_ByteSize);
        return position > m_End ? m_End + 1 : position;
    }
    if (array.elementStride == kStrideUnknown || array.strideNode != element.GetIndex())
    {
        array.elementStride = UniformElementStride(element, array.firstElement);
        array.strideNode = element.GetIndex();
    }
    if (array.elementStride != kNoStride)
    {
        const size_t left = m_End - array.firstElement;
        if (array.elementStride != 0 && size_t(index) > left / array.elementStride) return m_End + 1;
        return array.firstElement + size_t(index) * array.elementStride;
    }
    // Variable elements: walk on from the last element reached.
    SInt32 k = 0;
    size_t position = array.firstElement;
    if (array.cachedIndex <= index)
    {
        k = array.cachedIndex;
        position = array.cachedPosition;
    }
    for (; k < index && position <= m_End; ++k)
        position = StepOver(element, position);
    array.cachedIndex = index;
    array.cachedPosition = position;
    return position;
}

int TypeTreeReadTransfer::BeginTransfer(const char* name, const char* typeName, TypeConverter* converter,
                                        bool ignoreTypeDifference)
{
    // Until this field ends: a field the stored layout lacks leaves it false.
    m_DidReadField = false;
    if (m_FieldStack.empty())
    {
        if (m_StoredRoot.IsNull()) return kNotFound;
        if (std::strcmp(m_StoredRoot.GetName(), name) != 0) ErrorString("name != m_OldBaseType.Name ()");
        PushField(m_StoredRoot, typeName, m_Start);
        return kMatchesType;
    }

    FieldEntry& parent = m_FieldStack.back();
    size_t position = 0;
    const TypeTreeIterator match = FindStoredChild(parent, name, position);
    if (match.IsNull()) return kNotFound;
    const size_t parentIndex = m_FieldStack.size() - 1;
    if (parent.node.GetNode().m_IsArray && !(match == parent.node.FirstChild()) && !m_ArrayStack.empty() &&
        m_ArrayStack.back().field == parentIndex)
        position = ElementPosition(match);
    PushField(match, typeName, position);

    const TypeTreeNode& stored = match.GetNode();
    if (ignoreTypeDifference || SameText(match.GetType(), typeName))
    {
        if (stored.m_ByteSize != -1 && !(stored.m_MetaFlag & (kMetaAlignAfter | kMetaChildAligns)))
            return kFastPathMatchesType;
        return kMatchesType;
    }
    if (converter != nullptr) *converter = FindTypeConverter(match.GetType(), typeName);
    return kNeedConversion;
}

bool TypeTreeReadTransfer::RefuseStoredBytes(size_t position, size_t size)
{
    m_Cursor.CheckRange(position, size);
    return false;
}

void TypeTreeReadTransfer::ReportCut(const char* className)
{
    ErrorString(FormatString("The stored '%s' in '%s' is cut short inside its field '%s' (%u bytes stored); the "
                             "fields from there on are not read.",
                             className, m_Cursor.GetReader()->GetSourceName(),
                             m_CutField.empty() ? className : m_CutField.c_str(), unsigned(m_End - m_Start)));
}

void TypeTreeReadTransfer::NoteCutField()
{
    // The innermost field open at the first refusal; later ones are not logged.
    if (!m_CutField.empty() || m_FieldStack.size() <= 1) return;
    for (size_t k = 1; k < m_FieldStack.size(); ++k)
    {
        if (k > 1) m_CutField += '.';
        m_CutField += m_FieldStack[k].node.GetName();
    }
}

int TypeTreeReadTransfer::BeginArrayTransfer(const char* name, const char* typeName, SInt32& count)
{
    if (BeginTransfer(name, typeName, nullptr, true) == kNotFound) return kNotFound;
    const TypeTreeIterator array = m_Current->node;
    const TypeTreeIterator sizeNode = array.FirstChild();
    if (!array.GetNode().m_IsArray || sizeNode.IsNull())
    {
        EndTransfer();
        return kNotFound;
    }
    const size_t position = m_Current->position;
    UInt32 stored = 0;
    if (std::strcmp(sizeNode.GetType(), "int") == 0)
    {
        stored = ReadStoredCount(position);
    }
    else
    {
        TypeConverter converter = FindTypeConverter(sizeNode.GetType(), "int");
        PushField(sizeNode, "int", position);
        if (converter != nullptr) converter(&stored, *this);
        m_FieldStack.pop_back();
        m_Current = &m_FieldStack.back();
    }

    ArrayEntry entry;
    entry.firstElement = position + 4;
    entry.field = m_FieldStack.size() - 1;
    // Every element takes at least one stored byte, so a count beyond the bytes left is damage.
    const TypeTreeIterator element = sizeNode.NextSibling();
    const size_t elementSize =
        !element.IsNull() && element.GetNode().m_ByteSize > 0 ? size_t(element.GetNode().m_ByteSize) : 1;
    const size_t left = entry.firstElement <= m_End ? m_End - entry.firstElement : 0;
    if (stored > left / elementSize || stored > UInt32(INT_MAX))
    {
        m_Cursor.CheckRange(entry.firstElement, size_t(stored) * elementSize);
        stored = 0;
    }
    count = SInt32(stored);
    m_ArrayStack.push_back(entry);
    return kMatchesType;
}

void TypeTreeReadTransfer::EndArrayTransfer()
{
    m_ArrayStack.pop_back();
    EndTransfer();
}

void TypeTreeReadTransfer::SetVersion(int version)
{
    if (m_Current != nullptr) m_Current->version = SInt16(version);
}

bool TypeTreeReadTransfer::IsCurrentVersion() const
{
    return m_Current == nullptr || m_Current->node.GetNode().m_Version == m_Current->version;
}

bool TypeTreeReadTransfer::IsStoredVersion(int version) const
{
    return m_Current != nullptr && m_Current->node.GetNode().m_Version == version;
}

bool TypeTreeReadTransfer::IsStoredVersionAtMost(int version) const
{
    return m_Current != nullptr && m_Current->node.GetNode().m_Version <= version;
}

void TypeTreeReadTransfer::SetRequestedTypeName(const char* typeName)
{
    if (m_Current != nullptr) m_Current->requestedType = typeName;
}

void TypeTreeReadTransfer::TransferTypelessData(UInt32& byteCount, const char* name, UInt32)
{
    byteCount = 0;
    if (BeginTransfer(name, "TypelessData", nullptr, true) == kNotFound) return;
    if (m_Current->node.GetNode().m_IsArray)
    {
        const size_t position = m_Current->position;
        UInt32 stored = ReadStoredCount(position);
        const size_t left = position + 4 <= m_End ? m_End - position - 4 : 0;
        if (stored > left)
        {
            m_Cursor.CheckRange(position + 4, stored);
            stored = 0;
        }
        byteCount = stored;
    }
    EndTransfer();
}

void TypeTreeReadTransfer::TransferTypelessDataBytes(UInt32 byteCount, void* buffer)
{
    if (byteCount != 0 && buffer != nullptr) m_Cursor.Read(buffer, byteCount);
}
