#pragma once
#include "Runtime/Serialize/Transfer.h"

// Implements the operations DECLARE_OBJECT_SERIALIZE declares: each kind runs the class's
// Transfer template from its root (the type-tree kinds put it under a node "Base" named after the
// object's registered class).
#define IMPLEMENT_OBJECT_SERIALIZE(Class)                                                    \
    void Class::TransferBinaryWrite(BinaryWriteTransfer& transfer)                           \
    {                                                                                        \
        transfer.TransferRoot(*this, Object::GetClassNameForID(GetClassID()));                                            \
    }                                                                                        \
    void Class::TransferBinaryRead(BinaryReadTransfer& transfer)                             \
    {                                                                                        \
        transfer.TransferRoot(*this, Object::GetClassNameForID(GetClassID()));                                            \
    }                                                                                        \
    void Class::TransferPPtrRemap(PPtrRemapTransfer& transfer)                               \
    {                                                                                        \
        transfer.TransferRoot(*this, Object::GetClassNameForID(GetClassID()));                                            \
    }                                                                                        \
    void Class::TransferSwappedBinaryRead(SwappedBinaryReadTransfer& transfer)               \
    {                                                                                        \
        transfer.TransferRoot(*this, Object::GetClassNameForID(GetClassID()));                                            \
    }                                                                                        \
    void Class::TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer)                       \
    {                                                                                        \
        transfer.TransferRoot(*this, Object::GetClassNameForID(GetClassID()));                                            \
    }                                                                                        \
    void Class::TransferTypeTreeRead(TypeTreeReadTransfer& transfer)                         \
    {                                                                                        \
        transfer.TransferRoot(*this, Object::GetClassNameForID(GetClassID()));                                            \
    }
