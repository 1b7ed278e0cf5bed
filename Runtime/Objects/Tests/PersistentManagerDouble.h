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
    Object* FindObjectBeingLoaded(int instanceID) override
    {
        auto found = beingLoaded.find(instanceID);
        return found == beingLoaded.end() ? nullptr : found->second;
    }
    Object* ReadObjectWhileLoading(int instanceID) override { return LoadObject(instanceID); }
    bool IsLoadableInstanceID(int instanceID) override { return loadable.count(instanceID) != 0; }
    void InstanceIDToSerializedReference(int instanceID, SerializedObjectReference& out) override
    {
        auto found = references.find(instanceID);
        if (found != references.end())
            out = found->second;
    }
    int SerializedReferenceToInstanceID(const SerializedObjectReference& reference) override
    {
        for (const auto& entry : references)
            if (entry.second.fileIndex == reference.fileIndex && entry.second.pathID == reference.pathID)
                return entry.first;
        return 0;
    }
    int InstanceIDOfFileObject(const char* path, int64_t localIdentifier) override
    {
        auto found = fileObjects.find(std::make_pair(std::string(path), localIdentifier));
        return found == fileObjects.end() ? 0 : found->second;
    }
    void LoadObjectList(const int* instanceIDs, int count) override
    {
        loadedLists.emplace_back(instanceIDs, instanceIDs + count);
    }
    int LoadAllObjectsOfFile(const char* path) override
    {
        loadedFiles.push_back(path);
        return loadAllResult;
    }
    void RaiseHighestInstanceID() override { ++raiseCalls; }

    std::vector<std::pair<int, int>> unpersisted;
    std::map<int, Object*> loadable;
    std::map<int, Object*> beingLoaded;
    std::map<int, SerializedObjectReference> references;
    std::map<std::pair<std::string, int64_t>, int> fileObjects;
    std::vector<std::vector<int>> loadedLists;
    std::vector<std::string> loadedFiles;
    int loadAllResult = 0;
    int raiseCalls = 0;
};
