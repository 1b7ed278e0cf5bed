#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderReference.h"

namespace
{
std::vector<UInt8> WriteMapperBytes(ScriptMapper& mapper, UInt32 flags)
{
    dynamic_array<UInt8> written(kMemTempAlloc);
    MemoryCacheWriter writer(written);
    BinaryWriteTransfer transfer(flags);
    transfer.SetupWrite(writer);
    transfer.TransferRoot(mapper, "ScriptMapper");
    transfer.CompleteWriting();
    return std::vector<UInt8>(written.begin(), written.end());
}

// True when the bytes read whole into the mapper.
bool ReadMapperBytes(ScriptMapper& mapper, const std::vector<UInt8>& bytes, UInt32 flags)
{
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer(flags);
    transfer.SetupRead(reader, 0, data.size());
    transfer.TransferRoot(mapper, "ScriptMapper");
    return transfer.EndReading() == data.size();
}
} // namespace

class ScriptMapperTest : public testing::Test
{
protected:
    ScriptMapperTest() : device(kGfxRendererOpenGLES3x), savedApiLevel(GetGraphicsCaps().apiLevel)
    {
        EnsureClassRegistry();
        GetGraphicsCaps().apiLevel = 9;
        SetGfxDevice(&device);
        savedSlot = GetGlobalManagerSlot(kScriptMapper);
        mapper = NewMapper();
        SetGlobalManagerSlot(kScriptMapper, mapper);
    }
    ~ScriptMapperTest() override
    {
        SetGlobalManagerSlot(kScriptMapper, savedSlot);
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            Object::DeleteObjectNow(*it);
        SetGfxDevice(nullptr);
        GetGraphicsCaps().apiLevel = savedApiLevel;
    }

    ScriptMapper* NewMapper()
    {
        Object* object = Object::Produce(ScriptMapper::kClassID, 0, kMemResource, kCreateObjectDefault);
        objects.push_back(object);
        return static_cast<ScriptMapper*>(object);
    }

    // A parsed shader named in its text, listed in the map under the given name.
    Shader* Listed(const std::string& shaderName, const char* listedAs, int hideFlags = 0)
    {
        Shader* shader =
            static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        objects.push_back(shader);
        shader->SetScriptText("Shader \"" + shaderName + "\" { SubShader { Pass { } } }");
        shader->SetHideFlags(hideFlags);
        if (listedAs != nullptr) mapper->AddShader(shader, listedAs);
        return shader;
    }

    RecordingGfxDevice device;
    int savedApiLevel;
    Object* savedSlot = nullptr;
    ScriptMapper* mapper = nullptr;
    std::vector<Object*> objects;
};

TEST_F(ScriptMapperTest, OldBuiltinNamesFindTheirCurrentShader)
{
    Shader* legacy = Listed("Legacy Shaders/Diffuse", "Legacy Shaders/Diffuse");
    Shader* skybox = Listed("Skybox/6 Sided", "Skybox/6 Sided");
    EXPECT_EQ(mapper->FindShader("Diffuse"), legacy);
    EXPECT_EQ(mapper->FindShader(" Diffuse"), legacy);
    EXPECT_EQ(mapper->FindShader("RenderFX/Skybox"), skybox);
    // Comparison is exact: case and blanks matter.
    EXPECT_EQ(mapper->FindShader("diffuse"), nullptr);
    EXPECT_EQ(mapper->FindShader("Diffuse "), nullptr);
    EXPECT_EQ(mapper->FindShader("Unknown"), nullptr);

    // A shader really listed under the old name comes first.
    Shader* real = Listed("Diffuse", "Diffuse");
    EXPECT_EQ(mapper->FindShader("Diffuse"), real);
    EXPECT_EQ(mapper->FindShader(" Diffuse"), legacy);

    const struct
    {
        const char* oldName;
        const char* current;
    } renames[] = {
        {"Transparent/Cutout/Soft Edge Unlit", "Legacy Shaders/Transparent/Cutout/Soft Edge Unlit"},
        {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
        {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
        {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
        {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
        {"Legacy Shaders/Diffuse", nullptr},
        {"Standard", nullptr},
    };
    for (const auto& r : renames)
    {
        SCOPED_TRACE(r.oldName);
        const char* updated = GetUpdatedShaderName(r.oldName);
        if (r.current == nullptr)
            EXPECT_EQ(updated, nullptr);
        else
            EXPECT_STREQ(updated, r.current);
    }
}

TEST_F(ScriptMapperTest, SharedNamesPreferTheLastVisibleShader)
{
    // Entries of one name are walked in instance-ID order, whatever order they were made in.
    std::vector<Shader*> byID;
    for (const char* name : {"A", "B", "C", "D", "E"})
        byID.push_back(Listed(name, nullptr));
    std::sort(byID.begin(), byID.end(),
              [](const Shader* x, const Shader* y) { return x->GetInstanceID() < y->GetInstanceID(); });
    Shader* first = byID[0];
    Shader* second = byID[1];
    Shader* hiddenLater = byID[2];
    Shader* partly = byID[3];
    Shader* hiddenFirst = byID[4];
    hiddenLater->SetHideFlags(61);
    hiddenFirst->SetHideFlags(61);
    partly->SetHideFlags(29);

    mapper->AddShader(first, "Shared");
    mapper->AddShader(second, "Shared");
    EXPECT_EQ(mapper->FindShader("Shared"), second);
    // A shader hidden with all of the flags 61 never replaces an earlier one...
    mapper->AddShader(hiddenLater, "Shared");
    EXPECT_EQ(mapper->FindShader("Shared"), second);
    // ...but is found when it is the only one, and other hide flags do not hide.
    mapper->AddShader(hiddenFirst, "Lonely");
    EXPECT_EQ(mapper->FindShader("Lonely"), hiddenFirst);
    mapper->AddShader(partly, "Shared");
    EXPECT_EQ(mapper->FindShader("Shared"), partly);

    // A destroyed shader is stepped over.
    Object::DeleteObjectNow(partly);
    objects.erase(std::find(objects.begin(), objects.end(), partly));
    EXPECT_EQ(mapper->FindShader("Shared"), second);
}

TEST_F(ScriptMapperTest, ReferencesByMode)
{
    Shader* legacy = Listed("Legacy Shaders/Diffuse", "Legacy Shaders/Diffuse");
    Shader* unlisted = Listed("Only/In/List", nullptr);

    std::vector<PPtr<Shader>> dependencies;
    EXPECT_EQ(FindShaderForReference("Diffuse", dependencies, 0), legacy);
    EXPECT_EQ(FindShaderForReference("Diffuse", dependencies, 0), legacy);
    ASSERT_EQ(dependencies.size(), 1u);
    EXPECT_EQ(dependencies[0].GetInstanceID(), legacy->GetInstanceID());

    // Other modes use the map but record nothing.
    std::vector<PPtr<Shader>> untouched;
    EXPECT_EQ(FindShaderForReference("Diffuse", untouched, 2), legacy);
    EXPECT_TRUE(untouched.empty());
    EXPECT_EQ(FindShaderForReference("Only/In/List", untouched, 0), nullptr);

    // Mode 1 looks in the list alone, by parsed name or the current name of an old one.
    std::vector<PPtr<Shader>> baked = {PPtr<Shader>(unlisted), PPtr<Shader>(legacy)};
    EXPECT_EQ(FindShaderForReference("Only/In/List", baked, 1), unlisted);
    EXPECT_EQ(FindShaderForReference(" Diffuse", baked, 1), legacy);
    EXPECT_EQ(FindShaderForReference("Legacy Shaders/Diffuse", baked, 1), legacy);
    std::vector<PPtr<Shader>> empty;
    EXPECT_EQ(FindShaderForReference("Legacy Shaders/Diffuse", empty, 1), nullptr);
    EXPECT_EQ(baked.size(), 2u);
}

TEST_F(ScriptMapperTest, StoredFormAndTheReleaseRule)
{
    Shader* a = Listed("A", "Name/A");
    Shader* b = Listed("B", "Name/B");
    mapper->SetPreloadShaders(false);

    ScriptMapper* bare = NewMapper();
    const size_t baseSize = WriteMapperBytes(*bare, kTransferReleaseBuild).size() - 1;

    // Released without preloading: the base and the one flag byte.
    const std::vector<UInt8> released = WriteMapperBytes(*mapper, kTransferReleaseBuild);
    EXPECT_EQ(released.size(), baseSize + 1);
    EXPECT_EQ(released.back(), 0);
    ScriptMapper* readReleased = NewMapper();
    ASSERT_TRUE(ReadMapperBytes(*readReleased, released, kTransferReleaseBuild));
    EXPECT_TRUE(readReleased->GetShaders().GetObjectToName().empty());

    // Otherwise the map is stored: count, then (reference, name) pairs, then the flag.
    for (UInt32 flags : {UInt32(0), UInt32(kTransferReleaseBuild)})
    {
        mapper->SetPreloadShaders(flags != 0);
        const std::vector<UInt8> bytes = WriteMapperBytes(*mapper, flags);
        // Per pair: 12 reference bytes, 4 count bytes and the name padded to 4 ("Name/A" takes 8).
        EXPECT_EQ(bytes.size(), baseSize + 4 + 2 * (12 + 4 + 8) + 1);
        ScriptMapper* read = NewMapper();
        read->SetPreloadShaders(flags != 0);
        ASSERT_TRUE(ReadMapperBytes(*read, bytes, flags));
        EXPECT_EQ(read->GetPreloadShaders(), flags != 0);
        EXPECT_EQ(read->FindShader("Name/A"), a);
        EXPECT_EQ(read->FindShader("Name/B"), b);
    }
}

TEST_F(ScriptMapperTest, DamagedAndRepeatedEntries)
{
    Shader* a = Listed("A", "First");
    const std::vector<UInt8> good = WriteMapperBytes(*mapper, 0);

    // The same reference listed twice keeps its first name.
    std::vector<UInt8> twice = good;
    const size_t countAt = good.size() - 1 - (12 + 4 + 8) - 4;
    ASSERT_EQ(twice[countAt], 1);
    twice[countAt] = 2;
    std::vector<UInt8> pair(good.end() - 1 - (12 + 4 + 8), good.end() - 1);
    // Same padded length as "First", so the pair keeps its size.
    const std::string second = "Later";
    std::copy(second.begin(), second.end(), pair.begin() + 16);
    twice.insert(twice.end() - 1, pair.begin(), pair.end());
    ScriptMapper* read = NewMapper();
    ASSERT_TRUE(ReadMapperBytes(*read, twice, 0));
    EXPECT_EQ(read->GetShaders().GetObjectToName().size(), 1u);
    EXPECT_EQ(read->FindShader("First"), a);
    EXPECT_EQ(read->FindShader("Later"), nullptr);

    // A count beyond the stream fails the read without a crash.
    std::vector<UInt8> huge = good;
    huge[countAt + 3] = 0x40;
    ScriptMapper* damaged = NewMapper();
    EXPECT_FALSE(ReadMapperBytes(*damaged, huge, 0));
    std::vector<UInt8> cut(good.begin(), good.begin() + countAt + 10);
    EXPECT_FALSE(ReadMapperBytes(*damaged, cut, 0));
}
