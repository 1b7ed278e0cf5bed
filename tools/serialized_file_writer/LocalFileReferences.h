#pragma once
// Stores references between objects of the file being written: while installed, instance
// identifier i of the table is written as (this file, path identifier of i). Objects written with
// kTransferFileReferences then refer to each other by stand-in instance identifiers.
#include <utility>
#include <vector>

#include "Runtime/Objects/PersistentManagerInterface.h"

class LocalFileReferences : public PersistentManagerInterface
{
public:
    explicit LocalFileReferences(std::vector<std::pair<SInt32, SInt64>> pathIDs)
        : m_PathIDs(std::move(pathIDs)), m_Previous(GetPersistentManagerInterface())
    {
        SetPersistentManagerInterface(this);
    }
    ~LocalFileReferences() override { SetPersistentManagerInterface(m_Previous); }
    LocalFileReferences(const LocalFileReferences&) = delete;
    LocalFileReferences& operator=(const LocalFileReferences&) = delete;

    FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32) override
    {
        FileReference reference;
        for (const auto& [id, pathID] : m_PathIDs)
            if (id == instanceID)
                reference.pathID = pathID;
        return reference;
    }
    SInt32 FileReferenceToInstanceID(const FileReference&, UInt32) override { return 0; }

private:
    std::vector<std::pair<SInt32, SInt64>> m_PathIDs;
    PersistentManagerInterface* m_Previous;
};
