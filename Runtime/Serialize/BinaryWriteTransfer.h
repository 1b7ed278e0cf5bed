#pragma once
#include "Runtime/Serialize/CacheWriteCursor.h"
#include "Runtime/Serialize/TransferBase.h"

// Writes fields back to back in little-endian order, with zero padding only where Align is called.
class BinaryWriteTransfer : public TransferBase<BinaryWriteTransfer>
{
public:
    explicit BinaryWriteTransfer(UInt32 flags = 0) : TransferBase(flags) {}

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }

    void SetupWrite(CacheWriterBase& writer) { m_Cursor.Init(writer); }
    bool CompleteWriting() { return m_Cursor.Complete(); }
    CacheWriteCursor& GetCursor() { return m_Cursor; }

    template <class T> void TransferBasicData(T& data, const char*, UInt32) { m_Cursor.WriteValue(data); }

    template <class T> void TransferStructure(T& data, const char*, UInt32) { TransferNested(data); }

    // The root of an object: its class routine without an enclosing field.
    template <class T> void TransferRoot(T& data, const char*) { data.Transfer(*this); }

    template <class Container> void TransferArray(Container& container, const char* = nullptr, UInt32 = 0)
    {
        typedef typename ArraySerializeType<Container>::Element Element;
        const UInt32 count = UInt32(container.size());
        m_Cursor.WriteValue(count);
        if constexpr (kIsBlockSerializeType<Element>)
        {
            if (count > 0) m_Cursor.Write(container.data(), count * sizeof(Element));
        }
        else
            for (Element& element : container)
                Transfer(element, "data");
    }

    template <class String> void TransferString(String& text, const char* = nullptr, UInt32 = 0)
    {
        const UInt32 count = UInt32(text.size());
        m_Cursor.WriteValue(count);
        m_Cursor.Write(text.data(), count);
        m_Cursor.Align();
    }

    template <class Reference> void TransferPPtr(Reference& reference, const char* = nullptr, UInt32 = 0)
    {
        if (NeedsInstanceIDRemapping())
        {
            const FileReference stored = InstanceIDToFileReference(reference.GetInstanceID(), m_Flags);
            m_Cursor.WriteValue(stored.fileID);
            m_Cursor.WriteValue(stored.pathID);
        }
        else
        {
            const SInt32 instanceID = reference.GetInstanceID();
            const SInt64 none = 0;
            m_Cursor.WriteValue(instanceID);
            m_Cursor.WriteValue(none);
        }
    }

    void TransferTypelessData(UInt32& byteCount, const char* = nullptr, UInt32 = 0)
    {
        m_Cursor.WriteValue(byteCount);
    }
    void TransferTypelessDataBytes(UInt32 byteCount, const void* buffer)
    {
        // Without a buffer the stored layout is kept with zero bytes.
        if (buffer != nullptr && byteCount > 0)
            m_Cursor.Write(buffer, byteCount);
        else
            for (UInt32 i = 0; i < byteCount; ++i)
                m_Cursor.Write8(0);
        m_Cursor.Align();
    }

    void TransferStreamingInfo(StreamingInfo& info, const char* = nullptr)
    {
        m_Cursor.WriteValue(info.offset);
        m_Cursor.WriteValue(info.size);
        TransferString(info.path);
        m_Cursor.Align();
    }

    void Align() { m_Cursor.Align(); }

    // Written as one byte, whatever the platform's bool size.
    void TransferBasicData(bool& data, const char*, UInt32) { m_Cursor.Write8(data ? 1 : 0); }

private:
    CacheWriteCursor m_Cursor;
};
