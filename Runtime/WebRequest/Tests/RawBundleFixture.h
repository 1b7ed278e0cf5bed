#pragma once
// An asset bundle in the old stored streamed form ("TovraRaw"), as a download delivers it: one
// serialized file "CAB-web" holding the bundle object (local ID 1, listing "assets/Thing.asset")
// and a PreloadData asset named "Thing" (local ID 2). Needs the class registry. Header-only, so
// the scripting bridge's tests load the same bundle.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Serialize/CopySerialized.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFlags.h"

namespace webrequest_tests
{
// References between the fixture's two objects as references into the same file.
class RawBundleResolver : public PersistentManagerInterface
{
public:
    std::map<int, SInt64> pathIDs;
    FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32) override
    {
        auto found = pathIDs.find(instanceID);
        return found == pathIDs.end() ? FileReference() : FileReference{0, found->second};
    }
    SInt32 FileReferenceToInstanceID(const FileReference&, UInt32) override { return 0; }
};

inline void AppendU32BigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

inline void AppendCString(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

inline std::vector<uint8_t> MakeSerializedBundleFile(const std::string& bundleName)
{
    AssetBundle* bundle =
        static_cast<AssetBundle*>(Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    PreloadData* asset =
        static_cast<PreloadData*>(Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->SetName("Thing");
    bundle->SetName(bundleName.c_str());
    bundle->m_AssetBundleName.AssignText(bundleName.c_str());
    AssetInfo info;
    info.asset.SetInstanceID(asset->GetInstanceID());
    bundle->m_Container.emplace("assets/Thing.asset", info);
    bundle->m_MainAsset = info;

    RawBundleResolver resolver;
    resolver.pathIDs[bundle->GetInstanceID()] = 1;
    resolver.pathIDs[asset->GetInstanceID()] = 2;
    PersistentManagerInterface* previous = GetPersistentManagerInterface();
    SetPersistentManagerInterface(&resolver);
    SerializedFileWriter writer;
    writer.SetWriteTypeTrees(false);
    Object* objects[] = {bundle, asset};
    for (SInt64 pathID = 1; pathID <= 2; ++pathID)
    {
        Object& object = *objects[pathID - 1];
        writer.AddType(object.GetClassID(), nullptr);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        WriteObjectToVector(object, bytes, kTransferFileReferences);
        writer.AddObject(pathID, SInt16(object.GetClassID()), bytes.data(), bytes.size(), object.GetClassID());
    }
    SetPersistentManagerInterface(previous);
    Object::DeleteObjectNow(bundle);
    Object::DeleteObjectNow(asset);
    return writer.Write();
}

// Version 3 of the streamed form: the header, then one stored stream of the directory (names with
// offsets from the stream's start) and the file. A node name with an extension other than
// ".assets" holds no serialized file, which the bundle load refuses.
inline std::vector<uint8_t> MakeRawBundle(const std::string& bundleName = "web", const std::string& node = "CAB-web")
{
    const std::vector<uint8_t> file = MakeSerializedBundleFile(bundleName);
    std::vector<uint8_t> stream;
    AppendU32BigEndian(stream, 1);
    AppendCString(stream, node);
    AppendU32BigEndian(stream, uint32_t(4 + node.size() + 1 + 8));
    AppendU32BigEndian(stream, uint32_t(file.size()));
    stream.insert(stream.end(), file.begin(), file.end());

    std::vector<uint8_t> bytes;
    AppendCString(bytes, "TovraRaw");
    AppendU32BigEndian(bytes, 3);
    AppendCString(bytes, "2.x.x");
    AppendCString(bytes, "2.6.1f1");
    // Then: least streamed bytes, header size, levels to download, level count, one (compressed,
    // uncompressed) size pair, complete size, extra.
    const uint32_t headerSize = uint32_t(bytes.size() + 4 * 4 + 8 + 4 + 4);
    AppendU32BigEndian(bytes, 0);
    AppendU32BigEndian(bytes, headerSize);
    AppendU32BigEndian(bytes, 1);
    AppendU32BigEndian(bytes, 1);
    AppendU32BigEndian(bytes, uint32_t(stream.size()));
    AppendU32BigEndian(bytes, uint32_t(stream.size()));
    AppendU32BigEndian(bytes, uint32_t(headerSize + stream.size()));
    AppendU32BigEndian(bytes, 0);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    return bytes;
}
} // namespace webrequest_tests
