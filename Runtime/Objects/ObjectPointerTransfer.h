#pragma once
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/TransferFlags.h"

// Transfers a member that keeps a referenced object as a direct pointer (a component's game
// object, a game object's components) as a persistent reference of the pointee's type. When the
// transfer stored another identifier (reading, remapping) the pointer is resolved again; an
// object of the wrong class from damaged data resolves to null, which the repair after loading
// reports.
template <class TransferFunction, class T>
void TransferObjectPointer(TransferFunction& transfer, T*& pointer, const char* name, UInt32 metaFlags)
{
    const int before = pointer ? pointer->GetInstanceID() : 0;
    PPtr<T> reference(before);
    transfer.Transfer(reference, name, metaFlags);
    if (reference.GetInstanceID() == before)
        return;
    const bool threaded = (transfer.GetFlags() & kTransferLoadingThread) != 0;
    pointer = ObjectAs<T>(InstanceIDToObjectWhileLoading(reference.GetInstanceID(), threaded));
}

// A reference exactly as a file stores it, for lists whose entries are resolved only once their
// object is read whole: an entry that names nothing can then be reported by where it points.
template <class T>
struct StoredFileReference
{
    FileReference where;

    static const char* GetTypeString() { return PPtr<T>::GetTypeString(); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(where.fileID, "m_FileID", 1);
        transfer.Transfer(where.pathID, "m_PathID", 1);
    }
    int ToInstanceID(UInt32 transferFlags) const { return FileReferenceToInstanceID(where, transferFlags); }
};
