// Hostile Texture2D bytes through the binary reader, its byte-swapped twin and safe reading under
// the current and the version-1 layout; whatever loads is then extracted into a small image.
// Input: one mode byte, then the object's bytes.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Textures/Texture2D.h"

static void UseLoaded(Texture2D& texture)
{
    Image image(5, 3, kTexFormatRGBA32);
    if (texture.GetTextureData() != nullptr)
        texture.ExtractImage(image, kImageBlitBilinear, true, 0);
    texture.AwakeAfterLoad(0);
}

template <class Transfer> static void ReadBinary(const dynamic_array<UInt8>& data)
{
    MemoryCacheReader reader(data);
    Transfer transfer;
    transfer.SetupRead(reader, 0, data.size());
    Texture2D texture(kMemBaseObject);
    transfer.TransferRoot(texture, "Texture2D");
    transfer.EndReading();
    UseLoaded(texture);
}

static void ReadSafely(const dynamic_array<UInt8>& data, UInt32 flags, int storedVersion)
{
    Texture2D layout(kMemBaseObject);
    TypeTree tree;
    GenerateTypeTree(layout, "Texture2D", tree, 0);
    tree.GetNode(0).m_Version = SInt16(storedVersion);
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(flags);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    Texture2D texture(kMemBaseObject);
    transfer.TransferRoot(texture, "Texture2D");
    transfer.EndReading();
    UseLoaded(texture);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1) return 0;
    dynamic_array<UInt8> data;
    data.assign(bytes + 1, bytes + size);
    switch (bytes[0] % 4)
    {
    case 0:
        ReadBinary<BinaryReadTransfer>(data);
        break;
    case 1:
        ReadBinary<SwappedBinaryReadTransfer>(data);
        break;
    case 2:
        ReadSafely(data, 0, 1 + bytes[0] / 4 % 2);
        break;
    default:
        ReadSafely(data, kTransferSwapBytes, 2);
        break;
    }
    return 0;
}
