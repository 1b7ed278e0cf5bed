#pragma once

// Transfers a member that keeps a referenced object as a direct pointer (a component's game
// object, a game object's components) as a persistent reference of the pointee's type.
template <class TransferFunction, class T>
void TransferObjectPointer(TransferFunction& transfer, T*& pointer, const char* name, int metaFlags)
{
    transfer.TransferPPtr(pointer, name, metaFlags);
}
