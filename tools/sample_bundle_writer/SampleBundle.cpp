#include "tools/sample_bundle_writer/SampleBundle.h"

#include "Runtime/Core/PathUtility.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const int kPreloadDataClassID = 150;
const char* const kSampleScenePath = "Assets/Scenes/Sample.scene";

// Restores the resolver that was installed before a write.
class ResolverScope
{
public:
    explicit ResolverScope(PersistentManagerInterface* resolver)
        : m_Previous(GetPersistentManagerInterface())
    {
        SetPersistentManagerInterface(resolver);
    }
    ~ResolverScope() { SetPersistentManagerInterface(m_Previous); }
    ResolverScope(const ResolverScope&) = delete;
    ResolverScope& operator=(const ResolverScope&) = delete;

private:
    PersistentManagerInterface* m_Previous;
};

// Objects made for writing only; they leave the registry when the folder is written.
class TemporaryObjects
{
public:
    TemporaryObjects() = default;
    TemporaryObjects(const TemporaryObjects&) = delete;
    TemporaryObjects& operator=(const TemporaryObjects&) = delete;
    ~TemporaryObjects()
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = FindInstanceIDInMap(*it)) Object::DeleteObjectNow(object);
    }
    Object* Produce(int classID)
    {
        Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
        if (object != nullptr)
        {
            object->Reset();
            m_Objects.push_back(object->GetInstanceID());
        }
        return object;
    }
    void Keep(Object& object) { m_Objects.push_back(object.GetInstanceID()); }

private:
    std::vector<int> m_Objects;
};

bool WriteManagers(const std::string& path, const SampleBundleOptions& options, std::string& error)
{
    TemporaryObjects objects;
    ContentFileBuilder file;
    const GlobalManagerTable& table = GetGlobalManagerTable();
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        // A class from the wrong branch of the hierarchy: a level manager can never fill a
        // global slot.
        const int classID =
            slot == options.wrongClassSlot ? int(Tovra::GameObject::kClassID) : table.classIDs[slot];
        if (classID < 0) continue;
        Object* manager = objects.Produce(classID);
        if (manager == nullptr) continue;
        if (BuildSettings* build = dynamic_cast<BuildSettings*>(manager))
        {
            build->scenes.assign(1, kSampleScenePath);
            build->m_Version = options.buildVersion;
        }
        if (QorvaxManager* scripting = dynamic_cast<QorvaxManager*>(manager))
            scripting->m_AssemblyNames = options.assemblyNames;
        file.Add(*manager, slot + 1);
    }
    if (!file.Write(path))
    {
        error = "could not write " + path;
        return false;
    }
    return true;
}

// The first object of an assets file lists what the file preloads; the loader's class may not
// exist in this program yet, and then the file holds nothing.
bool WriteAssetsFile(const std::string& path, std::string& error)
{
    TemporaryObjects objects;
    ContentFileBuilder file;
    if (Object* preload = objects.Produce(kPreloadDataClassID)) file.Add(*preload, 1);
    if (!file.Write(path))
    {
        error = "could not write " + path;
        return false;
    }
    return true;
}

bool WriteLevel(const std::string& path, const SampleBundleOptions& options, std::string& error)
{
    TemporaryObjects objects;
    ContentFileBuilder file;
    SInt64 next = 1;
    Transform* root = nullptr;
    for (int i = 0; i < options.gameObjectCount; ++i)
    {
        const std::string name = i == 0 ? std::string("Root") : "Child " + std::to_string(i);
        GameObject* go = CreateGameObject(name.c_str(), "Transform", nullptr);
        if (go == nullptr)
        {
            error = "could not create a game object";
            return false;
        }
        objects.Keep(*go);
        Transform* transform = static_cast<Transform*>(go->QueryComponentExactClassID(Transform::kClassID));
        if (root == nullptr)
            root = transform;
        else
            transform->SetParent(root, false);
        transform->SetLocalPosition(Vector3f(float(i), 0.0f, 0.0f));
        if (options.behaviourClassID != 0)
        {
            EngineString addError;
            if (AddComponent(*go, options.behaviourClassID, nullptr, &addError) == nullptr)
            {
                error = "could not add the behaviour: " + std::string(addError.c_str());
                return false;
            }
        }
        file.Add(*go, next++);
        for (int c = 0; c < go->GetComponentCount(); ++c)
            file.Add(go->GetComponentAtIndex(c), next++);
    }
    if (!file.Write(path))
    {
        error = "could not write " + path;
        return false;
    }
    return true;
}
} // namespace

void ContentFileBuilder::Add(Object& object, SInt64 localIdentifier)
{
    m_Objects[localIdentifier] = &object;
    m_LocalIdentifiers[object.GetInstanceID()] = localIdentifier;
}

FileReference ContentFileBuilder::InstanceIDToFileReference(SInt32 instanceID, UInt32)
{
    FileReference reference;
    auto found = m_LocalIdentifiers.find(instanceID);
    if (found != m_LocalIdentifiers.end()) reference.pathID = found->second;
    return reference;
}

SInt32 ContentFileBuilder::FileReferenceToInstanceID(const FileReference&, UInt32)
{
    return 0;
}

bool ContentFileBuilder::Write(const std::string& path)
{
    ResolverScope scope(this);
    SerializedFileWriter writer;
    std::map<int, bool> typed;
    for (const auto& [localIdentifier, object] : m_Objects)
    {
        const int classID = object->GetClassID();
        const ClassRecord* record = Object::FindClassRecord(classID);
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, kTransferFileReferences, object, record ? size_t(record->size) : 0);
        object->TransferTypeTreeBuild(build);
        // A class without a stored form (a manager that only lives at run time) describes no
        // root of its own and has no place in a file.
        if (tree.GetNodeCount() == 0 || *tree.Root().GetType() == '\0') continue;
        if (!typed[classID])
        {
            typed[classID] = true;
            writer.AddType(classID, &tree);
        }

        dynamic_array<UInt8> bytes(kMemTempAlloc);
        MemoryCacheWriter cache(bytes);
        BinaryWriteTransfer transfer(kTransferFileReferences);
        transfer.SetupWrite(cache);
        object->TransferBinaryWrite(transfer);
        transfer.CompleteWriting();
        writer.AddObject(localIdentifier, SInt16(classID), bytes.data(), bytes.size(), classID);
    }
    return writer.WriteToFile(path.c_str());
}

bool WriteSampleDataFolder(const std::string& dataFolder, const SampleBundleOptions& options,
                           std::string& error)
{
    if (!DirectoryExists(dataFolder.c_str()) && !CreateDirectoryAtPath(dataFolder.c_str()))
    {
        error = "could not create " + dataFolder;
        return false;
    }
    if (options.writeGlobalManagers &&
        !WriteManagers(JoinPath(dataFolder, "globalgamemanagers"), options, error))
        return false;
    if (options.writeGlobalManagerAssets &&
        !WriteAssetsFile(JoinPath(dataFolder, "globalgamemanagers.assets"), error))
        return false;
    return WriteLevel(JoinPath(dataFolder, "level0"), options, error) &&
           WriteAssetsFile(JoinPath(dataFolder, "sharedassets0.assets"), error);
}
