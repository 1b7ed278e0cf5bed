#include "Runtime/Loading/BuiltinResourceManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassIDs.h"

namespace
{
const char kBuiltinResourceFile[] = "Library/tovra default resources";

struct BuiltinResourceRow
{
    int64_t localIdentifier;
    const char* name;
    int classID;
};

// Names are the system's own, spelling included ("slidert humb hover.png").
const BuiltinResourceRow kBuiltinResources[] = {
    {17, "Internal-ErrorShader.shader", kShaderClassID},
    {62, "Camera-DepthNormalTexture.shader", kShaderClassID},
    {64, "Internal-PrePassCollectShadows.shader", kShaderClassID},
    {65, "Internal-CombineDepthNormals.shader", kShaderClassID},
    {66, "Internal-BlitCopy.shader", kShaderClassID},
    {68, "Internal-Clear.shader", kShaderClassID},
    {69, "Internal-Colored.shader", kShaderClassID},
    {102, "Internal-Flare.shader", kShaderClassID},
    {105, "Internal-Halo.shader", kShaderClassID},
    {9000, "Internal-GUITextureClip.shader", kShaderClassID},
    {9001, "Internal-GUITextureClipText.shader", kShaderClassID},
    {9002, "Internal-GUITexture.shader", kShaderClassID},
    {9003, "Internal-GUITextureBlit.shader", kShaderClassID},
    {10101, "Font.shader", kShaderClassID},
    {10753, "Sprites-Default.shader", kShaderClassID},

    {10001, "Soft.psd", kTexture2DClassID},
    {10103, "Arial.ttf", kTexture2DClassID},
    {11001, "GameSkin/box.png", kTexture2DClassID},
    {11002, "GameSkin/button active.png", kTexture2DClassID},
    {11003, "GameSkin/button hover.png", kTexture2DClassID},
    {11004, "GameSkin/button on hover.png", kTexture2DClassID},
    {11005, "GameSkin/button on.png", kTexture2DClassID},
    {11006, "GameSkin/button.png", kTexture2DClassID},
    {11007, "GameSkin/horizontal scrollbar thumb.png", kTexture2DClassID},
    {11008, "GameSkin/horizontal scrollbar.png", kTexture2DClassID},
    {11009, "GameSkin/horizontalslider.png", kTexture2DClassID},
    {11010, "GameSkin/slider thumb active.png", kTexture2DClassID},
    {11011, "GameSkin/slider thumb.png", kTexture2DClassID},
    {11012, "GameSkin/slidert humb hover.png", kTexture2DClassID},
    {11013, "GameSkin/toggle active.png", kTexture2DClassID},
    {11014, "GameSkin/toggle hover.png", kTexture2DClassID},
    {11015, "GameSkin/toggle on hover.png", kTexture2DClassID},
    {11016, "GameSkin/toggle on.png", kTexture2DClassID},
    {11017, "GameSkin/toggle on active.png", kTexture2DClassID},
    {11018, "GameSkin/toggle.png", kTexture2DClassID},
    {11019, "GameSkin/vertical scrollbar thumb.png", kTexture2DClassID},
    {11020, "GameSkin/vertical scrollbar.png", kTexture2DClassID},
    {11021, "GameSkin/verticalslider.png", kTexture2DClassID},
    {11022, "GameSkin/window on.png", kTexture2DClassID},
    {11023, "GameSkin/window.png", kTexture2DClassID},
    {11024, "GameSkin/textfield.png", kTexture2DClassID},
    {11025, "GameSkin/textfield on.png", kTexture2DClassID},
    {11026, "GameSkin/textfield hover.png", kTexture2DClassID},

    {10100, "Arial.ttf", kMaterialClassID},
    {10754, "Sprites-Default.mat", kMaterialClassID},

    {10102, "Arial.ttf", kFontClassID},

    {10200, "Sphere.fbx", kMeshClassID},
    {10202, "Cube.fbx", kMeshClassID},
    {10203, "Cylinder.fbx", kMeshClassID},
    {10204, "Plane.fbx", kMeshClassID},
    {10205, "Capsule.fbx", kMeshClassID},
    {10206, "New-Cylinder.fbx", kMeshClassID},
    {10207, "New-Sphere.fbx", kMeshClassID},
    {10208, "New-Capsule.fbx", kMeshClassID},
    {10209, "New-Plane.fbx", kMeshClassID},
    {10210, "Quad.fbx", kMeshClassID},
    {10211, "icosphere.fbx", kMeshClassID},
    {10212, "icosahedron.fbx", kMeshClassID},
    {10213, "pyramid.fbx", kMeshClassID},

    {11000, "GameSkin/GameSkin.guiskin", kQorvaxBehaviourClassID},

    {11998, "DeveloperConsole", kQorvaxScriptClassID},
    {11999, "UserAuthorizationDialog", kQorvaxScriptClassID},
    {12001, "GUISkin", kQorvaxScriptClassID},
};

// The names that may be asked for before the table is initialised.
const char* const kAlwaysAllowedNames[] = {
    "Internal-Halo.shader", "Internal-GUITexture.shader", "Soft.psd",
    "UI/UI-Default.shader", "UI/UI-DefaultFont.shader",   "Normal-Diffuse.shader",
};

bool RecordLess(const BuiltinResourceRecord& record, const char* name, int classID)
{
    const int order = std::strcmp(record.name, name);
    return order != 0 ? order < 0 : record.classID < classID;
}

BuiltinResourceManager* gBuiltinResourceManager = nullptr;

void CreateBuiltinResourceManager(void*)
{
    if (gBuiltinResourceManager == nullptr)
        gBuiltinResourceManager = NewObjectWithLabel<BuiltinResourceManager>(kMemResource);
}

void DestroyBuiltinResourceManager(void*)
{
    DeleteObjectWithLabel(gBuiltinResourceManager, kMemResource);
    gBuiltinResourceManager = nullptr;
}

InitCleanupRegistrar gBuiltinResourceManagerRegistrar(&CreateBuiltinResourceManager,
                                                      &DestroyBuiltinResourceManager);
} // namespace

void BuiltinResourceManager::InitializeResources()
{
    m_ResourceFile = kBuiltinResourceFile;
    m_AllowAll = true;
    m_Resources.clear(); // a second graphics start-up registers the table afresh
    for (const BuiltinResourceRow& row : kBuiltinResources)
        RegisterResource(row.localIdentifier, row.name, row.classID);
    SortResources();
}

int BuiltinResourceManager::RegisterResource(int64_t localIdentifier, const char* name, int classID)
{
    PersistentManager* persistentManager = GetPersistentManagerPtr();
    const int instanceID = persistentManager != nullptr
                               ? persistentManager->GetInstanceIDInFile(m_ResourceFile, localIdentifier)
                               : 0;
    m_Resources.push_back({name, classID, localIdentifier, instanceID});
    return instanceID;
}

void BuiltinResourceManager::SortResources()
{
    std::sort(m_Resources.begin(), m_Resources.end(),
              [](const BuiltinResourceRecord& a, const BuiltinResourceRecord& b)
              { return RecordLess(a, b.name, b.classID); });
}

int BuiltinResourceManager::GetResourceInstanceID(int classID, const char* name) const
{
    auto found = std::lower_bound(m_Resources.begin(), m_Resources.end(), name,
                                  [classID](const BuiltinResourceRecord& record, const char* key)
                                  { return RecordLess(record, key, classID); });
    if (found == m_Resources.end() || found->classID != classID || std::strcmp(found->name, name) != 0)
        return 0;
    return found->instanceID;
}

bool BuiltinResourceManager::IsAllowed(const char* name) const
{
    return m_AllowAll || std::any_of(std::begin(kAlwaysAllowedNames), std::end(kAlwaysAllowedNames),
                                     [name](const char* allowed) { return std::strcmp(allowed, name) == 0; });
}

Object* BuiltinResourceManager::FindResource(int classID, const char* name)
{
    if (!IsAllowed(name)) return nullptr;
    Object* object = PPtrToObject(GetResourceInstanceID(classID, name));
    return object != nullptr && Object::IsDerivedFrom(object->GetClassID(), classID) ? object : nullptr;
}

Object* BuiltinResourceManager::GetResource(int classID, const char* name)
{
    if (!IsAllowed(name)) return nullptr;
    if (Object* object = FindResource(classID, name)) return object;
    ErrorString(std::string("The resource ") + name + " could not be loaded from the resource file!");
    return nullptr;
}

void BuiltinResourceManager::DestroyAllResources()
{
    for (const BuiltinResourceRecord& record : m_Resources)
        if (Object* object = FindInstanceIDInMap(record.instanceID)) Object::DeleteObjectNow(object);
    m_Resources.clear();
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    return *gBuiltinResourceManager;
}

BuiltinResourceManager* GetBuiltinResourceManagerPtr()
{
    return gBuiltinResourceManager;
}
