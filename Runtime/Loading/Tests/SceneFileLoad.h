#pragma once
// Loading a written serialized file as a scene from a test: a file system and a persistent
// manager while a scope lives, and the load of its first objects, awake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

// A file system and a persistent manager while it lives, unless the program has them already.
class ScopedPersistentManager
{
public:
    ScopedPersistentManager()
        : m_OwnFileSystem(GetFileSystemIfExists() == nullptr), m_OwnManager(GetPersistentManagerPtr() == nullptr)
    {
        if (m_OwnFileSystem)
            CreateFileSystem();
        if (m_OwnManager)
            InitPathNamePersistentManager();
    }
    ~ScopedPersistentManager()
    {
        if (m_OwnManager)
            CleanupPersistentManager();
        if (m_OwnFileSystem)
            DestroyFileSystem();
    }
    ScopedPersistentManager(const ScopedPersistentManager&) = delete;
    ScopedPersistentManager& operator=(const ScopedPersistentManager&) = delete;

private:
    bool m_OwnFileSystem;
    bool m_OwnManager;
};

// Loads the objects of path identifiers 1 to count as a scene load does, awake; their instance
// identifiers in that order (none when the load fails or logs).
inline std::vector<int> LoadAsScene(const std::string& path, int count)
{
    std::vector<SInt64> localIDs;
    for (int k = 0; k < count; ++k)
        localIDs.push_back(1 + k);
    std::vector<int> instanceIDs(localIDs.size());
    LogCapture log;
    LoadProgress progress;
    const int result = GetPersistentManager().LoadFileCompletelyThreaded(path, localIDs.data(), instanceIDs.data(),
                                                                         count, true, progress);
    EXPECT_EQ(result, 0) << path;
    if (result != 0)
        return {};
    GetPersistentManager().AwakeThreadedObjects();
    EXPECT_EQ(log.Total(), 0u);
    return instanceIDs;
}
