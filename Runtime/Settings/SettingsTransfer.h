#pragma once
#include <type_traits>

#include "Runtime/Serialize/Transfer.h"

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
