#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

// Stored at local identifier 1 of a shared-assets file or bundle: the objects to load before the
// file's contents, and the asset bundles those objects depend on.
class PreloadData : public NamedObject
{
    DECLARE_OBJECT_CLASS(PreloadData, NamedObject, 150, "PreloadData")

    explicit PreloadData(MemoryLabel label) : NamedObject(label) {}
    DECLARE_OBJECT_SERIALIZE()

    // Fill the global managers' slot for the preload asset list.
    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Assets, "m_Assets");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }

    dynamic_array<PPtr<Object>> m_Assets{kMemDynamicArray};
    // Asset-bundle names.
    std::vector<std::string> m_Dependencies;
};
