#pragma once
#include <string>

#include "Runtime/Serialize/PersistentReference.h"

class Object;
struct LoadProgress;

// What the object model asks of the persistent manager, which implements this and installs itself
// with SetPersistentManagerInterface. It is also the resolver the transfers convert references
// through. Without one installed, nothing is persistent and no identifier can be loaded.
class PersistentManagerInterface : public PersistentReferenceResolver
{
public:
    // Forgets the identifier's file entry and clears the object's persistent bit; mode 1 first
    // records the object as destroyed in its file.
    virtual void MakeObjectUnpersistent(int instanceID, int mode) = 0;
    // Main thread: reads and integrates the object (and whatever its read produced).
    virtual Object* LoadObject(int instanceID) = 0;
    // Thread-safe: an object produced by the loader and not yet integrated.
    virtual Object* GetThreadedObject(int instanceID) = 0;
    // For direct pointers read on the loading thread: registered, queued, or produced unread.
    virtual Object* GetObjectForLoadingThread(int instanceID) = 0;
    virtual bool IsObjectAvailable(int instanceID) = 0;
    // The identifier of an object of a file, assigned on first request.
    virtual int GetInstanceIDInFile(const std::string& path, SInt64 localIdentifier) = 0;
    // Reads the listed objects into the activation queue (not yet integrated).
    virtual void LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress& progress) = 0;
    // Reads every object of the file and integrates everything waiting; 0 on success.
    virtual int LoadFileCompletely(const std::string& path) = 0;
    // Moves the file-backed counter to at least 10000, then reserves the low run-time identifiers.
    virtual void ApplyInstanceIDFloors() = 0;
};

void SetPersistentManagerInterface(PersistentManagerInterface* manager);
PersistentManagerInterface* GetPersistentManagerInterface();
