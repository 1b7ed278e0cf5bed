#include "Runtime/Objects/PersistentManagerInterface.h"

#include "Runtime/Core/SlotCensus.h"

#include <atomic>
namespace
{
// Transfers on the loading thread convert references through it while the main thread runs.
std::atomic<PersistentManagerInterface*> s_Manager{nullptr};
}

void SetPersistentManagerInterface(PersistentManagerInterface* manager)
{
    s_Manager.store(manager, std::memory_order_release);
}

PersistentManagerInterface* GetPersistentManagerInterface()
{
    return s_Manager.load(std::memory_order_acquire);
}

FileReference PersistentManagerInterface::InstanceIDToFileReference(SInt32, UInt32)
{
    return FileReference();
}

SInt32 PersistentManagerInterface::FileReferenceToInstanceID(const FileReference&, UInt32)
{
    return 0;
}

void PersistentManagerInterface::MakeObjectUnpersistent(int, int)
{
}

Object* PersistentManagerInterface::LoadObject(int)
{
    return nullptr;
}

Object* PersistentManagerInterface::GetThreadedObject(int)
{
    return nullptr;
}

Object* PersistentManagerInterface::GetObjectForLoadingThread(int)
{
    return nullptr;
}

bool PersistentManagerInterface::IsObjectAvailable(int)
{
    return false;
}

bool PersistentManagerInterface::ReloadFromDisk(Object&)
{
    return false;
}

int PersistentManagerInterface::GetInstanceIDInFile(const std::string&, SInt64)
{
    return 0;
}

int PersistentManagerInterface::GetClassIDInFile(const std::string&, SInt64)
{
    return -1;
}

void PersistentManagerInterface::LoadObjectsThreaded(const int*, int, LoadProgress&)
{
}

int PersistentManagerInterface::LoadFileCompletely(const std::string&)
{
    return 1;
}

void PersistentManagerInterface::ApplyInstanceIDFloors()
{
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus
    s_PersistentManagerInterfaceCensus("SetPersistentManagerInterface",
                                       [] { return s_Manager.load(std::memory_order_acquire) != nullptr; });
