#include "tools/sample_bundle_writer/GlobalManagers.h"

#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "tools/sample_bundle_writer/SampleBundle.h"
#include "tools/sample_bundle_writer/ScriptAssetSet.h"
#include "tools/sample_bundle_writer/TemporaryObjects.h"

bool WriteGlobalManagers(const std::string& path, ContentFileBuilder& file, const ScriptAssetSet& scripts,
                         int wrongClassSlot, const ManagerAdjustment& adjust, std::string& error)
{
    TemporaryObjects objects;
    const GlobalManagerTable& table = GetGlobalManagerTable();
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        // A class from the wrong branch of the hierarchy: a level manager can never fill a
        // global slot.
        const int classID = slot == wrongClassSlot ? int(Tovra::GameObject::kClassID) : table.classIDs[slot];
        if (classID < 0) continue;
        const bool listsScripts = classID == QorvaxManager::kClassID && scripts.GetManager() != nullptr;
        Object* manager = listsScripts ? scripts.GetManager() : objects.Produce(classID);
        if (manager == nullptr) continue;
        if (!adjust(*manager, objects, file, error)) return false;
        file.Add(*manager, slot + 1);
    }
    if (!file.Write(path))
    {
        error = "could not write " + path;
        return false;
    }
    return true;
}

bool WriteAssetsFile(const std::string& path, const std::vector<QorvaxScript*>& scripts, std::string& error,
                     const std::vector<std::pair<Object*, SInt64>>& stored)
{
    TemporaryObjects objects;
    ContentFileBuilder file;
    if (Object* preload = objects.Produce(kPreloadDataClassID)) file.Add(*preload, 1);
    for (size_t i = 0; i < scripts.size(); ++i) file.Add(*scripts[i], kFirstScriptIdentifier + SInt64(i));
    for (const auto& [object, localIdentifier] : stored) file.Add(*object, localIdentifier);
    if (!file.Write(path))
    {
        error = "could not write " + path;
        return false;
    }
    return true;
}
