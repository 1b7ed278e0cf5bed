#include <gtest/gtest.h>

#include <map>

#include "Runtime/Settings/GraphicsSettings.h"
#include "Runtime/Settings/ShaderServicesInterface.h"
#include "Runtime/Settings/Tests/QualitySettingsTestSupport.h"

namespace
{
// A shader, material or variant collection as far as the settings see one.
class FakeAsset : public Object
{
public:
    explicit FakeAsset(MemoryLabel label) : Object(label) {}
};

class ShaderServicesDouble : public ShaderServicesInterface
{
public:
    std::map<Object*, int> passCounts; // -1: no sub-shader
    std::map<Object*, Object*> materialShaders;
    std::vector<std::string> calls;
    std::vector<Object*> created;

    int GetActiveSubShaderPassCount(Object& shader) override { return passCounts[&shader]; }
    Object* CreateMaterial(Object& shader, int hideFlags) override
    {
        calls.push_back("create " + std::to_string(hideFlags));
        Object* material = NewAsset();
        materialShaders[material] = &shader;
        created.push_back(material);
        return material;
    }
    Object* GetMaterialShader(Object& material) override { return materialShaders[&material]; }
    void SetMaterialShader(Object& material, Object& shader) override
    {
        calls.push_back("set shader");
        materialShaders[&material] = &shader;
    }
    void WarmUpShaderVariants(Object& collection) override
    {
        calls.push_back("warm " + std::to_string(collection.GetInstanceID()));
    }
    static Object* NewAsset()
    {
        return Object::AssignNewInstanceID(NewObjectWithLabel<FakeAsset>(kMemBaseObject, kMemBaseObject));
    }
};

struct GraphicsSettingsFixture : ::testing::Test
{
    GraphicsSettings* settings = nullptr;
    ShaderServicesDouble shaders;
    std::vector<Object*> assets;

    void SetUp() override
    {
        settings = NewObjectWithLabel<GraphicsSettings>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(settings);
        SetShaderServicesInterface(&shaders);
    }
    void TearDown() override
    {
        SetShaderServicesInterface(nullptr);
        for (Object* asset : assets)
            Object::DeleteObjectNow(asset);
        for (Object* material : shaders.created)
            Object::DeleteObjectNow(material);
        Object::DeleteObjectNow(settings);
    }
    Object* Asset()
    {
        assets.push_back(ShaderServicesDouble::NewAsset());
        return assets.back();
    }
};
} // namespace

TEST_F(GraphicsSettingsFixture, DefaultsAndBuiltinShaderKinds)
{
    EXPECT_EQ(settings->m_Deferred.m_Mode, 1);
    EXPECT_EQ(settings->m_LegacyDeferred.m_Shader.GetInstanceID(), 0);
    EXPECT_FALSE(settings->m_ShaderSettings.useScreenSpaceShadows);
    EXPECT_EQ(&settings->GetBuiltinShaderSettings(0), &settings->m_Deferred);
    EXPECT_EQ(&settings->GetBuiltinShaderSettings(1), &settings->m_DeferredReflections);
    EXPECT_EQ(&settings->GetBuiltinShaderSettings(2), &settings->m_LegacyDeferred);
    EXPECT_EQ(&settings->GetBuiltinShaderSettings(5), &settings->m_Deferred);
    EXPECT_EQ(&settings->GetBuiltinShaderSettings(-1), &settings->m_Deferred);
}

TEST_F(GraphicsSettingsFixture, CustomShaderNeedsItsPassCount)
{
    Object* onePass = Asset();
    shaders.passCounts[onePass] = 1;
    settings->m_Deferred.m_Shader.SetInstanceID(onePass->GetInstanceID());
    settings->m_DeferredReflections.m_Shader.SetInstanceID(onePass->GetInstanceID());

    Object* material = nullptr;
    {
        MessageLog log;
        GraphicsSettings::ApplyCustomShader(settings->m_Deferred, material, 2);
        GraphicsSettings::ApplyCustomShader(settings->m_Deferred, material, 2);
        EXPECT_EQ(log.Messages(),
                  std::vector<std::string>(2, "This custom render path shader needs to have at least "
                                              "2 passes."));
    }
    EXPECT_EQ(material, nullptr);

    GraphicsSettings::ApplyCustomShader(settings->m_DeferredReflections, material, 1);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(shaders.materialShaders[material], onePass);
    EXPECT_EQ(shaders.calls, std::vector<std::string>{"create 61"});

    // A cached material of another shader is moved over; one of this shader is left alone.
    Object* twoPasses = Asset();
    shaders.passCounts[twoPasses] = 2;
    settings->m_Deferred.m_Shader.SetInstanceID(twoPasses->GetInstanceID());
    Object* cached = material;
    GraphicsSettings::ApplyCustomShader(settings->m_Deferred, material, 2);
    GraphicsSettings::ApplyCustomShader(settings->m_Deferred, material, 2);
    EXPECT_EQ(material, cached);
    EXPECT_EQ(shaders.materialShaders[material], twoPasses);
    EXPECT_EQ(shaders.calls, (std::vector<std::string>{"create 61", "set shader"}));

    // No sub-shader at all, and no shader at all.
    Object* empty = Asset();
    shaders.passCounts[empty] = -1;
    settings->m_LegacyDeferred.m_Shader.SetInstanceID(empty->GetInstanceID());
    Object* none = nullptr;
    {
        MessageLog log;
        GraphicsSettings::ApplyCustomShader(settings->m_LegacyDeferred, none, 0);
        EXPECT_EQ(log.Messages().size(), 1u);
        BuiltinShaderSettings unset;
        GraphicsSettings::ApplyCustomShader(unset, none, 1);
        EXPECT_EQ(log.Messages().size(), 1u);
    }
    EXPECT_EQ(none, nullptr);
}

TEST_F(GraphicsSettingsFixture, StoredFormAndExactArraySizes)
{
    settings->m_Deferred.m_Mode = 2;
    settings->m_Deferred.m_Shader.SetInstanceID(11);
    settings->m_DeferredReflections.m_Mode = 0;
    settings->m_AlwaysIncludedShaders.resize(3);
    for (int i = 0; i < 3; ++i)
        settings->m_AlwaysIncludedShaders[size_t(i)].SetInstanceID(20 + i);
    settings->m_PreloadedShaders.resize(1);
    settings->m_PreloadedShaders[0].SetInstanceID(30);
    settings->m_ShaderSettings.useScreenSpaceShadows = true;

    Bytes expected;
    expected.Int(2);
    expected.Reference(11);
    expected.Int(0);
    expected.Reference(0);
    expected.Int(1);
    expected.Reference(0);
    expected.Int(3);
    for (int id : {20, 21, 22})
        expected.Reference(id);
    expected.Int(1);
    expected.Reference(30);
    expected.Bool(true);
    expected.Align();
    EXPECT_EQ(Write(*settings, "GraphicsSettings"), expected.data);

    GraphicsSettings* copy = NewObjectWithLabel<GraphicsSettings>(kMemBaseObject, kMemBaseObject);
    copy->m_AlwaysIncludedShaders.resize(5);
    EXPECT_EQ(Read(expected.data, *copy, "GraphicsSettings"), expected.data.size());
    ASSERT_EQ(copy->m_AlwaysIncludedShaders.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(copy->m_AlwaysIncludedShaders[size_t(i)].GetInstanceID(), 20 + i);
    EXPECT_EQ(copy->m_Deferred.m_Shader.GetInstanceID(), 11);
    EXPECT_TRUE(copy->m_ShaderSettings.useScreenSpaceShadows);

    // A reset restores the modes and the switch; references and lists stay.
    copy->Reset();
    EXPECT_EQ(copy->m_Deferred.m_Mode, 1);
    EXPECT_EQ(copy->m_DeferredReflections.m_Mode, 1);
    EXPECT_FALSE(copy->m_ShaderSettings.useScreenSpaceShadows);
    EXPECT_EQ(copy->m_Deferred.m_Shader.GetInstanceID(), 11);
    EXPECT_EQ(copy->m_AlwaysIncludedShaders.size(), 3u);
    EXPECT_EQ(copy->m_PreloadedShaders.size(), 1u);
    DeleteObjectWithLabel(copy, kMemBaseObject);
}

TEST_F(GraphicsSettingsFixture, PreloadWarmsUpTheCollectionsThatExist)
{
    Object* first = Asset();
    Object* second = Asset();
    settings->m_PreloadedShaders.resize(3);
    settings->m_PreloadedShaders[0].SetInstanceID(first->GetInstanceID());
    settings->m_PreloadedShaders[1].SetInstanceID(987654); // gone
    settings->m_PreloadedShaders[2].SetInstanceID(second->GetInstanceID());
    settings->PreloadShaderVariants();
    EXPECT_EQ(shaders.calls, (std::vector<std::string>{"warm " + std::to_string(first->GetInstanceID()),
                                                       "warm " + std::to_string(second->GetInstanceID())}));
}

TEST_F(GraphicsSettingsFixture, GettersFollowTheGlobalSlot)
{
    EXPECT_EQ(GetGraphicsSettingsIfLoaded(), nullptr);
    SetGlobalManagerSlot(kGraphicsSettings, settings);
    EXPECT_EQ(GetGraphicsSettingsIfLoaded(), settings);
    EXPECT_EQ(&GetGraphicsSettings(), settings);
    SetGlobalManagerSlot(kGraphicsSettings, nullptr);
}

TEST_F(GraphicsSettingsFixture, RemapVisitsTheThreeShadersAndBothLists)
{
    struct Collect : GenerateIDFunctor
    {
        std::vector<SInt32> seen;
        SInt32 GenerateInstanceID(SInt32 id, UInt32) override
        {
            seen.push_back(id);
            return id;
        }
    } functor;
    settings->m_Deferred.m_Shader.SetInstanceID(1);
    settings->m_DeferredReflections.m_Shader.SetInstanceID(2);
    settings->m_LegacyDeferred.m_Shader.SetInstanceID(3);
    settings->m_AlwaysIncludedShaders.resize(2);
    settings->m_AlwaysIncludedShaders[0].SetInstanceID(4);
    settings->m_AlwaysIncludedShaders[1].SetInstanceID(5);
    settings->m_PreloadedShaders.resize(1);
    settings->m_PreloadedShaders[0].SetInstanceID(6);
    PPtrRemapTransfer remap(0, functor, false);
    settings->TransferPPtrRemap(remap);
    EXPECT_EQ(functor.seen, (std::vector<SInt32>{1, 2, 3, 4, 5, 6}));
}
