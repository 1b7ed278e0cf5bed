#pragma once
#include <cstring>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Serialize/CacheReadCursor.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferBase.h"

// Reads what BinaryWriteTransfer wrote. With kSwap every multi-byte value is byte-reversed (data
// of the other byte order). Every count read from the data is checked against the bytes the
// cursor's range still holds: a count that cannot fit is a range violation (logged once by the
// cursor), the container is left empty and the remaining reads yield zeros.
template <class Derived, bool kSwap> class BinaryReadTransferBase : public TransferBase<Derived>
{
    typedef TransferBase<Derived> Base;

public:
    explicit BinaryReadTransferBase(UInt32 flags = 0, MemoryLabel label = kMemSerialization)
        : Base(flags), m_MemoryLabel(label)
    {
    }

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool NeedsByteSwap() { return kSwap; }

    void SetupRead(CacheReaderBase& reader, size_t position, size_t length)
    {
        m_Cursor.Init(reader, position, length);
    }
    // The absolute position reached; the caller compares it with the stored end.
    size_t EndReading() { return m_Cursor.End(); }
    CacheReadCursor& GetCursor() { return m_Cursor; }
    MemoryLabel GetMemoryLabel() const { return m_MemoryLabel; }

    template <class T> void TransferBasicData(T& data, const char*, UInt32)
    {
        m_Cursor.ReadValue(data);
        if constexpr (kSwap) SwapEndianBytes(data);
    }
    void TransferBasicData(bool& data, const char*, UInt32)
    {
        UInt8 stored;
        m_Cursor.ReadValue(stored);
        data = stored != 0;
    }

    template <class T> void TransferStructure(T& data, const char*, UInt32) { this->TransferNested(data); }

    template <class T> void TransferRoot(T& data, const char*)
    {
        data.Transfer(static_cast<Derived&>(*this));
    }

    template <class Container> void TransferArray(Container& container, const char* = nullptr, UInt32 = 0)
    {
        typedef typename ArraySerializeType<Container>::Element Element;
        const UInt32 count = ReadCount(MinimumSerializedSize<Element>());
        ResizeSerializedArray(container, count);
        if constexpr (kIsBlockSerializeType<Element>)
        {
            if (count > 0) m_Cursor.Read(container.data(), count * sizeof(Element));
            if constexpr (kSwap && sizeof(Element) > 1)
                for (Element& element : container)
                    SwapEndianBytes(element);
        }
        else
        {
            for (Element& element : container)
                this->Transfer(element, "data");
        }
    }

    template <class String> void TransferString(String& text, const char* = nullptr, UInt32 = 0)
    {
        const UInt32 count = ReadCount(1);
        text.resize(count);
        if (count > 0) m_Cursor.Read(text.data(), count);
        m_Cursor.Align();
    }

    template <class Reference> void TransferPPtr(Reference& reference, const char* = nullptr, UInt32 = 0)
    {
        FileReference stored;
        TransferBasicData(stored.fileID, nullptr, 0);
        TransferBasicData(stored.pathID, nullptr, 0);
        if (this->NeedsInstanceIDRemapping())
            reference.SetInstanceID(FileReferenceToInstanceID(stored, this->m_Flags));
        else
            reference.SetInstanceID(stored.fileID);
    }

    // The byte count comes back checked against what remains; the caller sizes its buffer by it.
    void TransferTypelessData(UInt32& byteCount, const char* = nullptr, UInt32 = 0)
    {
        byteCount = ReadCount(1);
    }
    // Reads into the buffer, or skips the bytes when it is null; a count of 0 reads and aligns nothing.
    void TransferTypelessDataBytes(UInt32 byteCount, void* buffer)
    {
        if (byteCount == 0) return;
        if (buffer != nullptr)
            m_Cursor.Read(buffer, byteCount);
        else
            m_Cursor.Skip(byteCount);
        m_Cursor.Align();
    }

    void TransferStreamingInfo(StreamingInfo& info, const char* = nullptr)
    {
        TransferBasicData(info.offset, nullptr, 0);
        TransferBasicData(info.size, nullptr, 0);
        TransferString(info.path);
        m_Cursor.Align();
    }

    void Align() { m_Cursor.Align(); }

private:
    // A count of elements that take at least elementSize bytes each.
    UInt32 ReadCount(size_t elementSize)
    {
        UInt32 count;
        TransferBasicData(count, nullptr, 0);
        if (count == 0) return 0;
        const size_t remaining = m_Cursor.GetRemaining();
        if (size_t(count) > remaining / elementSize)
        {
            m_Cursor.CheckRange(m_Cursor.GetPosition(), size_t(count) * elementSize);
            return 0;
        }
        return count;
    }

    MemoryLabel m_MemoryLabel;
    CacheReadCursor m_Cursor;
};

class BinaryReadTransfer : public BinaryReadTransferBase<BinaryReadTransfer, false>
{
public:
    using BinaryReadTransferBase::BinaryReadTransferBase;
};

class SwappedBinaryReadTransfer : public BinaryReadTransferBase<SwappedBinaryReadTransfer, true>
{
public:
    using BinaryReadTransferBase::BinaryReadTransferBase;
};
