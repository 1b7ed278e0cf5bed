#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseObject.h"

// Stands in for the persistent manager: objects "on disk" are given by identifier, files by
// (path, local identifier).
class PersistentManagerDouble : public PersistentManagerInterface
{
public:
    PersistentManagerDouble() { SetPersistentManagerInterface(this); }
    ~PersistentManagerDouble() override { SetPersistentManagerInterface(nullptr); }

    void MakeObjectUnpersistent(int instanceID, int mode) override
    {
        unpersisted.emplace_back(instanceID, mode);
        if (Object* object = FindInstanceIDInMap(instanceID))
            object->SetPersistent(false);
    }
    Object* LoadObject(int instanceID) override
    {
        auto found = loadable.find(instanceID);
        return found == loadable.end() ? nullptr : found->second;
    }
    Object* GetThreadedObject(int instanceID) override
    {
        auto found = beingLoaded.find(instanceID);
        return found == beingLoaded.end() ? nullptr : found->second;
    }
    Object* GetObjectForLoadingThread(int instanceID) override { return LoadObject(instanceID); }
    bool IsObjectAvailable(int instanceID) override { return loadable.count(instanceID) != 0; }
    FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32) override
    {
        auto found = references.find(instanceID);
        return found != references.end() ? found->second : FileReference();
    }
    SInt32 FileReferenceToInstanceID(const FileReference& reference, UInt32) override
    {
        for (const auto& entry : references)
            if (entry.second.fileID == reference.fileID && entry.second.pathID == reference.pathID)
                return entry.first;
        return 0;
    }
    int GetInstanceIDInFile(const std::string& path, SInt64 localIdentifier) override
    {
        auto found = fileObjects.find(std::make_pair(path, int64_t(localIdentifier)));
        return found == fileObjects.end() ? 0 : found->second;
    }
    // The class of the object the file holds there, as its object table would say.
    int GetClassIDInFile(const std::string& path, SInt64 localIdentifier) override
    {
        const Object* object = FindInstanceIDInMap(GetInstanceIDInFile(path, localIdentifier));
        return object != nullptr ? object->GetClassID() : -1;
    }
    void LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress&) override
    {
        loadedLists.emplace_back(instanceIDs, instanceIDs + count);
    }
    int LoadFileCompletely(const std::string& path) override
    {
        loadedFiles.push_back(path);
        return loadAllResult;
    }
    void ApplyInstanceIDFloors() override { ++raiseCalls; }

    std::vector<std::pair<int, int>> unpersisted;
    std::map<int, Object*> loadable;
    std::map<int, Object*> beingLoaded;
    std::map<int, FileReference> references;
    std::map<std::pair<std::string, int64_t>, int> fileObjects;
    std::vector<std::vector<int>> loadedLists;
    std::vector<std::string> loadedFiles;
    int loadAllResult = 0;
    int raiseCalls = 0;
};
