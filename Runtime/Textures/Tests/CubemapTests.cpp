#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/StringUtility.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "Runtime/Textures/AsyncUploadManager.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

class CubemapTest : public TextureFixture
{
protected:
    Cubemap* NewCubemap(const char* name = "Cube")
    {
        Cubemap* cube = NewObjectWithLabel<Cubemap>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(cube);
        cube->SetName(name);
        m_Textures.push_back(cube);
        return cube;
    }
    // Every byte of face f is f * 10 + 1.
    Cubemap* MakeFaces(int size, int format, int flags)
    {
        Cubemap* cube = NewCubemap();
        EXPECT_TRUE(cube->InitTexture(size, size, format, flags, 1, -1, nullptr));
        SharedTextureData& block = const_cast<SharedTextureData&>(*cube->GetTextureData());
        for (int face = 0; face < 6; ++face)
            memset(block.GetImageData(face), face * 10 + 1, size_t(block.GetImageSize()));
        return cube;
    }
};

TEST_F(CubemapTest, InitialisationWantsSquarePowerOfTwoFaces)
{
    struct Case
    {
        int width, height;
        const char* message;
    };
    const Case cases[] = {
        {64, 32, "Cubemap faces must be square"},
        {48, 48, "Texture has non-power of two size"},
        {0, 0, "Texture has non-power of two size"},
    };
    for (const Case& c : cases)
    {
        Cubemap* cube = NewCubemap();
        LogEntryCapture log;
        EXPECT_FALSE(cube->InitTexture(c.width, c.height, kTexFormatRGBA32, 0, 6, -1, nullptr));
        EXPECT_EQ(log.messages(), std::vector<std::string>{c.message}) << c.width << "x" << c.height;
        EXPECT_EQ(cube->GetTextureData(), nullptr);
    }
    Cubemap* cube = NewCubemap();
    ASSERT_TRUE(cube->InitTexture(8, 8, kTexFormatRGBA32, kTextureCreateMipChain, 1, -1, nullptr));
    EXPECT_EQ(cube->GetTextureData()->GetImageCount(), 6) << "the image count asked for is ignored";
    EXPECT_EQ(cube->CountMipmaps(), 4);
    EXPECT_EQ(cube->GetDimension(), kTexDimCUBE);
}

TEST_F(CubemapTest, UploadsSixFacesAndForcesClamp)
{
    Cubemap* cube = MakeFaces(4, kTexFormatRGBA32, 0);
    cube->GetSettings().m_WrapMode = 0;
    cube->UploadTexture(false);
    const int id = cube->GetTextureID();
    EXPECT_EQ(CallsStartingWith("UploadTextureCube"),
              std::vector<std::string>{FormatString("UploadTextureCube %d %d 4 4 1", id, 6 * 64)});
    EXPECT_EQ(CallsStartingWith("SetTextureParams"),
              std::vector<std::string>{FormatString("SetTextureParams %d 4 1 1 1 0 0 0 2", id)});
    EXPECT_EQ(cube->GetSettings().m_WrapMode, 1);
    EXPECT_TRUE(cube->IsUploaded());
    EXPECT_EQ(TextureIDMap::Find(id), cube);

    // Not readable: the pixels leave memory once on the device.
    cube->SetIsReadable(false);
    cube->UploadTexture(true);
    EXPECT_EQ(cube->GetTextureData(), nullptr);
    LogEntryCapture log;
    cube->UploadTexture(true);
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"GetGLWidth() != GetGLHeight() || GetImageCount() != 6"});
    EXPECT_EQ(CallsStartingWith("UploadTextureCube").size(), 2u);
}

TEST_F(CubemapTest, MipsRebuildPerFace)
{
    Cubemap* cube = MakeFaces(4, kTexFormatRGBA32, kTextureCreateMipChain);
    SharedTextureData& block = const_cast<SharedTextureData&>(*cube->GetTextureData());
    for (int face = 0; face < 6; ++face)
        memset(block.GetImageData(face) + 64, 0, size_t(block.GetImageSize() - 64));
    cube->RebuildMipMap();
    for (int face = 0; face < 6; ++face)
    {
        const uint8_t* data = cube->GetTextureData()->GetImageData(face);
        EXPECT_EQ(data[64], face * 10 + 1) << "level 1 of face " << face;
        EXPECT_EQ(data[64 + 16 + 3], face * 10 + 1) << "level 2 of face " << face;
    }

    Cubemap* compressed = MakeFaces(4, kTexFormatDXT1, kTextureCreateMipChain);
    LogEntryCapture log;
    compressed->RebuildMipMap();
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"Rebuilding mipmaps of compressed textures is not supported"});
}

TEST_F(CubemapTest, StoredFormCarriesTheSourceTexturesAndReadsAsACube)
{
    Cubemap* cube = MakeFaces(2, kTexFormatRGBA32, 0);
    dynamic_array<UInt8> bytes;
    {
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.SetupWrite(writer);
        cube->TransferBinaryWrite(transfer);
        transfer.CompleteWriting();
    }
    // The Texture2D part, then six null references (4 + 8 bytes each) behind their count.
    ASSERT_GE(bytes.size(), 4u + 6 * 12);
    const size_t tail = bytes.size() - 6 * 12 - 4;
    EXPECT_EQ(bytes[tail], 6);
    Cubemap* loaded = NewCubemap("Loaded");
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.SetupRead(reader, 0, bytes.size());
    loaded->TransferBinaryRead(transfer);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    EXPECT_EQ(loaded->GetSourceTextures().size(), 6u);
    EXPECT_EQ(loaded->GetDimension(), kTexDimCUBE);
    EXPECT_EQ(loaded->GetTextureData()->GetImageCount(), 6);
    EXPECT_EQ(loaded->GetTextureData()->GetImageData(5)[0], 51);
    loaded->AwakeAfterLoad(0);
    EXPECT_EQ(CallsStartingWith("UploadTextureCube").size(), 1u);
}

TEST_F(CubemapTest, StreamedUploadCommandIsOneCubeOfSixFaces)
{
    Cubemap* cube = MakeFaces(4, kTexFormatRGBA32, 0);
    cube->GetSettings().m_WrapMode = 0;
    StreamingInfo stream;
    stream.path = "faces.resS";
    stream.size = 6 * 64;
    cube->SetStreamData(stream);
    AsyncUploadRequest command;
    ASSERT_TRUE(cube->FillAsyncUploadCommand(command));
    EXPECT_EQ(command.imageSize, 64);
    EXPECT_EQ(command.imageCount, 1);
    EXPECT_EQ(command.dataSize, 6u * 64);
    EXPECT_EQ(command.width, 4);
    EXPECT_EQ(command.height, 4);
    EXPECT_EQ((command.formatWord >> kAsyncUploadWrapShift) & 3, 1u);
    EXPECT_EQ((command.formatWord >> kAsyncUploadDimensionShift) & 0xF, uint32_t(kTexDimCUBE));
    EXPECT_EQ(command.formatWord & (kAsyncUploadConvert | kAsyncUploadUnscaledFollows), 0u);
    EXPECT_EQ(cube->GetSettings().m_WrapMode, 1);

    stream.size = 64; // one face's worth
    cube->SetStreamData(stream);
    EXPECT_FALSE(cube->FillAsyncUploadCommand(command));
}
