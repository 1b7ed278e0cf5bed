#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Tests/ColorSpaceScope.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/serialized_file_writer/SampleMaterials.h"

namespace
{
const char* const kProgramPass =
    "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }";

std::string ProgramPassWithState(const std::string& state)
{
    return "Pass { " + state + " Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }";
}

template <class T> std::vector<UInt8> WriteMaterialTestBytes(T& object, const char* className)
{
    dynamic_array<UInt8> written(kMemTempAlloc);
    MemoryCacheWriter writer(written);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    transfer.TransferRoot(object, className);
    transfer.CompleteWriting();
    return std::vector<UInt8>(written.begin(), written.end());
}

template <class T> bool ReadMaterialTestBytes(T& object, const std::vector<UInt8>& bytes, const char* className)
{
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer(0);
    transfer.SetupRead(reader, 0, data.size());
    transfer.TransferRoot(object, className);
    return transfer.EndReading() == data.size();
}

size_t FindBytes(const std::vector<UInt8>& bytes, const std::string& text)
{
    const auto it = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    return it == bytes.end() ? std::string::npos : size_t(it - bytes.begin());
}

ShaderPropertyID PropertyID(const char* name)
{
    return ShaderPropertyID::GetID(name);
}

// The saved maps' stored layout with entries given freely (repeated names included).
struct MaterialTestSavedMaps
{
    SerializedMap<FastPropertyName, TovraTexEnv> texEnvs;
    SerializedMap<FastPropertyName, float> floats;
    SerializedMap<FastPropertyName, ColorRGBAf> colors;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texEnvs, "m_TexEnvs");
        transfer.Transfer(floats, "m_Floats");
        transfer.Transfer(colors, "m_Colors");
    }
};
} // namespace

class MaterialTest : public testing::Test
{
protected:
    MaterialTest() : device(kGfxRendererOpenGLES3x), savedApiLevel(GetGraphicsCaps().apiLevel)
    {
        EnsureClassRegistry();
        GetGraphicsCaps().apiLevel = 9;
        SetGfxDevice(&device);
        savedSlot = GetGlobalManagerSlot(kScriptMapper);
        mapper = static_cast<ScriptMapper*>(Keep(
            Object::Produce(ScriptMapper::kClassID, 0, kMemResource, kCreateObjectDefault)));
        SetGlobalManagerSlot(kScriptMapper, mapper);
        colored = NewShader("Test/Colored", "Properties { _Color (\"Color\", Color) = (1,1,1,1) "
                                            "_Zq (\"Z\", Float) = 0.5 _Aq (\"A\", Float) = 0.25 "
                                            "_MainTex (\"Tex\", 2D) = \"white\" {} }");
        plain = NewShader("Test/Plain", "Properties { _Aq (\"A\", Float) = 0.75 }");
    }
    ~MaterialTest() override
    {
        SetGlobalManagerSlot(kScriptMapper, savedSlot);
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            Object::DeleteObjectNow(*it);
        SetGfxDevice(nullptr);
        GetGraphicsCaps().apiLevel = savedApiLevel;
    }

    Object* Keep(Object* object)
    {
        objects.push_back(object);
        return object;
    }

    Shader* NewShader(const std::string& name, const std::string& properties, const std::string& state = "")
    {
        Shader* shader = static_cast<Shader*>(
            Keep(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault)));
        shader->SetScriptText("Shader \"" + name + "\" { " + properties + " SubShader { " +
                              ProgramPassWithState(state) + " } }");
        EXPECT_TRUE(shader->IsSupported()) << name;
        mapper->AddShader(shader, name);
        return shader;
    }

    Material* NewMaterial(Shader* shader)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        Keep(material);
        return material;
    }

    Material* BlankMaterial()
    {
        return static_cast<Material*>(
            Keep(Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    }

    RecordingGfxDevice device;
    int savedApiLevel;
    Object* savedSlot = nullptr;
    ScriptMapper* mapper = nullptr;
    Shader* colored = nullptr;
    Shader* plain = nullptr;
    std::vector<Object*> objects;
};

TEST_F(MaterialTest, NewMaterialTakesTheShaderDefaults)
{
    Material* material = NewMaterial(colored);
    EXPECT_STREQ(material->GetName(), "Test/Colored");
    EXPECT_EQ(material->GetColor(PropertyID("_Color")), ColorRGBAf(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(material->GetFloat(PropertyID("_Zq")), 0.5f);
    EXPECT_TRUE(material->HasProperty(PropertyID("_MainTex")));
    EXPECT_FALSE(material->HasProperty(PropertyID("_Nowhere")));
    const TovraPropertySheet& saved = material->GetSavedProperties();
    ASSERT_EQ(saved.m_Colors.count(PropertyID("_Color").index), 1u);
    EXPECT_EQ(saved.m_Colors.at(PropertyID("_Color").index), ColorRGBAf(1, 1, 1, 1));
    ASSERT_EQ(saved.m_TexEnvs.count(PropertyID("_MainTex").index), 1u);
    EXPECT_EQ(saved.m_TexEnvs.at(PropertyID("_MainTex").index).m_Scale.x, 1.0f);

    // Missing properties read as zero and are added to the sheet, not to the saved maps.
    EXPECT_EQ(material->GetColor(PropertyID("_Other")), ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(material->GetFloat(PropertyID("_Other")), 0.0f);
    material->SetFloat(PropertyID("_Other"), 3.0f);
    EXPECT_EQ(material->GetFloat(PropertyID("_Other")), 3.0f);
    EXPECT_EQ(saved.m_Floats.count(PropertyID("_Other").index), 0u);
}

TEST_F(MaterialTest, ColoursAreSavedInGammaAndHeldLinear)
{
    ColorSpaceScope linear(1);
    Material* material = NewMaterial(colored);
    material->SetColor(PropertyID("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));

    const ShaderPropertySheet& sheet = material->GetSharedMaterialData().properties;
    const Vector4f held = sheet.GetVectorValue(sheet.FindPropertyOffset(PropertyID("_Color"), kShaderPropVector));
    EXPECT_NEAR(held.x, 0.214f, 0.002f);
    EXPECT_NEAR(held.w, 1.0f, 1e-6f);
    const ColorRGBAf saved = material->GetSavedProperties().m_Colors.at(PropertyID("_Color").index);
    EXPECT_EQ(saved, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    const ColorRGBAf read = material->GetColor(PropertyID("_Color"));
    EXPECT_NEAR(read.r, 0.5f, 1e-4f);
    EXPECT_NEAR(read.a, 1.0f, 1e-6f);

    material->SetColorComponent(PropertyID("_Color"), 1, 0.25f);
    EXPECT_EQ(material->GetSavedProperties().m_Colors.at(PropertyID("_Color").index).g, 0.25f);
    EXPECT_NEAR(material->GetColor(PropertyID("_Color")).g, 0.25f, 1e-4f);
}

TEST_F(MaterialTest, ShaderChangesKeepSavedValuesAndResetTheQueue)
{
    Material* material = NewMaterial(colored);
    material->SetColor(PropertyID("_Color"), ColorRGBAf(1, 0, 0, 1));
    material->SetFloat(PropertyID("_Aq"), 2.0f);
    material->SetCustomRenderQueue(3100);
    EXPECT_EQ(material->GetActualRenderQueue(), 3100);

    material->SetShader(plain);
    EXPECT_EQ(material->GetCustomRenderQueue(), 2000);
    EXPECT_FALSE(material->HasProperty(PropertyID("_Color")));
    // A value saved under a name the new shader also has wins over its default.
    EXPECT_EQ(material->GetFloat(PropertyID("_Aq")), 2.0f);

    material->SetShader(colored);
    EXPECT_EQ(material->GetColor(PropertyID("_Color")), ColorRGBAf(1, 0, 0, 1));
    material->SetCustomRenderQueue(-1);
    EXPECT_EQ(material->GetActualRenderQueue(), 2000);
    EXPECT_EQ(material->GetPassCount(), 1);
}

TEST_F(MaterialTest, KeywordsRewriteTheStringOnlyWhenTheSetChanges)
{
    Material* material = NewMaterial(colored);
    SharedMaterialData& data = material->GetSharedMaterialData();
    data.flags = uint8_t(data.flags & ~SharedMaterialData::kKeysStale);
    material->DisableKeyword("NEVER_ON");
    EXPECT_EQ(material->GetShaderKeywords(), "");
    EXPECT_EQ(material->GetSharedMaterialData().flags & SharedMaterialData::kKeysStale, 0);

    material->EnableKeyword("MAT_B");
    material->EnableKeyword("MAT_A");
    const std::string once = material->GetShaderKeywords();
    EXPECT_NE(once.find("MAT_A"), std::string::npos);
    EXPECT_NE(once.find("MAT_B"), std::string::npos);
    EXPECT_NE(material->GetSharedMaterialData().flags & SharedMaterialData::kKeysStale, 0);
    material->EnableKeyword("MAT_A");
    EXPECT_EQ(material->GetShaderKeywords(), once);
    EXPECT_TRUE(material->IsKeywordEnabled("MAT_A"));
    material->DisableKeyword("MAT_A");
    EXPECT_FALSE(material->IsKeywordEnabled("MAT_A"));
    EXPECT_EQ(material->GetShaderKeywords().find("MAT_A"), std::string::npos);
}

TEST_F(MaterialTest, OnlyStatePropertiesMakeTheKeysStale)
{
    Shader* stateful = NewShader("Test/Stateful", "Properties { _SrcQ (\"S\", Float) = 1 _PlainQ (\"P\", Float) = 0 }",
                                 "Blend [_SrcQ] One");
    Material* material = NewMaterial(stateful);
    const auto stale = [&] { return (material->GetSharedMaterialData().flags & SharedMaterialData::kKeysStale) != 0; };
    ASSERT_FALSE(stale());
    material->SetFloat(PropertyID("_PlainQ"), 1.0f);
    EXPECT_FALSE(stale());
    material->SetFloat(PropertyID("_SrcQ"), 5.0f);
    EXPECT_TRUE(stale());
    // Acquiring brings the keys up to date and empties the caches.
    material->AcquireSharedMaterialData()->Release();
    EXPECT_FALSE(stale());
    EXPECT_EQ(material->GetSharedMaterialData().flags & SharedMaterialData::kChanged, 0);
}

TEST_F(MaterialTest, SetsMoveTheMaterialOffDataAJobHolds)
{
    Material* material = NewMaterial(colored);
    SharedMaterialData* job = material->AcquireSharedMaterialData();
    ASSERT_EQ(job->GetRefCount(), 2);
    const ShaderPropertySheet& held = job->properties;
    const int colorOffset = held.FindPropertyOffset(PropertyID("_Color"), kShaderPropVector);
    const int textureOffset = held.FindPropertyOffset(PropertyID("_MainTex"), kShaderPropTexture);
    const int32_t heldTextureID = held.GetTextureEntry(textureOffset).textureID;
    Texture2D* texture = static_cast<Texture2D*>(Keep(NewObjectWithLabel<Texture2D>(kMemBaseObject, kMemBaseObject)));
    Object::AssignNewInstanceID(texture);
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, nullptr));
    texture->Apply(false, false);
    ASSERT_NE(texture->GetTextureID(), heldTextureID);

    material->SetFloat(PropertyID("_Zq"), 9.0f);
    SharedMaterialData* fresh = &material->GetSharedMaterialData();
    EXPECT_NE(fresh, job);
    EXPECT_EQ(fresh->GetRefCount(), 1);
    EXPECT_EQ(job->GetRefCount(), 1);
    material->SetColor(PropertyID("_Color"), ColorRGBAf(0, 1, 0, 1));
    material->SetTexture(PropertyID("_MainTex"), texture);
    material->SetTextureScaleOffset(PropertyID("_MainTex"), Vector2f(2, 2), Vector2f(0.5f, 0));
    material->EnableKeyword("COPY_ON_WRITE");

    EXPECT_EQ(held.GetFloatValue(held.FindPropertyOffset(PropertyID("_Zq"), kShaderPropFloat)), 0.5f);
    EXPECT_EQ(held.GetVectorValue(colorOffset).x, 1.0f);
    EXPECT_EQ(held.GetTextureEntry(textureOffset).textureID, heldTextureID);
    EXPECT_EQ(held.GetVectorValue(held.FindPropertyOffset(PropertyID("_MainTex_ST"), kShaderPropVector)).x, 1.0f);
    EXPECT_TRUE(job->keywords.IsEmpty());
    EXPECT_EQ(material->GetFloat(PropertyID("_Zq")), 9.0f);
    EXPECT_EQ(material->GetTexture(PropertyID("_MainTex")), texture);
    const ShaderPropertySheet& now = fresh->properties;
    EXPECT_EQ(now.GetTextureEntry(now.FindPropertyOffset(PropertyID("_MainTex"), kShaderPropTexture)).textureID,
              texture->GetTextureID());
    EXPECT_EQ(&material->GetSharedMaterialData(), fresh);
    job->Release();
}

TEST_F(MaterialTest, InstancesBelongToTheirRenderer)
{
    Material* shared = NewMaterial(colored);
    shared->SetName("Mat");
    shared->SetFloat(PropertyID("_Aq"), 4.0f);
    Object* rendererA = BlankMaterial();
    Object* rendererB = BlankMaterial();

    Material* forA = static_cast<Material*>(Keep(Material::GetOrCreateInstance(shared, *rendererA, true)));
    EXPECT_NE(forA, shared);
    EXPECT_STREQ(forA->GetName(), "Mat (Instance)");
    EXPECT_EQ(forA->GetOwner(), rendererA->GetInstanceID());
    EXPECT_EQ(forA->GetFloat(PropertyID("_Aq")), 4.0f);
    EXPECT_EQ(Material::GetOrCreateInstance(forA, *rendererA, true), forA);

    Material* forB = static_cast<Material*>(Keep(Material::GetOrCreateInstance(shared, *rendererB, true)));
    EXPECT_NE(forB, forA);
    EXPECT_STREQ(forB->GetName(), "Mat (Instance)");
    Material* foreign = static_cast<Material*>(Keep(Material::GetOrCreateInstance(forA, *rendererB, true)));
    EXPECT_STREQ(foreign->GetName(), "Mat (Instance) (Instance)");

    // Changing an instance leaves the shared material alone.
    forA->SetFloat(PropertyID("_Aq"), 7.0f);
    EXPECT_EQ(shared->GetFloat(PropertyID("_Aq")), 4.0f);
}

TEST_F(MaterialTest, StoredBytesDoNotDependOnOrder)
{
    // "_Zq" is interned before "_Aq" (declared first), yet stored after it.
    Material* first = NewMaterial(colored);
    first->SetFloat(PropertyID("_Aq"), 1.0f);
    first->SetFloat(PropertyID("_Zq"), 2.0f);
    Material* second = NewMaterial(colored);
    second->SetFloat(PropertyID("_Zq"), 2.0f);
    second->SetFloat(PropertyID("_Aq"), 1.0f);
    const std::vector<UInt8> a = WriteMaterialTestBytes(*first, "Material");
    EXPECT_EQ(a, WriteMaterialTestBytes(*second, "Material"));
    EXPECT_EQ(a, WriteMaterialTestBytes(*first, "Material"));
    EXPECT_LT(FindBytes(a, "_Aq"), FindBytes(a, "_Zq"));

    // Read back into a fresh material and loaded.
    Material* read = BlankMaterial();
    ASSERT_TRUE(ReadMaterialTestBytes(*read, a, "Material"));
    read->AwakeAfterLoad(0);
    EXPECT_EQ(read->GetShaderPPtr().GetInstanceID(), colored->GetInstanceID());
    EXPECT_EQ(read->GetFloat(PropertyID("_Aq")), 1.0f);
    EXPECT_EQ(read->GetFloat(PropertyID("_Zq")), 2.0f);
    EXPECT_EQ(WriteMaterialTestBytes(*read, "Material"), a);

    // A material never built writes the shader's defaults for what it lacks.
    Material* unbuilt = BlankMaterial();
    ASSERT_TRUE(ReadMaterialTestBytes(*unbuilt, a, "Material"));
    unbuilt->GetSavedProperties().m_Floats.erase(PropertyID("_Zq").index);
    Material* again = BlankMaterial();
    ASSERT_TRUE(ReadMaterialTestBytes(*again, WriteMaterialTestBytes(*unbuilt, "Material"), "Material"));
    EXPECT_EQ(again->GetSavedProperties().m_Floats.at(PropertyID("_Zq").index), 0.5f);

    // Damaged counts fail the read.
    std::vector<UInt8> cut(a.begin(), a.end() - 6);
    EXPECT_FALSE(ReadMaterialTestBytes(*BlankMaterial(), cut, "Material"));
}

TEST_F(MaterialTest, SavedMapsKeepTheFirstOfARepeatedName)
{
    MaterialTestSavedMaps maps;
    const float values[] = {1.0f, 2.0f, 3.0f};
    const char* names[] = {"_Rep", "_Solo", "_Rep"};
    for (int i = 0; i < 3; ++i)
    {
        maps.floats.emplace_back();
        maps.floats.back().first.id = PropertyID(names[i]);
        maps.floats.back().second = values[i];
    }
    TovraPropertySheet sheet;
    sheet.m_Colors[PropertyID("_Stale").index] = ColorRGBAf(1, 1, 1, 1);
    ASSERT_TRUE(ReadMaterialTestBytes(sheet, WriteMaterialTestBytes(maps, "TovraPropertySheet"),
                                      "TovraPropertySheet"));
    EXPECT_EQ(sheet.m_Floats.size(), 2u);
    EXPECT_EQ(sheet.m_Floats.at(PropertyID("_Rep").index), 1.0f);
    EXPECT_TRUE(sheet.m_Colors.empty());
}

TEST_F(MaterialTest, StoredLayoutWithoutSavedPropertiesKeepsTheMaps)
{
    Material* source = BlankMaterial();
    source->SetCustomRenderQueue(2450);
    std::vector<UInt8> bytes = WriteMaterialTestBytes(*source, "Material");
    // A shaderless material writes three empty saved maps last; the older layout lacks them.
    ASSERT_GE(bytes.size(), 12u);
    bytes.resize(bytes.size() - 12);

    TypeTree tree;
    GenerateTypeTree(*source, "Material", tree, 0);
    size_t saved = 0;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        if (tree.GetNode(i).m_Level == 1 && std::string(tree.GetString(tree.GetNode(i).m_NameStrOffset)) ==
                                                "m_SavedProperties")
            saved = i;
    ASSERT_GT(saved, 0u);
    EXPECT_EQ(std::string(tree.GetString(tree.GetNode(saved).m_TypeStrOffset)), "TovraPropertySheet");
    EXPECT_EQ(tree.GetNode(saved).m_Version, 2);
    EXPECT_EQ(tree.GetNode(0).m_Version, 6);
    tree.GetNodes().resize_uninitialized(saved);

    Material* read = BlankMaterial();
    read->GetSavedProperties().m_Floats[PropertyID("_Kept").index] = 6.0f;
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    transfer.TransferRoot(*read, "Material");
    EXPECT_EQ(transfer.EndReading(), data.size());
    EXPECT_EQ(read->GetCustomRenderQueue(), 2450);
    EXPECT_EQ(read->GetSavedProperties().m_Floats.at(PropertyID("_Kept").index), 6.0f);
}

TEST_F(MaterialTest, ToolsWrittenMaterialReadsBack)
{
    // With and without the file's type trees: the reader takes the stored layout either way.
    for (const bool typeTrees : {true, false})
    {
        SCOPED_TRACE(typeTrees ? "type trees" : "no type trees");
        SerializedFileWriter writer;
        writer.SetWriteTypeTrees(typeTrees);
        sample_materials::StoredMaterial stored = sample_materials::SampleMaterial("Tools Material");
        sample_materials::AddSampleMaterial(writer, 7, stored);
        MemorySerializedFile file;
        ASSERT_EQ(file.Open(writer.Write()), 0);
        Material* read = BlankMaterial();
        bool usedTypeTree = false;
        ASSERT_TRUE(file->ReadObject(7, 1, false, nullptr, &usedTypeTree, *read));
        read->AwakeAfterLoad(0);

        EXPECT_EQ(std::string(read->GetName()), "Tools Material");
        EXPECT_TRUE(read->IsKeywordEnabled("SAMPLE_ON"));
        EXPECT_TRUE(read->IsKeywordEnabled("_EMISSION"));
        EXPECT_EQ(read->GetCustomRenderQueue(), 2450);
        EXPECT_EQ(read->GetTag(ShaderLang::GetTagId("RenderType")), ShaderLang::GetTagId("TransparentCutout"));

        read->SetShader(colored);
        const ColorRGBAf color = read->GetColor(PropertyID("_Color"));
        EXPECT_EQ(color, ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f));
        EXPECT_EQ(read->GetFloat(PropertyID("_Zq")), 0.5f);
        const ShaderPropertySheet& sheet = read->GetSharedMaterialData().properties;
        const Vector4f st = sheet.GetVectorValue(sheet.FindPropertyOffset(PropertyID("_MainTex_ST"), kShaderPropVector));
        EXPECT_EQ(st, Vector4f(2, 3, 0.25f, 0.5f));
        // Saved values the shader lacks stay saved.
        EXPECT_EQ(read->GetSavedProperties().m_Floats.at(PropertyID("_Glossiness").index), 0.625f);
    }
}

// Loading may integrate a material before the shader it names, which does not resolve yet; with
// the built-in error shader loaded, the material's saved colour must still reach the draw once the
// shader is there (it used to build from the error shader for good and draw black).
TEST_F(MaterialTest, MaterialIntegratedBeforeItsShaderKeepsItsSavedValues)
{
    Shader* error = NewShader("Hidden/InternalErrorShader", "");
    struct ErrorShaderScope
    {
        ~ErrorShaderScope()
        {
            Shader::CleanupShaderAsset();
            Shader::SetErrorShader(nullptr);
        }
    } errorShaderScope;
    Shader::SetErrorShader(error);
    ASSERT_NE(Shader::GetErrorRuntimeShader(), nullptr);

    // The stored material names a shader that is not loaded yet.
    Shader* written = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    const int shaderID = written->GetInstanceID();
    Material* source = BlankMaterial();
    source->SetShader(written);
    source->GetSavedProperties().m_Colors[PropertyID("_Color").index] = ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f);
    const std::vector<UInt8> bytes = WriteMaterialTestBytes(*source, "Material");
    source->SetShader(nullptr);
    Object::DeleteObjectNow(written);

    Material* material = BlankMaterial();
    ASSERT_TRUE(ReadMaterialTestBytes(*material, bytes, "Material"));
    ASSERT_EQ(material->GetShaderPPtr().GetInstanceID(), shaderID);
    material->AwakeAfterLoad(0);

    auto* shader = static_cast<Shader*>(Keep(Object::Produce(Shader::kClassID, shaderID, kMemShader, kCreateObjectDefault)));
    EXPECT_TRUE(shader->AssignScriptText("Shader \"Test/Late\" { Properties { _Color (\"Color\", Color) = "
                                         "(1,1,1,1) _Zq (\"Z\", Float) = 0.5 } SubShader { " +
                                         std::string(kProgramPass) + " } }"));
    EXPECT_EQ(material->GetShader(), shader);
    EXPECT_EQ(material->GetColor(PropertyID("_Color")), ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f));
    EXPECT_FLOAT_EQ(material->GetFloat(PropertyID("_Zq")), 0.5f);
}

TEST_F(MaterialTest, TagsMatchWithoutCase)
{
    const int tag = ShaderLang::GetTagId("MaterialCaseTag");
    const int value = ShaderLang::GetTagId("MaterialCaseValue");
    MaterialStoredTags stored;
    stored.emplace_back();
    stored.back().first = "MATERIALCASETAG";
    stored.back().second = "materialcasevalue";
    stored.emplace_back();
    stored.back().first = "materialcasetag";
    stored.back().second = "Other";
    std::map<int, int> tags;
    MaterialTagsFromStrings(stored, tags);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags.begin()->first, tag);
    EXPECT_EQ(tags.begin()->second, value);

    MaterialStoredTags written;
    MaterialTagsToStrings(tags, written);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].first, "MaterialCaseTag");
    EXPECT_EQ(written[0].second, "MaterialCaseValue");
}

TEST_F(MaterialTest, DefaultMaterials)
{
    Material* standardless = Material::GetDefaultShaderlessMaterial();
    EXPECT_EQ(standardless->GetHideFlags(), 61);
    EXPECT_EQ(Material::GetDefaultShaderlessMaterial(), standardless);
    EXPECT_TRUE(standardless->GetShaderPPtr().IsNull());
    Shader* standard = NewShader("Standard", "");
    Material* material = Material::GetDefaultMaterial();
    EXPECT_EQ(material->GetShaderPPtr().GetInstanceID(), standard->GetInstanceID());
    EXPECT_EQ(Material::GetDefaultMaterial(), material);
    Keep(material);
    Keep(standardless);
}

TEST(MaterialConcurrency, JobsReadTheirDataWhileTheMainThreadSets)
{
    EnsureClassRegistry();
    RecordingGfxDevice device(kGfxRendererOpenGLES3x);
    SetGfxDevice(&device);
    const int savedApiLevel = GetGraphicsCaps().apiLevel;
    GetGraphicsCaps().apiLevel = 9;
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    shader->SetScriptText(std::string("Shader \"Conc\" { Properties { _V (\"V\", Float) = 1 "
                                      "_C (\"C\", Color) = (1,1,1,1) _T (\"T\", 2D) = \"white\" {} } SubShader { ") +
                          kProgramPass + " } }");
    Material* material = Material::CreateMaterial(shader, 0);
    const ShaderPropertyID name = PropertyID("_V"), colourName = PropertyID("_C"), textureName = PropertyID("_T");
    Texture2D* textures[2];
    for (Texture2D*& texture : textures)
    {
        texture = NewObjectWithLabel<Texture2D>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(texture);
        ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, -1, nullptr));
        texture->Apply(false, false);
    }

    std::atomic<bool> wrong{false};
    std::vector<std::thread> jobs;
    for (int round = 0; round < 50; ++round)
    {
        SharedMaterialData* data = material->AcquireSharedMaterialData();
        const float expected = material->GetFloat(name);
        const float expectedRed = material->GetColor(colourName).r;
        Texture* expectedTexture = material->GetTexture(textureName);
        const int32_t expectedTextureID = expectedTexture != nullptr ? expectedTexture->GetTextureID() : -1;
        const bool expectedNoKeywords = data->keywords.IsEmpty();
        jobs.emplace_back([=, &wrong] {
            const ShaderPropertySheet& sheet = data->properties;
            for (int i = 0; i < 200; ++i)
            {
                if (sheet.GetFloatValue(sheet.FindPropertyOffset(name, kShaderPropFloat)) != expected) wrong = true;
                if (sheet.GetVectorValue(sheet.FindPropertyOffset(colourName, kShaderPropVector)).x != expectedRed)
                    wrong = true;
                const int32_t id = sheet.GetTextureEntry(sheet.FindPropertyOffset(textureName, kShaderPropTexture)).textureID;
                if (expectedTextureID != -1 && id != expectedTextureID) wrong = true;
                if (data->keywords.IsEmpty() != expectedNoKeywords) wrong = true;
            }
            data->Release();
        });
        material->SetFloat(name, float(round + 2));
        material->SetColor(colourName, ColorRGBAf(float(round % 3) / 2.0f, 0, 0, 1));
        material->SetTexture(textureName, textures[round % 2]);
        if (round % 2) material->DisableKeyword("CONC_ODD");
        else material->EnableKeyword("CONC_ODD");
    }
    for (std::thread& job : jobs)
        job.join();
    EXPECT_FALSE(wrong);
    EXPECT_EQ(material->GetSharedMaterialData().GetRefCount(), 1);
    for (Texture2D* texture : textures)
        Object::DeleteObjectNow(texture);
    Object::DeleteObjectNow(material);
    Object::DeleteObjectNow(shader);
    SetGfxDevice(nullptr);
    GetGraphicsCaps().apiLevel = savedApiLevel;
}
