#pragma once
// Classes the serialization fuzz targets read hostile bytes into.
#include <string>
#include <vector>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/PersistentReference.h"

struct FuzzRef : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Object>"; }
};

struct FuzzItem
{
    SInt32 id = 0;
    std::string label;
    static const char* GetTypeString() { return "FuzzItem"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.TransferString(label, "label");
        transfer.Align();
    }
};

struct FuzzTarget
{
    UInt8 flag = 0;
    SInt32 count = 0;
    std::string title;
    std::vector<FuzzItem> items;
    dynamic_array<SInt16> shorts;
    float speed = 0;
    std::vector<UInt8> blob;
    FuzzRef ref;
    std::vector<std::vector<std::string>> nested;
    static const char* GetTypeString() { return "FuzzTarget"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        transfer.Align();
        transfer.Transfer(count, "count");
        transfer.TransferString(title, "title");
        transfer.Align();
        transfer.TransferArray(items, "items");
        transfer.TransferArray(shorts, "shorts");
        transfer.Align();
        transfer.Transfer(speed, "speed");
        UInt32 size = UInt32(blob.size());
        transfer.TransferTypelessData(size, "blob");
        if (transfer.IsReading()) blob.resize(size);
        transfer.TransferTypelessDataBytes(size, blob.data());
        transfer.TransferPPtr(ref, "ref");
        transfer.TransferArray(nested, "nested");
    }

    static FuzzTarget Sample()
    {
        FuzzTarget t;
        t.flag = 1;
        t.count = 3;
        t.title = "seed";
        t.items = {{1, "one"}, {2, ""}, {3, "three"}};
        t.shorts.push_back(-1);
        t.shorts.push_back(7);
        t.shorts.push_back(300);
        t.speed = 1.5f;
        t.blob = {1, 2, 3, 4, 5};
        t.ref.SetInstanceID(12);
        t.nested = {{"a", "bc"}, {}, {"def"}};
        return t;
    }
};

// The same class as stored by an older build: fields since removed, moved and retyped.
struct FuzzTargetOld
{
    SInt16 count = 0;
    std::string removed;
    UInt8 flag = 0;
    std::vector<FuzzItem> items;
    double speed = 0;
    static const char* GetTypeString() { return "FuzzTarget"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(count, "count");
        transfer.Align();
        transfer.TransferString(removed, "removed");
        transfer.Align();
        transfer.Transfer(flag, "flag");
        transfer.Align();
        transfer.TransferArray(items, "items");
        transfer.Transfer(speed, "speed");
    }
};
