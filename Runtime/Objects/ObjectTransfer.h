#pragma once
#include "Runtime/Serialize/Transfer.h"

// Implements the operations DECLARE_OBJECT_SERIALIZE declares: each kind runs the class's
// Transfer template from its root (the type-tree kinds put it under a node "Base" named after the
// object's registered class; the binary kinds store no name, so they look none up: a load reads
// every object through them).
#define IMPLEMENT_OBJECT_SERIALIZE(Class)                                                                    \
    void Class::TransferBinaryWrite(BinaryWriteTransfer& transfer)                                           \
    {                                                                                                        \
        transfer.TransferRoot(*this, nullptr);                                                               \
    }                                                                                                        \
    void Class::TransferBinaryRead(BinaryReadTransfer& transfer)                                             \
    {                                                                                                        \
        transfer.TransferRoot(*this, nullptr);                                                               \
    }                                                                                                        \
    void Class::TransferPPtrRemap(PPtrRemapTransfer& transfer)                                               \
    {                                                                                                        \
        transfer.TransferRoot(*this, nullptr);                                                               \
    }                                                                                                        \
    void Class::TransferSwappedBinaryRead(SwappedBinaryReadTransfer& transfer)                               \
    {                                                                                                        \
        transfer.TransferRoot(*this, nullptr);                                                               \
    }                                                                                                        \
    void Class::TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer)                                       \
    {                                                                                                        \
        transfer.TransferRoot(*this, Object::GetClassNameForID(GetClassID()));                               \
    }                                                                                                        \
    void Class::TransferTypeTreeRead(TypeTreeReadTransfer& transfer)                                         \
    {                                                                                                        \
        transfer.TransferRoot(*this, Object::GetClassNameForID(GetClassID()));                               \
    }
