#pragma once
#include <string>

#include "Runtime/Serialize/PersistentReference.h"

class Object;
struct LoadProgress;

// What the object model and the transfers ask of loading: the persistent manager implements it and
// installs itself. Every answer's default is that of a program where nothing is persistent, so a
// file writer that only maps references (tools, test fixtures) overrides those two and installs
// itself for the length of its write. Without one installed, references are stored as (0, 0) and
// read as 0, and no identifier can be loaded.
class PersistentManagerInterface
{
public:
    virtual ~PersistentManagerInterface() = default;

    // References as stored under kTransferFileReferences. An instance identifier without a home in
    // a serialized file answers (0, 0).
    virtual FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32 transferFlags);
    virtual SInt32 FileReferenceToInstanceID(const FileReference& reference, UInt32 transferFlags);

    // Forgets the identifier's file entry and clears the object's persistent bit; mode 1 first
    // records the object as destroyed in its file.
    virtual void MakeObjectUnpersistent(int instanceID, int mode);
    // Main thread: reads and integrates the object (and whatever its read produced).
    virtual Object* LoadObject(int instanceID);
    // Thread-safe: an object produced by the loader and not yet integrated.
    virtual Object* GetThreadedObject(int instanceID);
    // For direct pointers read on the loading thread: registered, queued, or produced unread.
    virtual Object* GetObjectForLoadingThread(int instanceID);
    virtual bool IsObjectAvailable(int instanceID);
    // Main thread: reads a stored object again into itself and awakes it; false for an object that
    // is not stored.
    virtual bool ReloadFromDisk(Object& object);
    // The identifier of an object of a file, assigned on first request; 0 when nothing is persistent.
    virtual int GetInstanceIDInFile(const std::string& path, SInt64 localIdentifier);
    // The class the file stores at the identifier, without reading the object; -1 when it stores
    // none there (or nothing is persistent).
    virtual int GetClassIDInFile(const std::string& path, SInt64 localIdentifier);
    // Reads the listed objects into the activation queue (not yet integrated).
    virtual void LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress& progress);
    // Reads every object of the file and integrates everything waiting; 0 on success.
    virtual int LoadFileCompletely(const std::string& path);
    // Moves the file-backed counter to at least 10000, then reserves the low run-time identifiers.
    virtual void ApplyInstanceIDFloors();
};

// Thread-safe to read; installed by the persistent manager (Runtime/Loading) on creation.
void SetPersistentManagerInterface(PersistentManagerInterface* manager);
PersistentManagerInterface* GetPersistentManagerInterface();
