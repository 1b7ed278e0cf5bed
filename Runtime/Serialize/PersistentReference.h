#pragma once
#include "Runtime/Serialize/SerializationTypes.h"

// The in-memory form of a reference to an engine object: its instance identifier (0 = none). The
// object model's typed reference derives from it and names its serialized type:
//     template <class T> class PPtr : public PPtrBase { static const char* GetTypeString(); }
// where GetTypeString answers "PPtr<" + the class name + ">".
class PPtrBase
{
public:
    SInt32 GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(SInt32 instanceID) { m_InstanceID = instanceID; }

protected:
    SInt32 m_InstanceID = 0;
};

// The stored form of a reference: 0 = this file, n = the n-th external reference, and the object's
// identifier inside that file.
struct FileReference
{
    SInt32 fileID = 0;
    SInt64 pathID = 0;
};

// A reference in its stored form (kTransferFileReferences) through the installed persistent
// manager (Runtime/Objects/PersistentManagerInterface.h); without one every reference is stored as
// (0, 0) and reads as 0.
FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32 transferFlags);
SInt32 FileReferenceToInstanceID(const FileReference& reference, UInt32 transferFlags);

// The callback of PPtrRemapTransfer: called for every reference with its instance identifier and
// the meta flags in force; answers the identifier to store.
class GenerateIDFunctor
{
public:
    virtual ~GenerateIDFunctor() = default;
    virtual SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) = 0;
};
