#pragma once
// For one scope, a player built without built-in resources: the manager initialised over no
// resource file; the manager, the file system and the persistent manager restored after.
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"

class WithoutBuiltinResources
{
public:
    explicit WithoutBuiltinResources(BuiltinResourceManager& resources)
        : m_Resources(resources), m_Found(resources), m_MadeFileSystem(GetFileSystemIfExists() == nullptr)
    {
        if (m_MadeFileSystem) CreateFileSystem();
        InitPathNamePersistentManager();
        m_Resources.InitializeResources();
    }
    ~WithoutBuiltinResources()
    {
        m_Resources.DestroyAllResources();
        m_Resources = m_Found;
        CleanupPersistentManager();
        if (m_MadeFileSystem) DestroyFileSystem();
    }
    WithoutBuiltinResources(const WithoutBuiltinResources&) = delete;
    WithoutBuiltinResources& operator=(const WithoutBuiltinResources&) = delete;

private:
    BuiltinResourceManager& m_Resources;
    const BuiltinResourceManager m_Found;
    const bool m_MadeFileSystem;
};
