// The stored forms of the text asset (class 49) and of the QorvaxManager (class 116), read from
// damaged data in either byte order. The first byte picks the class (bit 1) and the byte order (bit 0).
#include <cstdint>
#include <cstdlib>

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/TextAsset.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer.h"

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
    if ((data[0] & 2) != 0)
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
