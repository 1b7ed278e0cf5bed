#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Object;

// One of the engine's own assets in the built-in resources file.
struct BuiltinResourceRecord
{
    const char* name;
    int32_t classID;
    int64_t localIdentifier;
    // Assigned by the persistent manager to (resource file, local identifier) at registration.
    int32_t instanceID;
};

// Finds the engine's own assets (shaders, the default font, primitive meshes, the GUI skin) in the
// built-in resources file by name and class. One per process; the table is filled at graphics
// start-up, objects load on first request and are destroyed at graphics clean-up.
class BuiltinResourceManager
{
public:
    // Sets the resource file, allows every name and registers the engine's table.
    void InitializeResources();
    // Appends a record for the file's object; answers its instance ID. Call SortResources after.
    int RegisterResource(int64_t localIdentifier, const char* name, int classID);
    // Restores the lookup order: by name (bytewise), then class ID.
    void SortResources();
    // The instance ID registered for exactly this name and class, 0 when none; loads nothing.
    int GetResourceInstanceID(int classID, const char* name) const;
    // The object, loaded on first use; null (with an error) when it cannot be had.
    Object* GetResource(int classID, const char* name);
    // As GetResource, without the error: for callers that go on without the object.
    Object* FindResource(int classID, const char* name);
    // Destroys the loaded built-in objects and empties the table.
    void DestroyAllResources();

    const std::vector<BuiltinResourceRecord>& GetResources() const { return m_Resources; }
    const std::string& GetResourceFile() const { return m_ResourceFile; }
    bool GetAllowAll() const { return m_AllowAll; }

    template <class T> T* GetResource(const char* name)
    {
        return dynamic_cast<T*>(GetResource(T::kClassID, name));
    }

private:
    bool IsAllowed(const char* name) const;

    std::vector<BuiltinResourceRecord> m_Resources;
    std::string m_ResourceFile;
    bool m_AllowAll = false;
};

// Created and destroyed by the engine's start-up table.
BuiltinResourceManager& GetBuiltinResourceManager();
BuiltinResourceManager* GetBuiltinResourceManagerPtr();
