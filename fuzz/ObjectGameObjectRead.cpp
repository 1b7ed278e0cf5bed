// A game object's stored form (component list, layer, name, tag, active switch) read from damaged
// data, in either byte order, then repaired and woken as a loaded game object would be.
#include <cstdint>
#include <cstdlib>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer.h"

namespace
{
bool StartObjectModel()
{
    RunInitCallbacks();
    RegisterGeneratedClassList();
    RegisterAllClasses();
    CreateMessageRegistry();
    InitializeAllClasses();
    BuildMessageHandlerTable();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = StartObjectModel();
    (void)started;
    if (size == 0)
        return 0;

    dynamic_array<UInt8> buffer;
    buffer.assign(data + 1, data + size);
    MemoryCacheReader reader(buffer);
    GameObject* gameObject =
        static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
    if (data[0] & 1)
    {
        SwappedBinaryReadTransfer transfer;
        transfer.SetupRead(reader, 0, buffer.size());
        gameObject->TransferSwappedBinaryRead(transfer);
        if (transfer.EndReading() > buffer.size())
            std::abort();
    }
    else
    {
        BinaryReadTransfer transfer;
        transfer.SetupRead(reader, 0, buffer.size());
        gameObject->TransferBinaryRead(transfer);
        if (transfer.EndReading() > buffer.size())
            std::abort();
    }

    // After the repair every entry is a live component that belongs to this game object.
    gameObject->CheckConsistency();
    for (const ComponentPair& pair : gameObject->GetComponentContainer())
        if (pair.component == nullptr || pair.component->GetGameObjectPtr() != gameObject)
            std::abort();
    gameObject->AwakeAfterLoad(3);
    gameObject->GetComponentContainerInternal().clear();
    Object::DeleteObjectNow(gameObject);
    return 0;
}
