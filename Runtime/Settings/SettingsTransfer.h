#pragma once
#include <type_traits>

#include "Runtime/Serialize/Transfer.h"

// The six transfer entries of a settings manager, each running the class's Transfer template.
#define DECLARE_SETTINGS_TRANSFERS                                       \
    void TransferBinaryWrite(BinaryWriteTransfer& transfer) override;   \
    void TransferBinaryRead(BinaryReadTransfer& transfer) override;     \
    void TransferPPtrRemap(PPtrRemapTransfer& transfer) override;       \
    void TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer) override; \
    void TransferSwappedBinaryRead(SwappedBinaryReadTransfer& transfer) override; \
    void TransferTypeTreeRead(TypeTreeReadTransfer& transfer) override;

#define IMPLEMENT_SETTINGS_TRANSFERS(Class)                                                      \
    void Class::TransferBinaryWrite(BinaryWriteTransfer& transfer) { Transfer(transfer); }       \
    void Class::TransferBinaryRead(BinaryReadTransfer& transfer) { Transfer(transfer); }         \
    void Class::TransferPPtrRemap(PPtrRemapTransfer& transfer) { Transfer(transfer); }           \
    void Class::TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer) { Transfer(transfer); }   \
    void Class::TransferSwappedBinaryRead(SwappedBinaryReadTransfer& transfer) { Transfer(transfer); } \
    void Class::TransferTypeTreeRead(TypeTreeReadTransfer& transfer) { Transfer(transfer); }

// Conversions of older stored layouts run only when reading under a stored type tree: the other
// kinds always see the current layout (the tree builder keeps no stored version to ask).
template <class TransferFunction>
inline constexpr bool kReadsStoredLayout = std::is_same_v<TransferFunction, TypeTreeReadTransfer>;

// Whether the stored data under the field being read has a field of that name (or a former name).
inline bool HasStoredField(TypeTreeReadTransfer& transfer, const char* name)
{
    if (transfer.BeginTransfer(name, "", nullptr, true) == TypeTreeReadTransfer::kNotFound) return false;
    transfer.EndTransfer();
    return true;
}
