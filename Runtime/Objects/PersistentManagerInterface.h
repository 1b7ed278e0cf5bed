#pragma once
#include <cstdint>

class Object;

// A reference to an object inside a serialized file: the file's index and the object's path
// identifier in it.
struct SerializedObjectReference
{
    int32_t fileIndex = 0;
    int64_t pathID = 0;
};

// What the object model asks of the persistent manager. The persistent manager implements this
// and installs itself with SetPersistentManagerInterface; without one installed, nothing is
// persistent and no identifier can be loaded.
class PersistentManagerInterface
{
public:
    virtual ~PersistentManagerInterface() = default;

    // Forgets the identifier's file entry and clears the object's persistent bit; mode 1 first
    // records the object as destroyed in its file.
    virtual void MakeObjectUnpersistent(int instanceID, int mode) = 0;
    virtual Object* LoadObject(int instanceID) = 0;
    // Thread-safe: an object produced by the loading thread and not yet handed over.
    virtual Object* FindObjectBeingLoaded(int instanceID) = 0;
    virtual Object* ReadObjectWhileLoading(int instanceID) = 0;
    virtual bool IsLoadableInstanceID(int instanceID) = 0;
    virtual void InstanceIDToSerializedReference(int instanceID, SerializedObjectReference& out) = 0;
    virtual int SerializedReferenceToInstanceID(const SerializedObjectReference& reference) = 0;
    virtual int InstanceIDOfFileObject(const char* path, int64_t localIdentifier) = 0;
    virtual void LoadObjectList(const int* instanceIDs, int count) = 0;
    // 0 on success.
    virtual int LoadAllObjectsOfFile(const char* path) = 0;
    // Moves the file-backed counter to at least 10000, then reserves the low run-time identifiers.
    virtual void RaiseHighestInstanceID() = 0;
};

void SetPersistentManagerInterface(PersistentManagerInterface* manager);
PersistentManagerInterface* GetPersistentManagerInterface();
