#include "Runtime/Serialize/PersistentReference.h"

#include "Runtime/Objects/PersistentManagerInterface.h"

FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32 transferFlags)
{
    PersistentManagerInterface* manager = GetPersistentManagerInterface();
    if (manager == nullptr || instanceID == 0) return FileReference();
    return manager->InstanceIDToFileReference(instanceID, transferFlags);
}

SInt32 FileReferenceToInstanceID(const FileReference& reference, UInt32 transferFlags)
{
    PersistentManagerInterface* manager = GetPersistentManagerInterface();
    if (manager == nullptr || (reference.fileID == 0 && reference.pathID == 0)) return 0;
    return manager->FileReferenceToInstanceID(reference, transferFlags);
}
