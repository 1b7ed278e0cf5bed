// The stored forms of the text asset (class 49), the QorvaxManager (class 116), the script asset
// (class 115) and the script component (class 114), read from damaged data in either byte order.
// The first byte picks the byte order (bit 0) and the class (bits 1 and 2, in that order).
#include <cstdint>
#include <cstdlib>

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/TextAsset.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer.h"
#include "fuzz/FuzzObjectModel.h"

namespace
{
template <class T> T* Load(const uint8_t* data, size_t size, bool swapped)
{
    dynamic_array<UInt8> buffer;
    buffer.assign(data, data + size);
    MemoryCacheReader reader(buffer);
    T* object = NewObjectWithLabel<T>(kMemBaseObject, kMemBaseObject);
    if (swapped)
    {
        SwappedBinaryReadTransfer transfer;
        transfer.SetupRead(reader, 0, buffer.size());
        object->TransferSwappedBinaryRead(transfer);
        if (transfer.EndReading() > buffer.size()) std::abort();
    }
    else
    {
        BinaryReadTransfer transfer;
        transfer.SetupRead(reader, 0, buffer.size());
        object->TransferBinaryRead(transfer);
        if (transfer.EndReading() > buffer.size()) std::abort();
    }
    return object;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const bool swapped = (data[0] & 1) != 0;
    const int kind = (data[0] >> 1) & 3;
    if (kind == 2)
    {
        StartObjectModelOnce();
        QorvaxScript* script = Load<QorvaxScript>(data + 1, size - 1, swapped);
        if (script->GetClassName().size() > size || script->GetClass() != nullptr) std::abort();
        DeleteObjectWithLabel(script, kMemBaseObject);
    }
    else if (kind == 3)
    {
        StartObjectModelOnce();
        QorvaxBehaviour* behaviour = Load<QorvaxBehaviour>(data + 1, size - 1, swapped);
        // No script can resolve here: the component stays without an instance.
        if (behaviour->GetInstance() != nullptr) std::abort();
        DeleteObjectWithLabel(behaviour, kMemBaseObject);
    }
    else if (kind == 1)
    {
        QorvaxManager* manager = Load<QorvaxManager>(data + 1, size - 1, swapped);
        // Every stored script is kept once, in instance-ID order.
        int previous = INT32_MIN;
        bool first = true;
        for (const auto& script : manager->m_Scripts)
        {
            if (!first && script.GetInstanceID() <= previous) std::abort();
            previous = script.GetInstanceID();
            first = false;
        }
        DeleteObjectWithLabel(manager, kMemBaseObject);
        SetGlobalManagerSlot(kQorvaxManager, nullptr);
    }
    else
    {
        TextAsset* asset = Load<TextAsset>(data + 1, size - 1, swapped);
        if (asset->GetScriptText().size() > size) std::abort();
        DeleteObjectWithLabel(asset, kMemBaseObject);
    }
    return 0;
}
