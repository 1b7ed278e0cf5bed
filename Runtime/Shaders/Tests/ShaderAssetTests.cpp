#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/Tests/WithoutBuiltinResources.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Shaders/CompiledSubProgramWriter.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderAssetWriter.h"
#include "Runtime/Shaders/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SubProgramBlob.h"

namespace
{
using namespace ShaderLang;

std::string& ShaderAssetConsole()
{
    static std::string text;
    return text;
}

int CaptureShaderAssetConsole(int, const char* format, va_list args)
{
    char buffer[1024];
    vsnprintf(buffer, sizeof(buffer), format, args);
    ShaderAssetConsole() += buffer;
    return 0;
}

std::vector<uint8_t> GlslEntry(const std::string& glsl)
{
    ParserSubProgram record;
    record.gpuProgramType = 6;
    record.programData.assign(glsl.begin(), glsl.end());
    return WriteCompiledSubProgram(record);
}

// A pass whose programs come from blob entries first and second.
std::string BlobPass(const std::string& body, int first = 0, int second = 1)
{
    return "Pass { " + body + " Program \"vp\" { SubProgram { GpuProgramIndex " + std::to_string(first) +
           " } } Program \"fp\" { SubProgram { GpuProgramIndex " + std::to_string(second) + " } } }";
}

class ShaderAssetTest : public testing::Test
{
protected:
    ShaderAssetTest() : device(kGfxRendererOpenGLES3x), savedCaps(GetGraphicsCaps())
    {
        EnsureClassRegistry();
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().maxMRTs = 1;
        // GLSL programs run at this level.
        GetGraphicsCaps().apiLevel = 9;
        SetGfxDevice(&device);
        ShaderAssetConsole().clear();
        SetConsoleCallback(&CaptureShaderAssetConsole);
        savedMapper = GetGlobalManagerSlot(kScriptMapper);
        mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::kClassID, 0, kMemResource, kCreateObjectDefault));
        SetGlobalManagerSlot(kScriptMapper, mapper);
    }
    ~ShaderAssetTest() override
    {
        for (auto it = shaders.rbegin(); it != shaders.rend(); ++it)
            Object::DeleteObjectNow(*it);
        SetGlobalManagerSlot(kScriptMapper, savedMapper);
        Object::DeleteObjectNow(mapper);
        SetConsoleCallback(nullptr);
        SetGfxDevice(nullptr);
        GetGraphicsCaps().hasRenderToTexture = savedCaps.hasRenderToTexture;
        GetGraphicsCaps().maxMRTs = savedCaps.maxMRTs;
        GetGraphicsCaps().apiLevel = savedCaps.apiLevel;
    }

    Shader* NewShader()
    {
        Shader* shader =
            static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shaders.push_back(shader);
        return shader;
    }

    // Reads stored bytes into a new shader; loads it (parses) when asked.
    Shader* Read(const std::vector<uint8_t>& bytes, bool awake)
    {
        Shader* shader = NewShader();
        dynamic_array<UInt8> data(kMemTempAlloc);
        data.assign(bytes.begin(), bytes.end());
        MemoryCacheReader reader(data);
        BinaryReadTransfer transfer;
        transfer.SetupRead(reader, 0, data.size());
        transfer.TransferRoot(*shader, "Shader");
        EXPECT_EQ(transfer.EndReading(), data.size());
        if (awake)
        {
            shader->AwakeAfterLoadThreaded();
            shader->AwakeAfterLoad(0);
        }
        return shader;
    }

    // Parses the text; the shader becomes findable by its name, as a built game lists its shaders.
    Shader* FromText(const std::string& text)
    {
        Shader* shader = NewShader();
        const size_t open = text.find('"');
        const size_t close = text.find('"', open + 1);
        if (open != std::string::npos && close != std::string::npos)
            mapper->AddShader(shader, text.substr(open + 1, close - open - 1));
        shader->SetScriptText(text);
        return shader;
    }

    RecordingGfxDevice device;
    ScriptMapper* mapper = nullptr;
    Object* savedMapper = nullptr;
    GraphicsCaps savedCaps;
    std::vector<Shader*> shaders;
};

TEST_F(ShaderAssetTest, StoredFormKeepsEntriesUntilParsed)
{
    ShaderAssetSource source;
    source.name = "Stored";
    source.text = "Shader \"Stored\" { SubShader { " + BlobPass("") + " } }";
    source.entries = {GlslEntry("void main() {}"), GlslEntry(""), {1, 2, 3}};
    source.baked = false;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteShaderAssetBytes(source, bytes));

    Shader* shader = Read(bytes, false);
    EXPECT_FALSE(shader->IsBaked());
    for (uint32_t i = 0; i < 3; ++i)
    {
        const uint8_t* data = nullptr;
        size_t size = 0;
        ASSERT_TRUE(shader->GetSubProgramData(i, data, size)) << i;
        EXPECT_EQ(std::vector<uint8_t>(data, data + size), source.entries[i]) << i;
    }
    const uint8_t* data = reinterpret_cast<const uint8_t*>(1);
    size_t size = 9;
    EXPECT_FALSE(shader->GetSubProgramData(3, data, size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);

    // Loading parses the text, builds its programs from the entries and drops the blob.
    shader->AwakeAfterLoadThreaded();
    shader->AwakeAfterLoad(0);
    EXPECT_TRUE(shader->IsSupported()) << ShaderAssetConsole();
    EXPECT_STREQ(shader->GetName(), "Stored");
    EXPECT_TRUE(shader->GetSubProgramBlob().empty());
    EXPECT_FALSE(shader->GetSubProgramData(0, data, size));
}

TEST_F(ShaderAssetTest, WrittenBackBakedWithoutBlob)
{
    Shader* dependency = FromText("Shader \"Dep\" { SubShader { Pass { } } }");
    ShaderAssetSource source;
    source.text = "Shader \"W\" { SubShader { " + BlobPass("") + " } }";
    source.entries = {GlslEntry("void main() {}"), GlslEntry("")};
    source.baked = false;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteShaderAssetBytes(source, bytes));
    Shader* loaded = Read(bytes, true);
    loaded->GetDependencies().push_back(PPtr<Shader>(dependency));

    dynamic_array<UInt8> written(kMemTempAlloc);
    MemoryCacheWriter writer(written);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    transfer.TransferRoot(*loaded, "Shader");
    transfer.CompleteWriting();

    Shader* again = Read(std::vector<uint8_t>(written.begin(), written.end()), false);
    EXPECT_TRUE(again->IsBaked());
    EXPECT_TRUE(again->GetSubProgramBlob().empty());
    ASSERT_EQ(again->GetDependencies().size(), 1u);
    EXPECT_EQ(again->GetDependencies()[0].GetInstanceID(), dependency->GetInstanceID());
}

TEST(SubProgramBlob, DamagedBlobsCountAsEmpty)
{
    const std::vector<uint8_t> good = ComposeSubProgramBlob({{1, 2, 3, 4}, {5}});
    std::vector<uint8_t> outside = good;
    outside[4] = 200; // first entry's offset beyond the end
    std::vector<uint8_t> overlapsHeader = good;
    overlapsHeader[4] = 2;
    std::vector<uint8_t> countTooLarge = good;
    countTooLarge[0] = 100;
    const auto compress = [](const std::vector<uint8_t>& blob)
    {
        std::vector<uint8_t> compressed;
        EXPECT_TRUE(CompressSubProgramBlob(blob, compressed));
        return compressed;
    };
    const struct
    {
        const char* name;
        std::vector<uint8_t> compressed;
        uint32_t decompressedSize;
        bool kept;
        bool warned;
    } cases[] = {
        {"intact", compress(good), uint32_t(good.size()), true, false},
        {"size zero", compress(good), 0, false, false},
        {"size one short", compress(good), uint32_t(good.size() - 1), false, true},
        {"size one long", compress(good), uint32_t(good.size() + 1), false, true},
        {"size beyond the bound", compress(good), 0xFFFFFFFFu, false, true},
        {"not LZ4", {0xF0, 1, 2}, 64, false, true},
        {"entry outside", compress(outside), uint32_t(outside.size()), false, true},
        {"entry over the header", compress(overlapsHeader), uint32_t(overlapsHeader.size()), false, true},
        {"count beyond the blob", compress(countTooLarge), uint32_t(countTooLarge.size()), false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        std::vector<uint8_t> blob = {9};
        EXPECT_EQ(DecompressSubProgramBlob(c.compressed, c.decompressedSize, "Damaged", blob), c.kept || !c.warned);
        EXPECT_EQ(!blob.empty(), c.kept);
        EXPECT_EQ(log.Count("Shader 'Damaged': damaged compiled program data, ignoring it"), c.warned ? 1 : 0);
        const uint8_t* data = nullptr;
        size_t size = 0;
        EXPECT_EQ(GetSubProgramBlobEntry(blob, 1, data, size), c.kept);
    }
}

TEST_F(ShaderAssetTest, UnsupportedTextsUseTheErrorRuntimeShader)
{
    const struct
    {
        const char* text;
        const char* line;
    } cases[] = {
        {"Shader \"Broken\" { SubShader { Pass { Cull Sideways } } }",
         "WARNING: Shader Unsupported: 'Broken' - Setting to default shader.\n"},
        {"Shader \"Lonely\" { SubShader { UsePass \"Nowhere/PASS\" } }",
         "WARNING: Shader Unsupported: 'Lonely' - Setting to default shader.\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ShaderAssetConsole().clear();
        Shader* shader = FromText(c.text);
        EXPECT_FALSE(shader->IsSupported());
        EXPECT_EQ(shader->GetRuntimeShader(), Shader::GetErrorRuntimeShader());
        EXPECT_NE(ShaderAssetConsole().find(c.line), std::string::npos) << ShaderAssetConsole();
    }
}

// A player built without built-in resources: graphics start-up's early load of the error shader
// finds none quietly; a use that needs it as its fallback reports it missing.
TEST_F(ShaderAssetTest, WithoutBuiltinResourcesOnlyANeedOfTheErrorShaderReportsItMissing)
{
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    ASSERT_NE(resources, nullptr);
    WithoutBuiltinResources scope(*resources);
    const std::string missing = "The resource Internal-ErrorShader.shader could not be loaded from the resource file!";
    {
        LogCapture log;
        EXPECT_EQ(PreloadErrorShader(), nullptr);
        EXPECT_EQ(log.Size(), 0u);
    }
    {
        LogCapture log;
        EXPECT_EQ(GetErrorShader(), nullptr);
        EXPECT_EQ(log.Count(missing), 1);
    }
}

TEST_F(ShaderAssetTest, BuildsSubShadersFallbackUsePassesAndGrabPasses)
{
    Shader* library = FromText("Shader \"Lib/Folder/Base\" { SubShader { " + std::string(
                                   "Pass { Name \"Outline\" Program \"vp\" { SubProgram { \"v\" } } "
                                   "Program \"fp\" { SubProgram { \"f\" } } } "
                                   "Pass { Name \"Other\" Program \"vp\" { SubProgram { \"v\" } } "
                                   "Program \"fp\" { SubProgram { \"f\" } } } "
                                   "Pass { Name \"outline\" Program \"vp\" { SubProgram { \"v\" } } "
                                   "Program \"fp\" { SubProgram { \"f\" } } } } }"));
    ASSERT_TRUE(library->IsSupported()) << ShaderAssetConsole();
    Shader* fallback = FromText("Shader \"Fallback/One\" { SubShader { LOD 50 Pass { Program \"vp\" { SubProgram { "
                                "\"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }");
    ASSERT_TRUE(fallback->IsSupported());

    Shader* shader = FromText(
        "Shader \"Main\" { "
        "SubShader { Tags { \"Queue\"=\"AlphaTest+50\" } LOD 300 UsePass \"Lib/Folder/Base/OUTLINE\" "
        "GrabPass { Name \"Same\" \"_Grabbed\" } GrabPass { Name \"Same\" \"_Grabbed\" } } "
        "SubShader { LOD 100 UsePass \"Lib/Folder/Base/outline\" } "
        "SubShader { LOD 100 UsePass \"NoSlash\" } "
        "Fallback \"Fallback/One\" }");
    ASSERT_TRUE(shader->IsSupported()) << ShaderAssetConsole();
    const RuntimeShader& runtime = *shader->GetRuntimeShader();
    // The lower-case use-pass and the one without a folder split find nothing: both sub-shaders go.
    ASSERT_EQ(runtime.subShaders.size(), 2u);
    const SubShader& first = *runtime.subShaders[0];
    ASSERT_EQ(first.passCount, 4);
    const SubShader& base = *library->GetRuntimeShader()->subShaders[0];
    EXPECT_EQ(first.passes[0], base.passes[0]);
    EXPECT_EQ(first.passes[1], base.passes[2]);
    EXPECT_EQ(base.passes[0]->refCount, 2);
    EXPECT_EQ(first.passes[2]->kind, kPassGrab);
    EXPECT_EQ(first.passes[3]->kind, kPassGrab);
    EXPECT_EQ(first.passes[2]->grabTextureName, first.passes[3]->grabTextureName);
    EXPECT_EQ(first.lod, 300);
    EXPECT_EQ(runtime.queue, 2500);
    // The fallback's sub-shader is shared, not copied.
    EXPECT_EQ(runtime.subShaders[1]->passes[0], fallback->GetRuntimeShader()->subShaders[0]->passes[0]);
    EXPECT_EQ(runtime.subShaders[1]->lod, 50);
    // A shader that is not baked records the shaders it found.
    ASSERT_EQ(shader->GetDependencies().size(), 2u);
    EXPECT_EQ(shader->GetDependencies()[0].GetInstanceID(), library->GetInstanceID());
    EXPECT_EQ(shader->GetDependencies()[1].GetInstanceID(), fallback->GetInstanceID());
}

TEST_F(ShaderAssetTest, FallbacksAndDependenciesThatAreMissing)
{
    const struct
    {
        const char* text;
        const char* line;
    } cases[] = {
        {"Shader \"F\" { SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { "
         "\"f\" } } } } Fallback \"Missing/Shader\" }",
         "Shader 'F': fallback shader 'Missing/Shader' not found\n"},
        {"Shader \"D\" { Dependency \"Helper\" = \"Missing/Helper\" SubShader { Pass { Program \"vp\" { SubProgram { "
         "\"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }",
         "Shader 'D': dependency 'Helper' shader 'Missing/Helper' not found\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ShaderAssetConsole().clear();
        Shader* shader = FromText(c.text);
        EXPECT_TRUE(shader->IsSupported());
        EXPECT_EQ(shader->GetRuntimeShader()->subShaders.size(), 1u);
        EXPECT_NE(ShaderAssetConsole().find(c.line), std::string::npos) << ShaderAssetConsole();
    }

    // A baked shader only looks in its dependency list.
    Shader* present = FromText("Shader \"Present\" { SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } "
                               "Program \"fp\" { SubProgram { \"f\" } } } } }");
    ASSERT_TRUE(present->IsSupported());
    ShaderAssetSource source;
    source.text = "Shader \"Baked\" { SubShader { UsePass \"Present/P\" } Fallback \"Present\" }";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteShaderAssetBytes(source, bytes));
    ShaderAssetConsole().clear();
    Shader* baked = Read(bytes, true);
    EXPECT_FALSE(baked->IsSupported());
    EXPECT_NE(ShaderAssetConsole().find("Shader 'Baked': fallback shader 'Present' not found\n"), std::string::npos);
}

TEST_F(ShaderAssetTest, FallbackToItselfIsAWarning)
{
    Shader* shader = FromText("Shader \"Self\" { SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program "
                              "\"fp\" { SubProgram { \"f\" } } } } Fallback \"Self\" }");
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_TRUE(shader->GetRuntimeShader()->fallbackName.empty());
    EXPECT_NE(ShaderAssetConsole().find("can't fallback to the same shader name 'Self'"), std::string::npos)
        << ShaderAssetConsole();
}

TEST_F(ShaderAssetTest, PendingVariantFailureThenReplacement)
{
    Shader* shader = FromText("Shader \"P\" { SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program "
                              "\"fp\" { SubProgram { \"f\" } } } } }");
    ASSERT_TRUE(shader->IsSupported());
    // The pass's programs failed every variant: the pass goes, then the shader is replaced.
    Pass* pass = shader->GetRuntimeShader()->subShaders[0]->passes[0];
    pass->state.broken = true;
    Shader::QueueVariantFailureCleanup(shader);
    Shader::QueueVariantFailureCleanup(nullptr);
    EXPECT_TRUE(shader->IsSupported());
    Shader::ProcessPendingChanges();
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(shader->GetRuntimeShader(), Shader::GetErrorRuntimeShader());
    Shader::ProcessPendingChanges();
}
} // namespace
