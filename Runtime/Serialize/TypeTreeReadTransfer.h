#pragma once
#include <climits>
#include <string>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Serialize/CacheReadCursor.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"

class FieldRenameTable;
class TypeTreeReadTransfer;

// Reads a value stored under another type name into the destination (of the requested type).
typedef bool (*TypeConverter)(void* destination, TypeTreeReadTransfer& transfer);

// Reads an object stored under an older layout, described by its stored type tree. Every field the
// class asks for is found by name (or a former name) among the stored fields of its parent, its
// bytes located by walking the stored layout, and a value stored under another type converted
// when a converter is registered. Fields the file lacks keep their values; stored fields the class
// no longer has are stepped over. Counts read from the data are checked against the object's
// stored range.
class TypeTreeReadTransfer : public TransferBase<TypeTreeReadTransfer>
{
public:
    enum
    {
        kNotFound = 0,
        kMatchesType = 1,
        kFastPathMatchesType = 2,
        kNeedConversion = -1,
    };

    explicit TypeTreeReadTransfer(UInt32 flags = 0, MemoryLabel label = kMemSerialization);

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    bool NeedsByteSwap() const { return (m_Flags & kTransferSwapBytes) != 0; }

    // The object's stored bytes are [position, position + byteSize) of the reader's stream.
    void SetupRead(CacheReaderBase& reader, const TypeTreeIterator& storedRoot, size_t position,
                   size_t byteSize);
    size_t EndReading() { return m_Cursor.End(); }
    CacheReadCursor& GetCursor() { return m_Cursor; }
    MemoryLabel GetMemoryLabel() const { return m_MemoryLabel; }
    // Former field names for this transfer only, looked up before the global registry.
    void SetRenameTable(const FieldRenameTable* table) { m_RenameTable = table; }

    int BeginTransfer(const char* name, const char* typeName, TypeConverter* converter,
                      bool ignoreTypeDifference);
    // Inline, as every field read passes it; noting where a cut object ends is out of line.
    void EndTransfer()
    {
        if (__builtin_expect(m_Cursor.IsOutOfRange(), 0)) NoteCutField();
        m_FieldStack.pop_back();
        m_Current = m_FieldStack.empty() ? nullptr : &m_FieldStack.back();
        m_DidReadField = true;
    }
    // kNotFound, or kMatchesType with the stored element count (0 after a count that cannot fit).
    int BeginArrayTransfer(const char* name, const char* typeName, SInt32& count);
    void EndArrayTransfer();

    void SetVersion(int version);
    bool IsCurrentVersion() const;
    bool IsStoredVersion(int version) const;
    bool IsStoredVersionAtMost(int version) const;
    // A script component looks its fields' renames up under its script class.
    void SetRequestedTypeName(const char* typeName);
    // Whether the field transferred last was stored (false for one the stored layout lacks).
    bool DidReadLastField() const { return m_DidReadField; }

    // For converters: the stored field being read and a read of its value at its stored width.
    TypeTreeIterator GetStoredField() const { return m_Current->node; }
    size_t GetStoredPosition() const { return m_Current->position; }
    // A value whose bytes lie past the stored end is refused (logged once) and keeps what it
    // holds, as a field the file lacks does.
    template <class T> void ReadStoredValue(T& value)
    {
        if (!ReadStoredBytes(&value, sizeof(T))) return;
        if (NeedsByteSwap()) SwapEndianBytes(value);
    }

    template <class T> void TransferRoot(T& data, const char* className)
    {
        if (BeginTransfer("Base", className, nullptr, true) == kNotFound) return;
        data.Transfer(*this);
        EndTransfer();
        if (m_Cursor.IsOutOfRange()) ReportCut(className);
        // The cursor ends where the stored object ends, so the caller's size check sees whether
        // the stored layout and the stored size agree.
        const size_t end = StepOver(m_StoredRoot, m_Start);
        if (end <= m_End) m_Cursor.SetPosition(end);
    }

    template <class T> void TransferBasicData(T& data, const char* name, UInt32)
    {
        TypeConverter converter = nullptr;
        const int found = BeginTransfer(name, BasicSerializeType<T>::GetTypeString(), &converter, false);
        if (found == kNotFound) return;
        if (found == kNeedConversion)
        {
            if (converter != nullptr) converter(&data, *this);
        }
        else
        {
            ReadBasicValue(data);
        }
        EndTransfer();
    }

    template <class T> void TransferStructure(T& data, const char* name, UInt32)
    {
        TypeConverter converter = nullptr;
        const int found = BeginTransfer(name, T::GetTypeString(), &converter, false);
        if (found == kNotFound) return;
        if (found == kNeedConversion)
        {
            if (converter != nullptr) converter(&data, *this);
        }
        else
        {
            data.Transfer(*this);
        }
        EndTransfer();
    }

    template <class Container> void TransferArray(Container& container, const char* name, UInt32 = 0)
    {
        if (BeginTransfer(name, ArraySerializeTypeName<Container>(), nullptr, true) == kNotFound) return;
        TransferArrayElements(container);
        EndTransfer();
    }

    template <class String> void TransferString(String& text, const char* name, UInt32 = 0)
    {
        if (BeginTransfer(name, "string", nullptr, true) == kNotFound) return;
        SInt32 count = SInt32(text.size());
        if (BeginArrayTransfer("Array", "Array", count) == kMatchesType)
        {
            text.resize(size_t(count));
            if (count > 0) m_Cursor.ReadAt(text.data(), m_ArrayStack.back().firstElement, size_t(count));
            EndArrayTransfer();
        }
        EndTransfer();
    }

    template <class Reference> void TransferPPtr(Reference& reference, const char* name, UInt32 = 0)
    {
        if (BeginTransfer(name, Reference::GetTypeString(), nullptr, true) == kNotFound) return;
        FileReference stored;
        TransferBasicData(stored.fileID, "m_FileID", 0);
        TransferBasicData(stored.pathID, "m_PathID", 0);
        if (NeedsInstanceIDRemapping())
            reference.SetInstanceID(FileReferenceToInstanceID(stored, m_Flags));
        else
            reference.SetInstanceID(stored.fileID);
        EndTransfer();
    }

    // Leaves the cursor after the stored count; 0 when the blob is not stored.
    void TransferTypelessData(UInt32& byteCount, const char* name, UInt32 = 0);
    void TransferTypelessDataBytes(UInt32 byteCount, void* buffer);

    void TransferStreamingInfo(StreamingInfo& info, const char* name)
    {
        if (BeginTransfer(name, "StreamingInfo", nullptr, true) == kNotFound) return;
        TransferBasicData(info.offset, "offset", 0);
        TransferBasicData(info.size, "size", 0);
        TransferString(info.path, "path");
        EndTransfer();
    }

    // Stored positions come from the tree, so alignment needs no action here.
    void Align() {}

private:
    struct FieldEntry
    {
        TypeTreeIterator node;
        const char* requestedType;
        size_t position;
        SInt16 version;
        size_t searchPosition;
        TypeTreeIterator searchNode;
    };
    static constexpr size_t kStrideUnknown = ~size_t(0);
    static constexpr size_t kNoStride = ~size_t(0) - 1;
    struct ArrayEntry
    {
        SInt32 nextIndex = 0;
        size_t cachedPosition = 0;
        SInt32 cachedIndex = INT_MAX;
        size_t firstElement = 0;
        // For elements that are variable only through alignment: the step from one to the next
        // when every element takes the same bytes, kNoStride when they must be walked, and
        // kStrideUnknown until the first element is placed; for the element node strideNode.
        size_t elementStride = kStrideUnknown;
        size_t strideNode = 0;
        // The field-stack entry of the array this entry belongs to.
        size_t field = 0;
    };

    template <class T> void ReadBasicValue(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            UInt8 stored;
            if (ReadStoredBytes(&stored, 1)) data = stored != 0;
        }
        else
        {
            ReadStoredValue(data);
        }
    }

    template <class Container> void TransferArrayElements(Container& container)
    {
        typedef typename ArraySerializeType<Container>::Element Element;
        SInt32 count = SInt32(container.size());
        if (BeginArrayTransfer("Array", "Array", count) != kMatchesType) return;
        ResizeSerializedArray(container, size_t(count));
        if (count > 0)
        {
            const int found = BeginTransfer("data", SerializeTypeName<Element>(), nullptr, false);
            m_ArrayStack.back().nextIndex = 0;
            if constexpr (kIsBlockSerializeType<Element>)
            {
                if (found == kFastPathMatchesType &&
                    m_Current->node.GetNode().m_ByteSize == SInt32(sizeof(Element)))
                {
                    // Plain values of the same type and size lie back to back: one read.
                    m_Cursor.ReadAt(container.data(), m_ArrayStack.back().firstElement,
                                    size_t(count) * sizeof(Element));
                    if (NeedsByteSwap())
                        for (Element& element : container)
                            SwapEndianBytes(element);
                    EndTransfer();
                    EndArrayTransfer();
                    return;
                }
            }
            if (found != kNotFound) EndTransfer();
            for (Element& element : container)
                Transfer(element, "data");
        }
        EndArrayTransfer();
    }

    // The bytes of the current field when they lie inside the stored range; false (nothing
    // written) otherwise. Inline, as every value read passes it; the refusal is out of line.
    bool ReadStoredBytes(void* destination, size_t size)
    {
        const size_t position = m_Current->position;
        if (__builtin_expect(position < m_Start || position > m_End || size > m_End - position, 0))
            return RefuseStoredBytes(position, size);
        m_Cursor.ReadAt(destination, position, size);
        return true;
    }
    // Logs a read past the stored range (once, through the cursor); always false.
    bool RefuseStoredBytes(size_t position, size_t size);
    // One error naming the object and the field where its stored data ends.
    void ReportCut(const char* className);
    // Keeps the path of the innermost field open at the first refusal, for ReportCut.
    void NoteCutField();

    TypeTreeIterator FindStoredChild(FieldEntry& parent, const char* name, size_t& position);
    size_t ElementPosition(const TypeTreeIterator& element);
    // The position after the stored field that starts at position.
    size_t StepOver(const TypeTreeIterator& node, size_t position);
    // The bytes each of a run of elements takes when the first starts at position, or kNoStride
    // when they may differ.
    size_t UniformElementStride(const TypeTreeIterator& element, size_t position);
    UInt32 ReadStoredCount(size_t position);
    void PushField(TypeTreeIterator node, const char* requestedType, size_t position);

    MemoryLabel m_MemoryLabel;
    CacheReadCursor m_Cursor;
    size_t m_Start = 0;
    size_t m_End = 0;
    TypeTreeIterator m_StoredRoot;
    FieldEntry* m_Current = nullptr;
    dynamic_array<FieldEntry> m_FieldStack{kMemTempAlloc};
    dynamic_array<ArrayEntry> m_ArrayStack{kMemTempAlloc};
    bool m_DidReadField = false;
    // The field being read when the first read past the stored end was refused.
    std::string m_CutField;
    const FieldRenameTable* m_RenameTable = nullptr;
};
