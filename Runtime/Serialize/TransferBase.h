#pragma once
#include <type_traits>

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFlags.h"

// What every transfer kind shares: the transfer flags, the user data, the class version queries
// and the dispatch of Transfer (value, name, meta flags) by the field's C++ type. Each kind
// (Derived) supplies TransferBasicData, TransferStructure, TransferArray, TransferString,
// TransferPPtr, TransferTypelessData, TransferTypelessDataBytes, TransferStreamingInfo and Align.
template <class Derived> class TransferBase
{
public:
    explicit TransferBase(UInt32 flags = 0) : m_Flags(flags) {}

    UInt32 GetFlags() const { return m_Flags; }
    void SetFlags(UInt32 flags) { m_Flags = flags; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kTransferFileReferences) != 0; }
    // True while reading data of the other byte order; value types that store words of packed
    // bytes undo the swap with it. The reading kinds answer for themselves.
    bool NeedsByteSwap() const { return false; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }

    // One field: a basic value (or an enum, stored as its integer type), a string, an array, a
    // reference, a StreamingInfo or a structure whose own Transfer routine runs inside.
    template <class T> void Transfer(T& data, const char* name, UInt32 metaFlags = 0)
    {
        Derived& self = static_cast<Derived&>(*this);
        if constexpr (kIsBasicSerializeType<T>)
            self.TransferBasicData(data, name, metaFlags);
        else if constexpr (kIsStringSerializeType<T>)
            self.TransferString(data, name, metaFlags);
        else if constexpr (kIsArraySerializeType<T>)
            self.TransferArray(data, name, metaFlags);
        else if constexpr (kIsPPtrSerializeType<T>)
            self.TransferPPtr(data, name, metaFlags);
        else if constexpr (std::is_same_v<T, StreamingInfo>)
            self.TransferStreamingInfo(data, name);
        else if constexpr (std::is_enum_v<T>)
            Transfer(reinterpret_cast<std::underlying_type_t<T>&>(data), name,
                     metaFlags); // stored as its integer
        else
            self.TransferStructure(data, name, metaFlags);
    }

    // Kinds that carry stored versions (type-tree reading) override these. Elsewhere the stored
    // data has the class's current layout.
    void SetVersion(int version) { m_Version = SInt16(version); }
    bool IsCurrentVersion() const { return true; }
    bool IsStoredVersion(int version) const { return version == m_Version; }
    bool IsStoredVersionAtMost(int version) const { return m_Version <= version; }

protected:
    // A nested structure starts at version 1 and the outer class's version returns after it.
    template <class T> void TransferNested(T& data)
    {
        const SInt16 outerVersion = m_Version;
        m_Version = 1;
        data.Transfer(static_cast<Derived&>(*this));
        m_Version = outerVersion;
    }

    UInt32 m_Flags;
    void* m_UserData = nullptr;
    SInt16 m_Version = 1;
};
