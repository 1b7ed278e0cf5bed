#include "Runtime/Serialize/PersistentReference.h"

#include <atomic>

static std::atomic<PersistentReferenceResolver*> s_Resolver{nullptr};

void SetPersistentReferenceResolver(PersistentReferenceResolver* resolver)
{
    s_Resolver.store(resolver, std::memory_order_release);
}

PersistentReferenceResolver* GetPersistentReferenceResolver()
{
    return s_Resolver.load(std::memory_order_acquire);
}

FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32 transferFlags)
{
    PersistentReferenceResolver* resolver = GetPersistentReferenceResolver();
    if (resolver == nullptr || instanceID == 0) return FileReference();
    return resolver->InstanceIDToFileReference(instanceID, transferFlags);
}

SInt32 FileReferenceToInstanceID(const FileReference& reference, UInt32 transferFlags)
{
    PersistentReferenceResolver* resolver = GetPersistentReferenceResolver();
    if (resolver == nullptr || (reference.fileID == 0 && reference.pathID == 0)) return 0;
    return resolver->FileReferenceToInstanceID(reference, transferFlags);
}
