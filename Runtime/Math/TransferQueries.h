#pragma once

// Vectors, quaternions and float colours mark their nodes with this meta flag.
inline constexpr unsigned kVectorValueMetaFlag = 0x200000;

// Optional questions a value type asks of the transfer driving it. A transfer kind that does not
// offer a query gets the answer of a plain native-order write or read of the current version.
template <class TransferFunction>
void TransferSetVersion(TransferFunction& transfer, int version)
{
    if constexpr (requires { transfer.SetVersion(version); })
        transfer.SetVersion(version);
}

template <class TransferFunction>
bool TransferIsStoredVersion(TransferFunction& transfer, int version)
{
    if constexpr (requires { transfer.IsStoredVersion(version); })
        return transfer.IsStoredVersion(version);
    else
        return false;
}

// True when the data being read has the other byte order.
template <class TransferFunction>
bool TransferNeedsByteSwap(TransferFunction& transfer)
{
    if constexpr (requires { transfer.NeedsByteSwap(); })
        return transfer.NeedsByteSwap();
    else
        return false;
}

// Meta flags a value sets on its own node (and so on its children).
template <class TransferFunction>
void TransferAddMetaFlag(TransferFunction& transfer, unsigned flags)
{
    if constexpr (requires { transfer.AddMetaFlag(flags); })
        transfer.AddMetaFlag(flags);
}

template <class TransferFunction>
void TransferAlign(TransferFunction& transfer)
{
    if constexpr (requires { transfer.Align(); })
        transfer.Align();
}
