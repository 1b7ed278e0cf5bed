#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Image/Image.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

namespace
{
// The stored fields as plain values, written in either layout version.
struct StoredTexture
{
    EngineString name = "Stored";
    int32_t width = 4, height = 2, imageSize = 32, format = kTexFormatRGBA32, mipCount = 1;
    bool mipMap = false;
    int version = 2;
    bool readable = true, readAllowed = true;
    int32_t imageCount = 1, dimension = 2;
    GLTextureSettings settings;
    int32_t usage = 0, colorSpace = 0;
    std::vector<uint8_t> data = std::vector<uint8_t>(32, 0);
    StreamingInfo stream;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.TransferString(name, "m_Name");
        transfer.Align();
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(imageSize, "m_CompleteImageSize");
        transfer.Transfer(format, "m_TextureFormat");
        if (version == 1)
            transfer.Transfer(mipMap, "m_MipMap");
        else
            transfer.Transfer(mipCount, "m_MipCount");
        transfer.Transfer(readable, "m_IsReadable");
        transfer.Transfer(readAllowed, "m_ReadAllowed");
        transfer.Align();
        transfer.Transfer(imageCount, "m_ImageCount");
        transfer.Transfer(dimension, "m_TextureDimension");
        transfer.Transfer(settings, "m_TextureSettings");
        transfer.Transfer(usage, "m_LightmapFormat");
        transfer.Transfer(colorSpace, "m_ColorSpace");
        UInt32 count = UInt32(data.size());
        transfer.TransferTypelessData(count, "image data");
        transfer.TransferTypelessDataBytes(count, data.data());
        transfer.Transfer(stream, "m_StreamData");
    }
};

dynamic_array<UInt8> WriteStored(StoredTexture& stored)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    transfer.TransferRoot(stored, "Texture2D");
    transfer.CompleteWriting();
    return buffer;
}

dynamic_array<UInt8> WriteTexture(Texture2D& texture)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    texture.TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    return buffer;
}

template <class Kind> size_t ReadInto(Texture2D& texture, dynamic_array<UInt8>& buffer)
{
    MemoryCacheReader reader(buffer);
    Kind transfer(0);
    transfer.SetupRead(reader, 0, buffer.size());
    if constexpr (std::is_same_v<Kind, BinaryReadTransfer>)
        texture.TransferBinaryRead(transfer);
    else
        texture.TransferSwappedBinaryRead(transfer);
    return transfer.EndReading();
}

// Every 32-bit value and count byte-reversed, as a machine of the other byte order wrote it.
void SwapStored(StoredTexture& stored, dynamic_array<UInt8>& buffer)
{
    (void)stored;
    auto swap32 = [&](size_t offset) {
        std::swap(buffer[offset], buffer[offset + 3]);
        std::swap(buffer[offset + 1], buffer[offset + 2]);
    };
    size_t offset = 0;
    const size_t nameLength = buffer[0] | buffer[1] << 8;
    swap32(0);
    offset = (4 + nameLength + 3) & ~size_t(3);
    for (int i = 0; i < 5; ++i, offset += 4)
        swap32(offset);
    offset += 4; // two bools and alignment
    for (int i = 0; i < 2 + 4 + 2; ++i, offset += 4)
        swap32(offset);
    const size_t dataLength = buffer[offset] | buffer[offset + 1] << 8;
    swap32(offset);
    offset += 4 + ((dataLength + 3) & ~size_t(3));
    swap32(offset);
    swap32(offset + 4);
    swap32(offset + 8);
}
} // namespace

TEST_F(TextureFixture, StoredFormRoundTripsAndUploadsAfterLoad)
{
    Texture2D* texture = MakeGradient(8, 4, true);
    texture->SetName("Grad");
    texture->GetSettings().m_FilterMode = 2;
    texture->SetStoredColorSpace(1);
    dynamic_array<UInt8> bytes = WriteTexture(*texture);

    Texture2D* loaded = NewTexture();
    EXPECT_EQ(ReadInto<BinaryReadTransfer>(*loaded, bytes), bytes.size());
    EXPECT_STREQ(loaded->GetName(), "Grad");
    EXPECT_EQ(loaded->GetDataWidth(), 8);
    EXPECT_EQ(loaded->CountMipmaps(), 4);
    EXPECT_EQ(loaded->GetSettings().m_FilterMode, 2);
    EXPECT_EQ(loaded->GetStoredColorSpace(), 1);
    ASSERT_NE(loaded->GetTextureData(), nullptr);
    EXPECT_EQ(std::memcmp(loaded->GetTextureData()->GetData(), texture->GetTextureData()->GetData(),
                          texture->GetTextureData()->GetTotalImageBytes()),
              0);
    m_Device.ClearCalls();
    loaded->AwakeAfterLoad(0);
    EXPECT_EQ(CallsStartingWith("UploadTexture2D").size(), 1u);
    EXPECT_EQ(TextureIDMap::Find(loaded->GetTextureID()), loaded);
}

TEST_F(TextureFixture, ByteSwappedStreamsSwapSixteenBitPixelWords)
{
    StoredTexture stored;
    stored.format = kTexFormatRGB565;
    stored.imageSize = 16;
    stored.data = {0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    dynamic_array<UInt8> bytes = WriteStored(stored);
    SwapStored(stored, bytes);
    Texture2D* loaded = NewTexture();
    EXPECT_EQ(ReadInto<SwappedBinaryReadTransfer>(*loaded, bytes), bytes.size());
    EXPECT_EQ(loaded->GetDataWidth(), 4);
    EXPECT_EQ(loaded->GetStoredTextureFormat(), kTexFormatRGB565);
    ASSERT_NE(loaded->GetTextureData(), nullptr);
    const uint8_t expected[4] = {0x34, 0x12, 0x78, 0x56};
    EXPECT_EQ(std::memcmp(loaded->GetTextureData()->GetData(), expected, 4), 0);
}

TEST_F(TextureFixture, VersionOneMipMapFlagGivesTheFullChainOfTheDeviceSize)
{
    GetGraphicsCaps().npotSupport = 1;
    StoredTexture stored;
    stored.version = 1;
    stored.mipMap = true;
    stored.width = 12;
    stored.height = 12;
    stored.imageSize = int32_t(ComputeFullMipChainSize(12, 12, kTexFormatRGBA32));
    stored.data.assign(size_t(stored.imageSize), 0x40);
    dynamic_array<UInt8> bytes = WriteStored(stored);
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0);
        build.TransferRoot(stored, "Texture2D");
    }
    tree.GetNode(0).m_Version = 1;
    Texture2D* loaded = NewTexture();
    MemoryCacheReader reader(bytes);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, bytes.size());
    loaded->TransferTypeTreeRead(transfer);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    // 12 is below full support: its device size with mips is 16, whose chain has 5 levels.
    EXPECT_EQ(loaded->CountMipmaps(), 5);
    EXPECT_EQ(loaded->GetGLWidth(), 16);
}

TEST_F(TextureFixture, DamagedShapesLeaveTheTextureWithoutPixels)
{
    struct Case
    {
        const char* name;
        int32_t width;
        int32_t imageSize;
        int32_t imageCount;
        size_t dataBytes;
        const char* message;
    };
    const Case cases[] = {
        {"fewer bytes than the images", 4, 32, 1, 16, "Texture data size does not match its image size"},
        {"more bytes than the images", 4, 32, 1, 48, "Texture data size does not match its image size"},
        {"image count beyond the bytes", 4, 32, 6, 32, "Texture data size does not match its image size"},
        // Refused before a block is sized from it: the bytes are what the file holds.
        {"image size of gigabytes over a few bytes", 4, 0x7FFFFFF0, 1, 32,
         "Texture data size does not match its image size"},
        {"side above 16384", 20000, 32, 1, 32, "Texture has out of range width / height"},
        {"negative image size", 4, -32, 1, 32, "Texture has out of range width / height"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredTexture stored;
        stored.width = c.width;
        stored.imageSize = c.imageSize;
        stored.imageCount = c.imageCount;
        stored.data.assign(c.dataBytes, 0x11);
        dynamic_array<UInt8> bytes = WriteStored(stored);
        LogCapture log;
        Texture2D* loaded = NewTexture();
        EXPECT_EQ(ReadInto<BinaryReadTransfer>(*loaded, bytes), bytes.size());
        EXPECT_EQ(loaded->GetTextureData(), nullptr);
        EXPECT_EQ(log.Count(c.message), 1);
        loaded->AwakeAfterLoad(0);
    }
}
