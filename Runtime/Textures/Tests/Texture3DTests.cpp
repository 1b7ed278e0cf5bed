#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/StringUtility.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"
#include "Runtime/Textures/Texture3D.h"

class Texture3DTest : public TextureFixture
{
protected:
    void SetUp() override
    {
        TextureFixture::SetUp();
        GetGraphicsCaps().has3DTexture = true;
    }
    void TearDown() override
    {
        for (Texture3D* volume : m_Volumes)
            Object::DeleteObjectNow(volume);
        TextureFixture::TearDown();
    }
    Texture3D* NewVolume(const char* name = "Volume")
    {
        Texture3D* volume = NewObjectWithLabel<Texture3D>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(volume);
        volume->SetName(name);
        m_Volumes.push_back(volume);
        return volume;
    }
    std::vector<Texture3D*> m_Volumes;
};

TEST_F(Texture3DTest, InitialisationChecksAndTheFilledBuffer)
{
    struct Case
    {
        int width, height, depth, format;
        const char* message;
    };
    const Case cases[] = {
        {48, 4, 4, kTexFormatRGBA32, "Texture3D has non-power of two size"},
        {4, 4, 4, kTexFormatDXT1, "Invalid texture format for Texture3D"},
        {4, 4, 4, kTexFormatBGRA32, "Invalid texture format for Texture3D"},
        {4096, 1, 1, kTexFormatRGBA32, "Texture3D has out of range width / height / depth"},
        {2048, 2048, 2048, kTexFormatRGBA32, "Texture3D is too large"},
        {1024, 1024, 512, kTexFormatRGBA32, "Texture3D is too large"}, // exactly 2^31 bytes
    };
    for (const Case& c : cases)
    {
        Texture3D* volume = NewVolume();
        LogEntryCapture log;
        EXPECT_FALSE(volume->InitTexture(c.width, c.height, c.depth, c.format, false));
        EXPECT_EQ(log.messages(), std::vector<std::string>{c.message}) << c.width << " " << c.format;
        EXPECT_EQ(volume->GetData(), nullptr);
    }

    Texture3D* volume = NewVolume();
    ASSERT_TRUE(volume->InitTexture(4, 4, 16, kTexFormatAlpha8, false));
    EXPECT_EQ(volume->GetDataSize(), 256u);
    EXPECT_EQ(volume->GetRuntimeMemorySize(), 256);
    for (size_t i = 0; i < 257; ++i) // the spare pixel is filled too
        ASSERT_EQ(volume->GetData()[i], 0xCD) << i;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(volume->GetData()) % 32, 0u);
    EXPECT_FLOAT_EQ(volume->GetTexelSizeX(), 0.25f);
    EXPECT_TRUE(CallsStartingWith("UploadTexture3D").empty()) << "nothing is uploaded yet";

    ASSERT_TRUE(volume->InitTexture(4, 2, 8, kTexFormatRGBA32, true));
    EXPECT_EQ(volume->CountMipmaps(), 4);
    EXPECT_EQ(volume->GetDataSize(), uint32_t(4 * (4 * 2 * 8 + 2 * 1 * 4 + 1 * 1 * 2 + 1)));
}

TEST_F(Texture3DTest, UploadsOnlyWhereTheDeviceHasVolumeTextures)
{
    Texture3D* volume = NewVolume();
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatRGBA32, false));
    volume->Apply(false);
    const int id = volume->GetTextureID();
    EXPECT_EQ(CallsStartingWith("UploadTexture3D"),
              std::vector<std::string>{FormatString("UploadTexture3D %d 32 2 2 2 4 1", id)});
    EXPECT_EQ(CallsStartingWith("SetTextureParams"),
              std::vector<std::string>{FormatString("SetTextureParams %d 3 1 0 1 0 0 0 2", id)});
    EXPECT_TRUE(volume->IsUploaded());
    EXPECT_NE(volume->GetData(), nullptr) << "the data stays after upload";
    volume->UnloadFromGfxDevice(false);
    EXPECT_FALSE(volume->IsUploaded());
    EXPECT_EQ(CallsStartingWith("DeleteTexture"),
              std::vector<std::string>{FormatString("DeleteTexture %d", id)});

    GetGraphicsCaps().has3DTexture = false;
    Texture3D* other = NewVolume();
    ASSERT_TRUE(other->InitTexture(2, 2, 2, kTexFormatRGBA32, false));
    EXPECT_FALSE(other->UploadTexture(true));
    other->AwakeAfterLoad(0);
    EXPECT_FALSE(other->IsUploaded());
    EXPECT_NE(other->GetData(), nullptr);
    EXPECT_EQ(CallsStartingWith("UploadTexture3D").size(), 1u);
}

TEST_F(Texture3DTest, MipsRebuildThroughTheVolume)
{
    Texture3D* volume = NewVolume();
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatAlpha8, true));
    uint8_t* data = volume->GetData();
    for (int i = 0; i < 8; ++i)
        data[i] = uint8_t(i * 10);
    volume->Apply(true);
    EXPECT_EQ(data[8], 35) << "the one pixel of level 1 averages all eight";
    EXPECT_EQ(CallsStartingWith("UploadTexture3D").size(), 1u);
}

namespace
{
struct StoredVolume
{
    int version = 2;
    int32_t width = 2, height = 2, depth = 2, format = kTexFormatAlpha8, mipCount = 1;
    bool mipMap = false;
    uint32_t dataSize = 8;
    GLTextureSettings settings;
    std::vector<uint8_t> data = std::vector<uint8_t>(8, 0x11);

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        EngineString name = "Stored";
        transfer.TransferString(name, "m_Name");
        transfer.Align();
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(depth, "m_Depth");
        transfer.Transfer(format, "m_Format");
        if (version == 1)
            transfer.Transfer(mipMap, "m_MipMap");
        else
            transfer.Transfer(mipCount, "m_MipCount");
        transfer.Align();
        transfer.Transfer(dataSize, "m_DataSize");
        transfer.Transfer(settings, "m_TextureSettings");
        UInt32 count = UInt32(data.size());
        transfer.TransferTypelessData(count, "image data");
        transfer.TransferTypelessDataBytes(count, data.data());
    }
};

dynamic_array<UInt8> WriteVolume(StoredVolume& stored)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    transfer.TransferRoot(stored, "Texture3D");
    transfer.CompleteWriting();
    return buffer;
}

size_t ReadVolume(Texture3D& volume, dynamic_array<UInt8>& bytes, int storedVersion)
{
    if (storedVersion == 2)
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.SetupRead(reader, 0, bytes.size());
        volume.TransferBinaryRead(transfer);
        return transfer.EndReading();
    }
    StoredVolume layout;
    layout.version = storedVersion;
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0);
        build.TransferRoot(layout, "Texture3D");
    }
    tree.GetNode(0).m_Version = SInt16(storedVersion);
    MemoryCacheReader reader(bytes);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, bytes.size());
    volume.TransferTypeTreeRead(transfer);
    return transfer.EndReading();
}
} // namespace

TEST_F(Texture3DTest, StoredFormsLoadAndUpload)
{
    struct Case
    {
        const char* name;
        int version;
        bool mipMap;
        int32_t mipCount;
        uint32_t storedDataSize;
        size_t bytes;
        int expectedMips;
        uint32_t expectedDataSize;
        bool uploads;
    };
    const Case cases[] = {
        {"plain", 2, false, 1, 8, 8, 1, 8, true},
        {"stored size disagrees: the bytes win", 2, false, 1, 500, 8, 1, 8, true},
        {"version 1 with mips", 1, true, 0, 10, 10, 2, 10, true},
        {"version 1 without mips", 1, false, 0, 8, 8, 1, 8, true},
        {"shorter than its levels need", 2, false, 2, 8, 8, 2, 8, false},
        {"no bytes", 2, false, 1, 0, 0, 1, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredVolume stored;
        stored.version = c.version;
        stored.mipMap = c.mipMap;
        stored.mipCount = c.mipCount;
        stored.dataSize = c.storedDataSize;
        stored.data.assign(c.bytes, 0x11);
        dynamic_array<UInt8> bytes = WriteVolume(stored);
        Texture3D* volume = NewVolume();
        EXPECT_EQ(ReadVolume(*volume, bytes, c.version), bytes.size());
        EXPECT_STREQ(volume->GetName(), "Stored");
        EXPECT_EQ(volume->GetDepth(), 2);
        EXPECT_EQ(volume->CountMipmaps(), c.expectedMips);
        EXPECT_EQ(volume->GetDataSize(), c.expectedDataSize);
        LogEntryCapture log;
        volume->AwakeAfterLoad(0);
        EXPECT_EQ(volume->IsUploaded(), c.uploads);
        if (!c.uploads && c.bytes != 0)
        {
            EXPECT_EQ(log.messages(),
                      std::vector<std::string>{
                          "Texture3D data is smaller than its size, format and mip levels need"});
        }
    }

    // The written form reads back as written.
    Texture3D* volume = NewVolume("Written");
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatRGBA32, true));
    volume->GetSettings().m_FilterMode = 0;
    dynamic_array<UInt8> bytes;
    {
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.SetupWrite(writer);
        volume->TransferBinaryWrite(transfer);
        transfer.CompleteWriting();
    }
    Texture3D* loaded = NewVolume();
    EXPECT_EQ(ReadVolume(*loaded, bytes, 2), bytes.size());
    EXPECT_STREQ(loaded->GetName(), "Written");
    EXPECT_EQ(loaded->GetDataSize(), volume->GetDataSize());
    EXPECT_EQ(loaded->CountMipmaps(), 2);
    EXPECT_EQ(loaded->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(memcmp(loaded->GetData(), volume->GetData(), volume->GetDataSize()), 0);

    // Its own type tree describes the written layout: a safe read gives the same volume.
    TypeTree tree;
    GenerateTypeTree(*volume, "Texture3D", tree, 0);
    MemoryCacheReader reader(bytes);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, bytes.size());
    Texture3D* safe = NewVolume();
    safe->TransferTypeTreeRead(transfer);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    EXPECT_EQ(safe->CountMipmaps(), 2);
    EXPECT_EQ(safe->GetDataSize(), volume->GetDataSize());
}
