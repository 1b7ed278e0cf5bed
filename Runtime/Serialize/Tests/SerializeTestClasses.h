#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/PersistentReference.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/TransferFlags.h"

// Doubles of the object model's typed references.
struct ObjectRef : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Object>"; }
};
struct ShaderRef : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Shader>"; }
};

// One field of every kind the transfers know.
struct AllValues
{
    bool b = false;
    char c = 0;
    SInt8 s8 = 0;
    UInt8 u8 = 0;
    SInt16 s16 = 0;
    UInt16 u16 = 0;
    SInt32 i = 0;
    UInt32 u = 0;
    SInt64 s64 = 0;
    UInt64 u64 = 0;
    float f = 0;
    double d = 0;
    Vector3f v;
    EngineString name;
    std::vector<SInt32> ints;
    dynamic_array<UInt8> bytes;
    std::vector<std::string> names;
    std::vector<Vector3f> points;
    ObjectRef ref;
    std::vector<ShaderRef> refs;
    std::vector<UInt8> blob;
    StreamingInfo stream;

    static const char* GetTypeString() { return "AllValues"; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(b, "b");
        transfer.Align();
        transfer.Transfer(c, "c");
        transfer.Transfer(s8, "s8");
        transfer.Transfer(u8, "u8", kMetaAlignAfter);
        transfer.Align();
        transfer.Transfer(s16, "s16");
        transfer.Transfer(u16, "u16");
        transfer.Transfer(i, "i");
        transfer.Transfer(u, "u");
        transfer.Transfer(s64, "s64");
        transfer.Transfer(u64, "u64");
        transfer.Transfer(f, "f");
        transfer.Transfer(d, "d");
        transfer.Transfer(v, "v");
        transfer.TransferString(name, "name");
        transfer.Align();
        transfer.TransferArray(ints, "ints");
        transfer.TransferArray(bytes, "bytes");
        transfer.Align();
        transfer.TransferArray(names, "names");
        transfer.TransferArray(points, "points");
        transfer.TransferPPtr(ref, "ref");
        transfer.TransferArray(refs, "refs", kMetaFollowReference);
        UInt32 blobSize = UInt32(blob.size());
        transfer.TransferTypelessData(blobSize, "blob");
        if (transfer.IsReading()) blob.resize(blobSize);
        transfer.TransferTypelessDataBytes(blobSize, blob.data());
        transfer.TransferStreamingInfo(stream, "stream");
    }

    static AllValues Sample()
    {
        AllValues a;
        a.b = true;
        a.c = 'q';
        a.s8 = -5;
        a.u8 = 250;
        a.s16 = -30000;
        a.u16 = 60000;
        a.i = -2000000000;
        a.u = 4000000000u;
        a.s64 = -9000000000000000000ll;
        a.u64 = 18000000000000000000ull;
        a.f = 1.5f;
        a.d = -2.25;
        a.v = {1, 2, 3};
        a.name = "hero";
        for (int k = 0; k < 100; ++k)
            a.ints.push_back(k * k - 50);
        for (int k = 0; k < 7; ++k)
            a.bytes.push_back(UInt8(k + 1));
        a.names = {"", "a", "abcde", "longer name"};
        a.points = {{1, 2, 3}, {-4, 5.5f, 6}};
        a.ref.SetInstanceID(42);
        a.refs.resize(3);
        for (int k = 0; k < 3; ++k)
            a.refs[k].SetInstanceID(100 + k);
        a.blob = {9, 8, 7, 6, 5};
        a.stream.offset = 64;
        a.stream.size = 1024;
        a.stream.path = "archive:/cab/cab.resS";
        return a;
    }

    bool operator==(const AllValues& o) const
    {
        return b == o.b && c == o.c && s8 == o.s8 && u8 == o.u8 && s16 == o.s16 && u16 == o.u16 && i == o.i &&
               u == o.u && s64 == o.s64 && u64 == o.u64 && f == o.f && d == o.d && v == o.v &&
               name == o.name && ints == o.ints &&
               std::equal(bytes.begin(), bytes.end(), o.bytes.begin(), o.bytes.end()) && names == o.names &&
               points == o.points && ref.GetInstanceID() == o.ref.GetInstanceID() &&
               std::equal(refs.begin(), refs.end(), o.refs.begin(), o.refs.end(),
                          [](const ShaderRef& x, const ShaderRef& y)
                          { return x.GetInstanceID() == y.GetInstanceID(); }) &&
               blob == o.blob && stream.offset == o.stream.offset && stream.size == o.stream.size &&
               stream.path == o.stream.path;
    }
};
