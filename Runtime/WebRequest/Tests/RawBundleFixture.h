#pragma once
// An asset bundle in the old stored streamed form ("TovraRaw"), as a download delivers it: the
// bundle fixture's serialized file (MakeBundleSerializedFile) as the node "CAB-web". Needs the
// class registry. Header-only, so the scripting bridge's tests load the same bundle.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/Tests/BundleSerializedFile.h"

namespace webrequest_tests
{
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

// Version 3 of the streamed form: the header, then one stored stream of the directory (names with
// offsets from the stream's start) and the file. A node name with an extension other than
// ".assets" holds no serialized file, which the bundle load refuses.
inline std::vector<uint8_t> MakeRawBundle(const std::string& bundleName = "web", const std::string& node = "CAB-web")
{
    BundleRecipe recipe;
    recipe.bundleName = bundleName;
    const std::vector<uint8_t> file = MakeBundleSerializedFile(recipe);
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
