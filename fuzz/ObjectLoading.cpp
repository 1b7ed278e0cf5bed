// A serialized file from hostile bytes loaded whole through the persistent manager: every object
// produced, read, its references resolved and produced in turn, and integrated; the first byte
// picks an ordinary or a scene-mode load. Everything loaded is destroyed again.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "fuzz/FuzzObjectModel.h"

namespace
{
enum
{
    kGameManagerClassID = 9,
};

bool StartObjectModel()
{
    StartObjectModelOnce();
    CreateFileSystem();
    return true;
}

std::set<int> LiveObjects()
{
    dynamic_array<int> ids(kMemTempAlloc);
    Object::CollectObjectIDsOfClass(0, ids, 0);
    return std::set<int>(ids.begin(), ids.end());
}

void LoadScene(PersistentManager& manager, const std::string& path)
{
    std::vector<SInt64> locals;
    manager.GetAllFileIDs(path, locals);
    std::vector<int> ids(locals.size(), 0);
    LoadProgress progress;
    progress.total = float(locals.size());
    if (manager.LoadFileCompletelyThreaded(path, locals.data(), ids.data(), int(locals.size()), true,
                                           progress) != 0)
        return;
    AwakeFromLoadQueue queue(kMemTempAlloc);
    manager.ExtractFromActivationQueue(ids.data(), int(ids.size()), queue);
    queue.RegisterObjectsInInstanceIDMap();
    queue.AwakeFromLoad(0, true);
    // Objects of other files the scene referenced.
    manager.AwakeThreadedObjects();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = StartObjectModel();
    (void)started;
    if (size < 2) return 0;

    char name[] = "/tmp/ObjectLoadingFuzzXXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return 0;
    close(fd);
    const std::string path = name;
    if (!WriteBytesToFile(data + 1, size - 1, path.c_str())) return 0;

    const std::set<int> before = LiveObjects();
    InitPathNamePersistentManager();
    PersistentManager& manager = GetPersistentManager();
    // Global managers install themselves process-wide; a file of them is start-up's business.
    std::vector<SInt64> locals;
    std::vector<int> classIDs;
    manager.GetAllFileIDsAndClassIDs(path, locals, classIDs);
    bool managers = false;
    for (int classID : classIDs)
        managers |= Object::IsDerivedFrom(classID, kGameManagerClassID);
    if (!managers)
    {
        if (data[0] & 1)
            LoadScene(manager, path);
        else
            manager.LoadFileCompletely(path);
    }

    // Repaired first, as a scene's objects are, so that destroying them in any order is sound.
    std::vector<int> loaded;
    for (int instanceID : LiveObjects())
        if (before.count(instanceID) == 0) loaded.push_back(instanceID);
    for (int instanceID : loaded)
        if (Object* object = FindInstanceIDInMap(instanceID)) object->CheckConsistency();
    for (int instanceID : loaded)
        if (Object* object = FindInstanceIDInMap(instanceID)) Object::DeleteObjectNow(object);
    CleanupPersistentManager();
    DeleteFileOrDirectory(path.c_str());
    return 0;
}
