#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Kits/ProcKit/ProcKitGraph.h"
#include "Kits/UIKit/Sandbox.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TempDirectory.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Procedural/ProceduralOutputCache.h"
#include "Runtime/Procedural/ProcKitSystem.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CopySerialized.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Support/CacheFolders.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

namespace
{
// Inputs 10 "tint" (float3), 11 "$time" (float1); output 100 (4x2, one level): R = tint.x,
// G = 0.25 + 0.5 * $time, B = 0, A = 1.
std::vector<uint8_t> ProceduralTestAssembly()
{
    prockit::Graph graph;
    graph.prototype = "Sample";
    prockit::GraphInput tint;
    tint.uid = 10;
    tint.type = prockit::kInputFloat3;
    tint.identifier = "tint";
    prockit::GraphInput time;
    time.uid = 11;
    time.type = prockit::kInputFloat1;
    time.identifier = "$time";
    graph.inputs = {tint, time};
    prockit::GraphOutput output;
    output.uid = 100;
    output.width = 4;
    output.height = 2;
    output.mipCount = 1;
    output.rules[0].source = prockit::kRuleInput;
    output.rules[0].inputUID = 10;
    output.rules[1].source = prockit::kRuleInput;
    output.rules[1].inputUID = 11;
    output.rules[1].scale = 0.5f;
    output.rules[1].bias = 0.25f;
    output.rules[2].scale = 0.0f;
    output.rules[3].bias = 1.0f;
    output.rules[3].scale = 0.0f;
    graph.outputs = {output};
    return prockit::WriteAssembly({graph});
}

// Input 12 "mask" (image); output 100 (2x2, one level): R, G = the mask's R, G; B = 0, A = 1.
std::vector<uint8_t> ProceduralMaskAssembly()
{
    prockit::Graph graph;
    graph.prototype = "Masked";
    prockit::GraphInput mask;
    mask.uid = 12;
    mask.type = prockit::kInputImage;
    mask.identifier = "mask";
    graph.inputs = {mask};
    prockit::GraphOutput output;
    output.uid = 100;
    output.width = 2;
    output.height = 2;
    output.mipCount = 1;
    for (int c = 0; c < 2; ++c)
    {
        output.rules[c].source = prockit::kRuleImage;
        output.rules[c].inputUID = 12;
        output.rules[c].component = uint8_t(c);
    }
    output.rules[2].scale = 0.0f;
    output.rules[3].bias = 1.0f;
    output.rules[3].scale = 0.0f;
    graph.outputs = {output};
    return prockit::WriteAssembly({graph});
}

ProcKitInput ProceduralTestInput(const char* name, int internalType, uint32_t uid)
{
    ProcKitInput input;
    input.name = name;
    input.internalType = internalType;
    input.internalIdentifier = uid;
    input.alteredTexturesUID = {100};
    return input;
}

class ProceduralFixture : public TextureFixture
{
protected:
    void SetUp() override
    {
        TextureFixture::SetUp();
        system = GetProcKitSystem();
        ASSERT_NE(system, nullptr);
        system->WaitForIdle(nullptr);
    }
    void TearDown() override
    {
        system->WaitForIdle(nullptr);
        for (Object* object : objects)
            Object::DeleteObjectNow(object);
        system->WaitForIdle(nullptr);
        TextureFixture::TearDown();
    }

    ProceduralTexture* NewProceduralTexture(uint32_t storedUID)
    {
        ProceduralTexture* texture = NewObjectWithLabel<ProceduralTexture>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(texture);
        texture->GetOutput().storedUID = storedUID;
        texture->GetOutput().format = 1;
        texture->GetOutput().alphaSourceIsGrayscale = 0;
        objects.push_back(texture);
        return texture;
    }

    // A readable material of the sample package with one texture, not yet awakened.
    ProceduralMaterial* NewMaterial(int loadingBehavior = 1, uint32_t flags = kProcReadable)
    {
        if (package == nullptr)
        {
            package = NewObjectWithLabel<ProcKitArchive>(kMemBaseObject, kMemBaseObject);
            Object::AssignNewInstanceID(package);
            package->SetAssembly(ProceduralTestAssembly());
            objects.push_back(package);
        }
        ProceduralMaterial* material = NewObjectWithLabel<ProceduralMaterial>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(material);
        material->SetName("Sample");
        material->SetPackage(package);
        material->SetLoadingBehavior(loadingBehavior);
        material->SetFlags(flags);
        ProcKitInput tint = ProceduralTestInput("tint", 2, 10);
        tint.value.scalar[0] = 0.2f;
        material->GetData().inputs = {tint, ProceduralTestInput("$time", 0, 11)};
        ProceduralTexture* texture = NewProceduralTexture(100);
        texture->AwakeAfterLoad(0);
        material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
        objects.insert(objects.begin(), material);
        return material;
    }

    // A readable material of the mask package whose image input is the texture (or none).
    ProceduralMaterial* NewMaskedMaterial(Texture2D* mask)
    {
        ProcKitArchive* masks = NewObjectWithLabel<ProcKitArchive>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(masks);
        masks->SetAssembly(ProceduralMaskAssembly());
        objects.push_back(masks);
        ProceduralMaterial* material = NewObjectWithLabel<ProceduralMaterial>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(material);
        material->SetName("Masked");
        material->SetPackage(masks);
        material->SetLoadingBehavior(1);
        material->SetFlags(kProcReadable);
        ProcKitInput input = ProceduralTestInput("mask", prockit::kInputImage, 12);
        input.value.texture = PPtr<Texture2D>(mask);
        material->GetData().inputs = {input};
        ProceduralTexture* texture = NewProceduralTexture(100);
        texture->AwakeAfterLoad(0);
        material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
        objects.insert(objects.begin(), material);
        return material;
    }

    ProceduralTexture* TextureOf(ProceduralMaterial* material, size_t index = 0)
    {
        return material->GetTextures()[index];
    }

    ProcKitSystem* system = nullptr;
    ProcKitArchive* package = nullptr;
    std::vector<Object*> objects;
};

ProcKitOutputResult ProceduralTestResult(int width, int height, int mipCount)
{
    ProcKitOutputResult result;
    result.width = uint16_t(width);
    result.height = uint16_t(height);
    result.mipCount = uint8_t(mipCount);
    const size_t levels = mipCount == 0 ? size_t(prockit::FullMipCount(width, height)) : size_t(mipCount);
    result.pixels = ProcKitAllocateOutput(prockit::MipChainBytes(width, height, int(levels)), 16);
    return result;
}
} // namespace

TEST_F(ProceduralFixture, LoadedMaterialIsLinkedGeneratedAndUploaded)
{
    ProceduralMaterial* material = NewMaterial();
    EXPECT_EQ(TextureOf(material)->GetOutput().uploadState, 1) << "the placeholder until generated";
    material->AwakeAfterLoad(0);
    EXPECT_EQ(material->PendingGenerations(), 1);
    system->WaitForIdle(nullptr);

    ProceduralTexture* texture = TextureOf(material);
    EXPECT_EQ(material->GetFlags() & kProcBroken, 0u);
    EXPECT_NE(material->GetKitHandle(), nullptr);
    EXPECT_EQ(material->PendingGenerations(), 0);
    EXPECT_EQ(texture->GetOutput().uploadState, 4);
    EXPECT_EQ(texture->GetDataWidth(), 4);
    EXPECT_EQ(texture->GetDataHeight(), 2);
    ASSERT_EQ(texture->GetBakedData().size(), 4u * 2u * 4u) << "readable: a CPU copy of the top level";
    // R = tint.x = 0.2, G = 0.25 + 0.5 * 0, A = 1.
    EXPECT_EQ(texture->GetBakedData()[0], uint8_t(0.2f * 255.0f + 0.5f));
    EXPECT_EQ(texture->GetBakedData()[1], uint8_t(0.25f * 255.0f + 0.5f));
    EXPECT_EQ(texture->GetBakedData()[3], 255);

    // A changed input generates again with the new value.
    const float tint[4] = {1.0f, 0, 0, 0};
    material->SetInputValue("tint", tint);
    material->QueueGeneration();
    system->WaitForIdle(nullptr);
    EXPECT_EQ(texture->GetBakedData()[0], 255);
    EXPECT_EQ(material->PendingGenerations(), 0);
}

TEST_F(ProceduralFixture, ARenderersOwnInstanceIsAProceduralCloneWithItsOwnTextures)
{
    ProceduralMaterial* source = NewMaterial();
    source->AwakeAfterLoad(0);
    system->WaitForIdle(nullptr);
    ProceduralTexture* sourceTexture = TextureOf(source);
    ASSERT_EQ(sourceTexture->GetBakedData().size(), 32u);

    MeshRenderer* renderer = NewObjectWithLabel<MeshRenderer>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(renderer);
    objects.push_back(renderer);
    Material* instance = Material::GetOrCreateInstance(source, *renderer, true);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance, source);
    ASSERT_EQ(instance->GetClassID(), ProceduralMaterial::kClassID) << "not a plain material copy";
    objects.insert(objects.begin(), instance);
    ProceduralMaterial* clone = static_cast<ProceduralMaterial*>(instance);
    EXPECT_EQ(clone->GetOwner(), renderer->GetInstanceID());
    EXPECT_STREQ(clone->GetName(), "Sample (Instance)");
    EXPECT_EQ(clone->GetFlags() & (kProcRebuildTextures | kProcLinkedInPackage),
              uint32_t(kProcRebuildTextures | kProcLinkedInPackage));
    EXPECT_EQ(Material::GetOrCreateInstance(clone, *renderer, true), clone) << "the renderer's own instance is kept";

    // The clone's first generation makes textures of its own; a change to it leaves the source alone.
    const float red[4] = {1.0f, 0, 0, 0};
    clone->SetInputValue("tint", red);
    clone->QueueGeneration();
    system->WaitForIdle(nullptr);
    ProceduralTexture* cloneTexture = TextureOf(clone);
    ASSERT_NE(cloneTexture, nullptr);
    EXPECT_NE(cloneTexture, sourceTexture);
    EXPECT_EQ(cloneTexture->GetOwner(), clone);
    ASSERT_EQ(cloneTexture->GetBakedData().size(), 32u);
    EXPECT_EQ(cloneTexture->GetBakedData()[0], 255);
    EXPECT_EQ(sourceTexture->GetBakedData()[0], uint8_t(0.2f * 255.0f + 0.5f));
    EXPECT_EQ(TextureOf(source), sourceTexture);

    // Any other material still takes the plain copy.
    Material* plain = Material::CreateMaterial(nullptr, 0);
    objects.push_back(plain);
    Material* plainInstance = Material::GetOrCreateInstance(plain, *renderer, true);
    objects.insert(objects.begin(), plainInstance);
    EXPECT_EQ(plainInstance->GetClassID(), Material::kClassID);
}

TEST_F(ProceduralFixture, ImageInputsAreReadFromTheirTextures)
{
    enum Mask
    {
        kGradient,
        kNoPixels,
        kNone,
    };
    struct Case
    {
        const char* what;
        Mask mask;
        // Level 0 of the output, texel (x, y) at [y][x], as R, G.
        uint8_t expected[2][2][2];
        const char* message;
    };
    const Case cases[] = {
        {"a readable texture arrives upright", kGradient, {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}}, nullptr},
        {"a texture without pixels reads opaque red", kNoPixels, {{{255, 0}, {255, 0}}, {{255, 0}, {255, 0}}},
         "ProceduralMaterial(Masked): Unexpected error (Texture input is not in RAM), try a reimport"},
        {"no texture reads nothing", kNone, {{{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}}, nullptr},
    };
    for (const Case& c : cases)
    {
        Texture2D* mask = c.mask == kGradient ? MakeGradient(2, 2, false)
                          : c.mask == kNoPixels ? NewTexture("Bare")
                                                : nullptr;
        LogCapture log;
        ProceduralMaterial* material = NewMaskedMaterial(mask);
        material->AwakeAfterLoad(0);
        system->WaitForIdle(nullptr);
        EXPECT_EQ(material->GetFlags() & kProcBroken, 0u) << c.what;
        const std::vector<uint8_t>& baked = TextureOf(material)->GetBakedData();
        ASSERT_EQ(baked.size(), 2u * 2u * 4u) << c.what;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
            {
                const uint8_t* texel = baked.data() + (y * 2 + x) * 4;
                EXPECT_EQ(texel[0], c.expected[y][x][0]) << c.what << " at " << x << "," << y;
                EXPECT_EQ(texel[1], c.expected[y][x][1]) << c.what << " at " << x << "," << y;
            }
        if (c.message != nullptr)
            EXPECT_EQ(log.Count(c.message), 1) << c.what;
        else
            EXPECT_EQ(log.Size(), 0u) << c.what;
    }
}

TEST_F(ProceduralFixture, TwoMaterialsOfOnePrototypeLinkApartAndBothGenerate)
{
    ProceduralMaterial* first = NewMaterial();
    ProceduralMaterial* second = NewMaterial();
    const float red[4] = {1.0f, 0, 0, 0};
    second->GetData().inputs[0].value.scalar[0] = red[0];
    first->AwakeAfterLoad(0);
    second->AwakeAfterLoad(0);
    system->WaitForIdle(nullptr);
    ASSERT_NE(first->GetKitHandle(), nullptr);
    EXPECT_EQ(first->GetKitHandle(), second->GetKitHandle()) << "one link pass, one handle";
    EXPECT_NE(first->GetData().outputs[0].uid, second->GetData().outputs[0].uid) << "the second push was renumbered";
    EXPECT_EQ(TextureOf(first)->GetBakedData()[0], uint8_t(0.2f * 255.0f + 0.5f));
    EXPECT_EQ(TextureOf(second)->GetBakedData()[0], 255);
}

TEST_F(ProceduralFixture, InputValuesAreCheckedByKind)
{
    struct Case
    {
        const char* what;
        int type;
        int internalType;
        uint32_t flags;
        float given;
        float stored;
    };
    const Case cases[] = {
        {"enumeration keeps a value that truncates to an item", 7, 4, 0, 2.7f, 2.7f},
        {"enumeration takes the first item for an unknown value", 7, 4, 0, 5.0f, 0.0f},
        {"clamped integer rounds, then limits", 1, 4, kProcInputClamp, 10.6f, 10.0f},
        {"unclamped integer rounds", 1, 4, 0, 10.6f, 11.0f},
        {"clamped float limits", 1, 0, kProcInputClamp, -3.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        ProceduralMaterial* material = NewMaterial(0);
        ProcKitInput& input = material->GetData().inputs[0];
        input.type = c.type;
        input.internalType = c.internalType;
        input.flags = c.flags;
        input.minimum = 0;
        input.maximum = 10;
        input.enumValues = {{0, "a"}, {1, "b"}, {2, "c"}};
        input.value.scalar[0] = 1.0f;
        const float value[4] = {c.given, 0, 0, 0};
        material->ApplyInputValue(input, value);
        EXPECT_FLOAT_EQ(input.value.scalar[0], c.stored) << c.what;
        EXPECT_NE(input.flags & kProcInputChanged, 0u) << c.what;
    }
}

TEST_F(ProceduralFixture, UnchangedValuesRequestNothingButFrozenSeedRelinks)
{
    ProceduralMaterial* material = NewMaterial(0);
    ProcKitInput seed = ProceduralTestInput("$randomseed", 4, 13);
    seed.value.scalar[0] = 3;
    material->GetData().inputs.push_back(seed);
    ProcKitInput& tint = material->GetData().inputs[0];
    tint.flags = 0;
    const float same[4] = {tint.value.scalar[0], 0, 0, 0};
    material->ApplyInputValue(tint, same);
    EXPECT_EQ(tint.flags & kProcInputChanged, 0u);
    EXPECT_EQ(system->GetMainQueueSize(), 0u);

    material->SetLoadingBehavior(1);
    material->SetFlags(material->GetFlags() | kProcFreezeSeedAndSize);
    const float three[4] = {3, 0, 0, 0};
    material->ApplyInputValue(material->GetData().inputs.back(), three);
    EXPECT_EQ(material->GetFlags() & kProcFreezeSeedAndSize, 0u);
    ASSERT_EQ(system->GetMainQueueSize(), 1u);
    EXPECT_EQ(system->GetMainQueue().front().code, ProcKitCommand::kAddToLinkList);
}

TEST_F(ProceduralFixture, TimeInputFollowsTheUpdateRateAndResets)
{
    ProceduralMaterial* material = NewMaterial(0);
    material->SetAnimationUpdateRate(100);
    ProcKitInput& time = material->GetData().inputs[1];
    material->UpdateAnimation(0.05f);
    EXPECT_FLOAT_EQ(time.value.scalar[0], 0.0f) << "within the rate";
    material->UpdateAnimation(0.2f);
    EXPECT_FLOAT_EQ(time.value.scalar[0], 0.2f);
    material->UpdateAnimation(0.25f);
    EXPECT_FLOAT_EQ(time.value.scalar[0], 0.2f);
    material->UpdateAnimation(0.01f);
    EXPECT_FLOAT_EQ(time.value.scalar[0], 0.01f) << "an earlier time is a reset";
    material->SetAnimationUpdateRate(0);
    material->UpdateAnimation(5.0f);
    EXPECT_FLOAT_EQ(time.value.scalar[0], 0.01f) << "rate 0 turns animation off";
}

TEST_F(ProceduralFixture, StoredFormRoundTripsAndNormalisesOnRead)
{
    ProceduralMaterial* material = NewMaterial(4);
    material->SetFlags(kProcReadable | kProcOldGenerateAtLoad | kProcInputsChangedSinceCache);
    material->GetData().prototypeName.clear();

    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer write(0);
    write.SetupWrite(writer);
    write.TransferRoot(*material, "ProceduralMaterial");
    write.CompleteWriting();
    EXPECT_EQ(material->GetFlags() & kProcInputsChangedSinceCache, 0u) << "a save clears the cache block";

    ProceduralMaterial* copy = NewObjectWithLabel<ProceduralMaterial>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(copy);
    copy->SetName("Copy");
    objects.push_back(copy);
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer read(0);
    read.SetupRead(reader, 0, bytes.size());
    read.TransferRoot(*copy, "ProceduralMaterial");
    EXPECT_EQ(read.EndReading(), bytes.size());
    EXPECT_EQ(copy->GetLoadingBehavior(), 4);
    EXPECT_EQ(copy->GetFlags(), uint32_t(kProcReadable | kProcRegenerateAll));
    EXPECT_EQ(copy->GetData().prototypeName, "Sample") << "an empty name was written as the material's";
    ASSERT_EQ(copy->GetData().inputs.size(), 2u);
    EXPECT_EQ(copy->GetData().inputs[0].name, "tint");
    EXPECT_EQ(copy->GetData().inputs[0].alteredTexturesUID, std::set<uint32_t>{100});
    EXPECT_NE(copy->GetData().inputs[0].flags & kProcInputResend, 0u);

    ProceduralTexture* texture = NewProceduralTexture(100);
    texture->GetOutput().format = 7;
    dynamic_array<UInt8> textureBytes(kMemTempAlloc);
    MemoryCacheWriter textureWriter(textureBytes);
    BinaryWriteTransfer textureWrite(0);
    textureWrite.SetupWrite(textureWriter);
    textureWrite.TransferRoot(*texture, "ProceduralTexture");
    textureWrite.CompleteWriting();
    ProceduralTexture* read2 = NewProceduralTexture(0);
    MemoryCacheReader textureReader(textureBytes);
    BinaryReadTransfer textureRead(0);
    textureRead.SetupRead(textureReader, 0, textureBytes.size());
    textureRead.TransferRoot(*read2, "ProceduralTexture");
    EXPECT_EQ(read2->GetOutput().storedUID, 100u);
    EXPECT_EQ(read2->GetOutput().format, 0) << "Format 7 reads as 0";
}

TEST_F(ProceduralFixture, TextureUploadsReuseOrRecreateTheDeviceTexture)
{
    ProceduralTexture* texture = NewProceduralTexture(100);
    texture->AwakeAfterLoad(0);
    EXPECT_EQ(texture->GetOutput().uploadState, 1);
    EXPECT_EQ(texture->GetDataWidth(), 0) << "the placeholder leaves the device parameters alone";

    ProcKitOutputResult result = ProceduralTestResult(256, 128, 0);
    texture->UploadProcKitOutput(result);
    EXPECT_EQ(result.mipCount, 9) << "a full chain of 256x128";
    EXPECT_EQ(texture->CountMipmaps(), 9);
    EXPECT_EQ(texture->GetOutput().uploadState, 4);
    const std::string deleteCall = "DeleteTexture " + std::to_string(texture->GetTextureID());
    const size_t deletesBefore = m_Device.CountCalls(deleteCall);
    texture->UploadProcKitOutput(result);
    EXPECT_EQ(m_Device.CountCalls(deleteCall), deletesBefore) << "same shape: reused";
    ProcKitOutputResult smaller = ProceduralTestResult(128, 128, 1);
    texture->UploadProcKitOutput(smaller);
    EXPECT_EQ(m_Device.CountCalls(deleteCall), deletesBefore + 1) << "new shape: recreated";
    ProcKitFreeOutput(result.pixels);
    ProcKitFreeOutput(smaller.pixels);

    // Baked data with state 3 or 4 already set is not uploaded again at load.
    ProceduralTexture* baked = NewProceduralTexture(101);
    baked->GetBakedData().assign(16, 7);
    baked->SetBakedParameters(TextureParameters{2, 2, 1, kTexFormatRGBA32});
    baked->GetOutput().uploadState = 3;
    baked->AwakeAfterLoad(0);
    EXPECT_EQ(baked->GetBakedData().size(), 16u);
    baked->GetOutput().uploadState = 0;
    baked->AwakeAfterLoad(0);
    EXPECT_EQ(baked->GetOutput().uploadState, 3);
    EXPECT_TRUE(baked->GetBakedData().empty()) << "dropped after its upload";

    // Dropped pixels are read again from the texture's file; a texture never stored keeps its
    // device texture and uploads nothing.
    const size_t callsBefore = m_Device.GetCalls().size();
    baked->UploadToGfxDevice();
    EXPECT_EQ(baked->GetOutput().uploadState, 3);
    EXPECT_EQ(m_Device.GetCalls().size(), callsBefore) << "nothing to read the pixels from";
}

// A texture loaded with baked pixels drops them after their upload; when the device texture has to
// be made again, the pixels are read again from the texture's file.
TEST_F(ProceduralFixture, DroppedBakedPixelsAreReadAgainFromTheirFile)
{
    const bool ownFileSystem = GetFileSystemIfExists() == nullptr;
    if (ownFileSystem)
        CreateFileSystem();
    const bool ownManager = GetPersistentManagerPtr() == nullptr;
    if (ownManager)
        InitPathNamePersistentManager();
    const TempDirectory folder("ProceduralReload");
    ASSERT_FALSE(folder.Path().empty());
    const std::string path = folder / "baked.assets";
    {
        ProceduralTexture* source = NewProceduralTexture(100);
        source->GetBakedData().assign(16, 9);
        source->SetBakedParameters(TextureParameters{2, 2, 1, kTexFormatRGBA32});
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        WriteObjectToVector(*source, bytes, kTransferFileReferences);
        SerializedFileWriter writer;
        writer.SetWriteTypeTrees(false);
        writer.AddObject(1, SInt16(source->GetClassID()), bytes.data(), bytes.size(), source->GetClassID());
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    }
    ASSERT_EQ(GetPersistentManager().LoadFileCompletely(path), 0);
    ProceduralTexture* loaded =
        dynamic_cast<ProceduralTexture*>(PPtrToObject(GetPersistentManager().GetInstanceIDInFile(path, 1)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetOutput().uploadState, 3);
    EXPECT_TRUE(loaded->GetBakedData().empty());
    const size_t uploads = CallsStartingWith("UploadTexture2D").size();

    loaded->UploadToGfxDevice();
    EXPECT_EQ(CallsStartingWith("UploadTexture2D").size(), uploads + 1);
    const std::vector<uint8_t>* pixels = m_Device.GetUploadedTexture2D(loaded->GetTextureID());
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(*pixels, std::vector<uint8_t>(16, 9));
    EXPECT_EQ(loaded->GetOutput().uploadState, 3);
    EXPECT_TRUE(loaded->GetBakedData().empty()) << "dropped again after the upload";

    Object::DeleteObjectNow(loaded);
    GetPersistentManager().UnloadFile(path, false);
    if (ownManager)
        CleanupPersistentManager();
    if (ownFileSystem)
        DestroyFileSystem();
}

TEST_F(ProceduralFixture, PixelReadsNeedRawAndReadable)
{
    ProceduralMaterial* material = NewMaterial(0, 0);
    material->UpdateTextures();
    ProceduralTexture* texture = TextureOf(material);
    texture->GetBakedData().assign(4 * 2 * 4, 9);
    texture->SetBakedParameters(TextureParameters{4, 2, 1, kTexFormatRGBA32});
    std::vector<uint8_t> pixels(4 * 2 * 4, 0);
    texture->GetOutput().format = 0;
    EXPECT_FALSE(texture->ReadBakedPixels(pixels.data())) << "not RAW";
    texture->GetOutput().format = 1;
    EXPECT_FALSE(texture->ReadBakedPixels(pixels.data())) << "not readable";
    EXPECT_EQ(pixels[0], 0);
    material->SetFlags(kProcReadable);
    EXPECT_TRUE(texture->ReadBakedPixels(pixels.data()));
    EXPECT_EQ(pixels[0], 9);
}

TEST_F(ProceduralFixture, FortyOneFinishedMaterialsUploadFortyThenOneWithOneFence)
{
    std::vector<ProceduralMaterial*> materials;
    for (int i = 0; i < 41; ++i)
    {
        ProceduralMaterial* material = NewMaterial(0);
        material->UpdateTextures();
        material->PendingGenerations() = 1;
        materials.push_back(material);
        ProcKitCommand command;
        command.code = ProcKitCommand::kOutputResult;
        command.materialID = material->GetInstanceID();
        command.textureID = TextureOf(material)->GetInstanceID();
        command.result = ProceduralTestResult(4, 2, 1);
        system->PostResult(command, true);
    }
    system->Update(true);
    int uploaded = 0;
    for (ProceduralMaterial* material : materials)
        uploaded += TextureOf(material)->GetOutput().uploadState == 4;
    EXPECT_EQ(uploaded, 40);
    EXPECT_EQ(system->GetPendingUploadCount(), 1);
    EXPECT_EQ(system->GetFenceCount(), 0);
    system->Update(true);
    EXPECT_EQ(TextureOf(materials.back())->GetOutput().uploadState, 4);
    EXPECT_EQ(system->GetFenceCount(), 1);
    system->WaitForIdle(nullptr);
    EXPECT_EQ(system->GetFenceCount(), 0) << "the worker waited on the fence";
    for (ProceduralMaterial* material : materials)
        EXPECT_EQ(material->PendingGenerations(), 0);
}

TEST_F(ProceduralFixture, TwoGenerationRequestsBeforeHandOverMerge)
{
    ProceduralMaterial* material = NewMaterial();
    material->AwakeAfterLoad(0);
    system->WaitForIdle(nullptr);
    ASSERT_NE(material->GetKitHandle(), nullptr);
    material->QueueGeneration();
    material->QueueGeneration();
    EXPECT_EQ(material->PendingGenerations(), 1);
    size_t computes = 0;
    for (const ProcKitCommand& command : system->GetMainQueue())
        computes += command.code == ProcKitCommand::kCompute;
    EXPECT_EQ(computes, 1u);
    system->WaitForIdle(nullptr);
    EXPECT_EQ(material->PendingGenerations(), 0);
}

TEST_F(ProceduralFixture, WaitForIdleWithNothingToDoReportsDone)
{
    float value = -1;
    ProcKitSystem::Progress progress;
    progress.value = &value;
    system->WaitForIdle(&progress);
    EXPECT_EQ(value, 1.0f);
}

class ProceduralSystemConcurrency : public ProceduralFixture
{
};

TEST_F(ProceduralSystemConcurrency, ResultsPostedWhileTheLockIsHeldAreNotLost)
{
    ProceduralMaterial* material = NewMaterial(0);
    material->UpdateTextures();
    material->PendingGenerations() = 1;
    system->LockResults();
    std::thread poster([&] {
        ProcKitCommand command;
        command.code = ProcKitCommand::kOutputResult;
        command.materialID = material->GetInstanceID();
        command.textureID = TextureOf(material)->GetInstanceID();
        command.result = ProceduralTestResult(4, 2, 1);
        system->PostResult(command, true);
    });
    system->Update(true);
    EXPECT_EQ(system->GetPendingUploadCount(), 0) << "the lock was taken: nothing this frame";
    system->UnlockResults();
    poster.join();
    system->WaitForIdle(nullptr);
    EXPECT_EQ(TextureOf(material)->GetOutput().uploadState, 4);
    EXPECT_EQ(material->PendingGenerations(), 0);
}

TEST_F(ProceduralSystemConcurrency, ATextureInputWaitsForTheMainThreadAndArrivesWhole)
{
    Texture2D* mask = MakeGradient(3, 2, false);
    ProcKitImageInput image;
    image.textureInstanceID = mask->GetInstanceID();
    std::atomic<bool> served{false};
    std::thread worker([&] {
        EXPECT_TRUE(system->FetchTextureInput(0, image));
        served.store(true);
    });
    while (!served.load())
        system->Update(true);
    worker.join();
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.description.width, 3);
    EXPECT_EQ(image.description.height, 2);
    ASSERT_EQ(image.description.pixels, image.pixels->data());
    ASSERT_EQ(image.pixels->size(), 3u * 2u * 4u);
    // Rows top to bottom: the texture's stored row 1 comes first.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            const uint8_t* texel = image.pixels->data() + (y * 3 + x) * 4;
            EXPECT_EQ(texel[0], x);
            EXPECT_EQ(texel[1], 1 - y);
            EXPECT_EQ(texel[3], 255);
        }
    delete image.pixels;
}

TEST_F(ProceduralFixture, ASingleMaterialStoresItsLinkInThePackageAndTheNextBorrowsIt)
{
    ProceduralMaterial* first = NewMaterial(1, kProcReadable | kProcLinkedInPackage);
    first->AwakeAfterLoad(0);
    system->WaitForIdle(nullptr);
    ASSERT_NE(first->GetData().linkedData, nullptr);
    EXPECT_TRUE(first->GetData().linkedData->borrowed);
    ASSERT_EQ(package->GetPackageData()->storedLinked.count("Sample"), 1u);
    const uint8_t* stored = package->GetPackageData()->storedLinked["Sample"].data();
    EXPECT_EQ(first->GetData().linkedData->linkedBytes, stored);

    ProceduralMaterial* second = NewMaterial(1, kProcReadable | kProcLinkedInPackage);
    second->AwakeAfterLoad(0);
    system->WaitForIdle(nullptr);
    ASSERT_NE(second->GetData().linkedData, nullptr);
    EXPECT_EQ(second->GetData().linkedData->linkedBytes, stored) << "no new link: the package's bytes";
    EXPECT_EQ(TextureOf(second)->GetOutput().uploadState, 4);
}

TEST_F(ProceduralFixture, AnInputWithoutADescriptionBreaksOnlyItsMaterial)
{
    ProceduralMaterial* good = NewMaterial();
    ProceduralMaterial* bad = NewMaterial();
    bad->GetData().inputs.push_back(ProceduralTestInput("missing", 0, 99));
    good->AwakeAfterLoad(0);
    bad->AwakeAfterLoad(0);
    system->WaitForIdle(nullptr);
    EXPECT_NE(bad->GetFlags() & kProcBroken, 0u);
    EXPECT_EQ(bad->GetKitHandle(), nullptr);
    EXPECT_EQ(good->GetFlags() & kProcBroken, 0u);
    EXPECT_EQ(TextureOf(good)->GetOutput().uploadState, 4);
}

TEST_F(ProceduralFixture, ChangedInputsBlockTheOutputCacheUntilTheNextSave)
{
    ProceduralMaterialData job;
    job.loadingBehavior = 5;
    job.hash = Hash128(0x5eed, 0x71);
    ProcKitOutputInfo output;
    output.storedUID = 100;
    output.textureInstanceID = 12345;
    output.generatedFormat = kTexFormatRGBA32;
    job.outputs = {output};
    if (GetFileSystemIfExists() == nullptr) CreateFileSystem();
    // A sandbox of its own: test processes running beside this one share the default cache root.
    TempDirectory home("tovra-proc-home");
    ASSERT_FALSE(home.Path().empty());
    const std::string savedHome = uikit::NSHomeDirectory();
    uikit::SetSandboxHome(home.Path());
    DestroyCachingManager();
    struct RestoreHome
    {
        std::string home;
        ~RestoreHome()
        {
            DestroyCachingManager();
            uikit::SetSandboxHome(home);
        }
    } restoreHome{savedHome};
    Cache& cache = GetCachingManager().GetCurrentCache();
    const std::string folder = cache.GetFolderPath(GetOutputCacheFolder(job.hash), true);
    if (folder.empty()) GTEST_SKIP() << "no cache root here";

    std::map<int32_t, ProcKitOutputResult> results;
    results[12345] = ProceduralTestResult(4, 2, 1);
    std::memset(results[12345].pixels, 0x11, 32);
    job.WriteOutputCache(results, {});
    EXPECT_NE(job.flags & kProcCacheWritten, 0u);

    job.flags = kProcInputsChangedSinceCache;
    std::memset(results[12345].pixels, 0x22, 32);
    job.WriteOutputCache(results, {});
    std::set<uint32_t> restored;
    EXPECT_FALSE(job.ReadOutputCache(restored));
    EXPECT_TRUE(restored.empty()) << "no read while inputs changed";

    job.flags = 0; // what a save leaves
    EXPECT_TRUE(job.ReadOutputCache(restored));
    EXPECT_EQ(restored, std::set<uint32_t>{100});
    ASSERT_EQ(system->RestoredOutputs().count(12345), 1u);
    EXPECT_EQ(static_cast<uint8_t*>(system->RestoredOutputs()[12345].pixels)[0], 0x11) << "the blocked write wrote nothing";
    FreeOutputResults(system->RestoredOutputs());
    FreeOutputResults(results);
}

namespace
{
// The stored layout of class version 2: one size for both sides and no mip-map choice.
struct ProceduralVersion2Layout
{
    Material* base = nullptr;
    int maximumSize = 8;
    std::vector<PPtr<ProceduralTexture>> textures;
    uint32_t flags = kProcOldGenerateAtLoad;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        base->Material::Transfer(transfer);
        transfer.Transfer(maximumSize, "m_MaximumSize");
        transfer.Transfer(textures, "m_Textures");
        transfer.Transfer(flags, "m_Flags");
    }
};
} // namespace

TEST_F(ProceduralFixture, Version2DataTakesItsMaximumSizeForBothSides)
{
    ProceduralMaterial* material = NewMaterial(0);
    ProceduralVersion2Layout old;
    old.base = material;
    TypeTree tree;
    GenerateTypeTree(old, "ProceduralMaterial", tree, 0);
    tree.GetNode(0).m_Version = 2;
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer write(0);
    write.SetupWrite(writer);
    write.TransferRoot(old, "ProceduralMaterial");
    write.CompleteWriting();

    ProceduralMaterial* read = NewObjectWithLabel<ProceduralMaterial>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(read);
    objects.push_back(read);
    MemoryCacheReader reader(bytes);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, bytes.size());
    transfer.TransferRoot(*read, "ProceduralMaterial");
    EXPECT_EQ(read->GetWidth(), 8);
    EXPECT_EQ(read->GetHeight(), 8);
    EXPECT_TRUE(read->GetGenerateMipmaps());
    EXPECT_EQ(read->GetLoadingBehavior(), 1) << "old data: generate at load";
    EXPECT_EQ(read->GetFlags() & kProcOldGenerateAtLoad, 0u);
}
