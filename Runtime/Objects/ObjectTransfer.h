#pragma once
#include "Runtime/Serialize/Transfer.h"

// Implements the operations DECLARE_OBJECT_SERIALIZE declares: each kind runs the class's
// Transfer template from its root.
#define IMPLEMENT_OBJECT_SERIALIZE(Class)                                                    \
    void Class::TransferBinaryWrite(BinaryWriteTransfer& transfer)                           \
    {                                                                                        \
        transfer.TransferRoot(*this, kClassName);                                            \
    }                                                                                        \
    void Class::TransferBinaryRead(BinaryReadTransfer& transfer)                             \
    {                                                                                        \
        transfer.TransferRoot(*this, kClassName);                                            \
    }                                                                                        \
    void Class::TransferPPtrRemap(PPtrRemapTransfer& transfer)                               \
    {                                                                                        \
        transfer.TransferRoot(*this, kClassName);                                            \
    }                                                                                        \
    void Class::TransferSwappedBinaryRead(SwappedBinaryReadTransfer& transfer)               \
    {                                                                                        \
        transfer.TransferRoot(*this, kClassName);                                            \
    }
