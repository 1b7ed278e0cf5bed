#pragma once
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/TransferBase.h"

// Visits every reference of an object and hands it to a GenerateIDFunctor with the meta flags in
// force (a field's flags are ORed onto its enclosing fields' flags). With write-back on, the
// identifier the functor answers replaces the stored one. Values, strings and blobs are skipped.
class PPtrRemapTransfer : public TransferBase<PPtrRemapTransfer>
{
public:
    PPtrRemapTransfer(UInt32 flags, GenerateIDFunctor& functor, bool writeBack)
        : TransferBase(flags), m_Functor(&functor), m_WriteBack(writeBack)
    {
        m_MetaFlagStack.reserve(4);
        m_MetaFlagStack.push_back(0);
    }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return true; }

    bool GetWriteBack() const { return m_WriteBack; }
    void SetWriteBack(bool writeBack) { m_WriteBack = writeBack; }

    template <class T> void TransferBasicData(T&, const char*, UInt32) {}

    template <class T> void TransferStructure(T& data, const char*, UInt32 metaFlags)
    {
        PushMetaFlags(metaFlags);
        TransferNested(data);
        PopMetaFlags(metaFlags);
    }

    template <class T> void TransferRoot(T& data, const char*) { data.Transfer(*this); }

    template <class Container>
    void TransferArray(Container& container, const char* = nullptr, UInt32 metaFlags = 0)
    {
        typedef typename ArraySerializeType<Container>::Element Element;
        if constexpr (kIsPPtrSerializeType<Element>)
        {
            PushMetaFlags(metaFlags);
            for (Element& element : container)
                Remap(element);
            PopMetaFlags(metaFlags);
        }
        else if constexpr (!kIsBasicSerializeType<Element> && !kIsStringSerializeType<Element>)
        {
            PushMetaFlags(metaFlags);
            for (Element& element : container)
                Transfer(element, "data");
            PopMetaFlags(metaFlags);
        }
    }

    template <class String> void TransferString(String&, const char* = nullptr, UInt32 = 0) {}

    template <class Reference>
    void TransferPPtr(Reference& reference, const char* = nullptr, UInt32 metaFlags = 0)
    {
        PushMetaFlags(metaFlags);
        Remap(reference);
        PopMetaFlags(metaFlags);
    }

    void TransferTypelessData(UInt32&, const char* = nullptr, UInt32 = 0) {}
    void TransferTypelessDataBytes(UInt32, const void*) {}
    void TransferStreamingInfo(StreamingInfo&, const char* = nullptr) {}
    void Align() {}

    UInt32 GetCurrentMetaFlags() const { return m_CurrentMetaFlags; }

private:
    template <class Reference> void Remap(Reference& reference)
    {
        const SInt32 newID = m_Functor->GenerateInstanceID(reference.GetInstanceID(), m_CurrentMetaFlags);
        if (m_WriteBack) reference.SetInstanceID(newID);
    }

    void PushMetaFlags(UInt32 metaFlags)
    {
        if (metaFlags == 0) return;
        m_CurrentMetaFlags |= metaFlags;
        m_MetaFlagStack.push_back(m_CurrentMetaFlags);
    }
    void PopMetaFlags(UInt32 metaFlags)
    {
        if (metaFlags == 0) return;
        m_MetaFlagStack.pop_back();
        m_CurrentMetaFlags = m_MetaFlagStack.back();
    }

    GenerateIDFunctor* m_Functor;
    dynamic_array<UInt32> m_MetaFlagStack = dynamic_array<UInt32>(kMemTempAlloc);
    UInt32 m_CurrentMetaFlags = 0;
    bool m_WriteBack;
};
