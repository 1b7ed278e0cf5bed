// The Material and Shader classes scripts use, through their internal calls to the engine's
// material, shader and name map.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Material.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"

using namespace bridge_tests;

namespace
{
// The engine holds managed objects through its opaque pointer type.
ScriptingObjectPtr AsScripting(qorvax::Object* object)
{
    return reinterpret_cast<ScriptingObjectPtr>(object);
}

qorvax::String* Text(const char* text)
{
    return qorvax::StringNew(std::string(text));
}

std::string RaisedBy(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return e.Get()->GetClass()->GetFullName();
    }
    return {};
}

class MaterialBindings : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineAndInternalCallsForBridgeTests();
        m_Manager = std::make_unique<ReadyManager>(std::vector<std::string>{"TovraEngine.dll"});
        m_SavedApiLevel = GetGraphicsCaps().apiLevel;
        GetGraphicsCaps().apiLevel = 9;
        SetGfxDevice(&m_Device);
        m_SavedMapper = GetGlobalManagerSlot(kScriptMapper);
        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::kClassID, 0, kMemResource, kCreateObjectDefault));
        SetGlobalManagerSlot(kScriptMapper, m_Mapper);
        m_Shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        m_Shader->SetScriptText(
            "Shader \"Test/Bound\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) _Gloss (\"G\", Float) = 0.5 "
            "_MainTex (\"Tex\", 2D) = \"white\" {} } SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } "
            "Program \"fp\" { SubProgram { \"f\" } } } } }");
        m_Mapper->AddShader(m_Shader, "Test/Bound");
    }
    void TearDown() override
    {
        for (Object* object : m_Created)
            Object::DeleteObjectNow(object);
        SetGlobalManagerSlot(kScriptMapper, m_SavedMapper);
        Object::DeleteObjectNow(m_Shader);
        Object::DeleteObjectNow(m_Mapper);
        SetGfxDevice(nullptr);
        GetGraphicsCaps().apiLevel = m_SavedApiLevel;
        m_Manager.reset();
    }

    TovraEngine::Material* NewScriptMaterial(TovraEngine::Shader* shader)
    {
        auto* material = qorvax::New<TovraEngine::Material>();
        material->ctorWithShader(shader);
        m_Created.push_back(ScriptingObjectGetCachedPtr(AsScripting(material)));
        return material;
    }
    template <class T> T* Native(TovraEngine::Object* managed)
    {
        return dynamic_cast<T*>(ScriptingObjectGetCachedPtr(AsScripting(managed)));
    }

    std::unique_ptr<ReadyManager> m_Manager;
    RecordingGfxDevice m_Device{kGfxRendererOpenGLES3x};
    int m_SavedApiLevel = 0;
    Object* m_SavedMapper = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    Shader* m_Shader = nullptr;
    std::vector<Object*> m_Created;
};
} // namespace

TEST_F(MaterialBindings, ShaderFindGoesThroughTheNameMap)
{
    TovraEngine::Shader* found = TovraEngine::Shader::Find(Text("Test/Bound"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Native<Shader>(found), m_Shader);
    EXPECT_TRUE(found->get_isSupported());
    EXPECT_EQ(TovraEngine::Shader::Find(Text("test/bound")), nullptr);
    EXPECT_EQ(TovraEngine::Shader::Find(Text("Missing/Shader")), nullptr);
}

TEST_F(MaterialBindings, ScriptsCreateAndEditMaterials)
{
    TovraEngine::Shader* shader = TovraEngine::Shader::Find(Text("Test/Bound"));
    TovraEngine::Material* material = NewScriptMaterial(shader);
    Material* native = Native<Material>(material);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetShader(), m_Shader);
    EXPECT_EQ(native->GetHideFlags(), 0);
    EXPECT_EQ(material->get_shader(), shader);

    const TovraEngine::Color white = material->GetColor(Text("_Color"));
    EXPECT_EQ(white.r, 1.0f);
    material->SetColor(Text("_Color"), TovraEngine::Color{0.5f, 0.25f, 0.125f, 1.0f});
    EXPECT_EQ(native->GetColor(ShaderPropertyID::GetID("_Color")), ColorRGBAf(0.5f, 0.25f, 0.125f, 1.0f));
    EXPECT_EQ(material->GetColor(Text("_Color")).g, 0.25f);
    material->SetFloat(Text("_Gloss"), 0.75f);
    EXPECT_EQ(native->GetFloat(ShaderPropertyID::GetID("_Gloss")), 0.75f);
    EXPECT_TRUE(material->HasProperty(Text("_Gloss")));
    EXPECT_FALSE(material->HasProperty(Text("_Absent")));
    const TovraEngine::Color absent = material->GetColor(Text("_Absent"));
    EXPECT_EQ(absent.a, 0.0f);

    Texture2D* texture = NewObjectWithLabel<Texture2D>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(texture);
    m_Created.push_back(texture);
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, -1, nullptr));
    auto* scriptTexture = reinterpret_cast<TovraEngine::Texture*>(GetOrCreateScriptingWrapper(texture));
    ASSERT_NE(scriptTexture, nullptr);
    material->SetTexture(Text("_MainTex"), scriptTexture);
    EXPECT_EQ(native->GetTexture(ShaderPropertyID::GetID("_MainTex")), texture);
    EXPECT_EQ(material->GetTexture(Text("_MainTex")), scriptTexture);
    material->SetTexture(Text("_MainTex"), nullptr);
    EXPECT_EQ(material->GetTexture(Text("_MainTex")), nullptr);

    material->EnableKeyword(Text("BOUND_ON"));
    EXPECT_TRUE(material->IsKeywordEnabled(Text("BOUND_ON")));
    EXPECT_EQ(native->GetShaderKeywords(), "BOUND_ON");
    material->DisableKeyword(Text("BOUND_ON"));
    EXPECT_FALSE(native->IsKeywordEnabled("BOUND_ON"));

    material->set_renderQueue(-7);
    EXPECT_EQ(native->GetCustomRenderQueue(), -7);
    material->set_shader(nullptr);
    EXPECT_EQ(native->GetShaderPPtr().GetInstanceID(), 0);
}

TEST_F(MaterialBindings, CopiesTakeTheSourcesValues)
{
    TovraEngine::Material* source = NewScriptMaterial(TovraEngine::Shader::Find(Text("Test/Bound")));
    source->SetFloat(Text("_Gloss"), 0.125f);
    source->EnableKeyword(Text("COPIED_ON"));
    source->set_renderQueue(3000);

    auto* copy = qorvax::New<TovraEngine::Material>();
    copy->ctorWithMaterial(source);
    Material* native = Native<Material>(copy);
    ASSERT_NE(native, nullptr);
    m_Created.push_back(native);
    EXPECT_NE(native, Native<Material>(source));
    EXPECT_EQ(native->GetFloat(ShaderPropertyID::GetID("_Gloss")), 0.125f);
    EXPECT_TRUE(native->IsKeywordEnabled("COPIED_ON"));
    EXPECT_EQ(native->GetCustomRenderQueue(), 3000);
    source->SetFloat(Text("_Gloss"), 0.5f);
    EXPECT_EQ(copy->GetColor(Text("_Color")).r, 1.0f);
    EXPECT_EQ(native->GetFloat(ShaderPropertyID::GetID("_Gloss")), 0.125f);
}

TEST_F(MaterialBindings, BadReceiversAndArgumentsRaise)
{
    TovraEngine::Material* material = NewScriptMaterial(TovraEngine::Shader::Find(Text("Test/Bound")));
    Object::DeleteObjectNow(m_Created.back());
    m_Created.pop_back();
    const struct
    {
        const char* what;
        std::function<void()> call;
        const char* raised;
    } cases[] = {
        {"destroyed receiver, set", [&] { material->SetFloat(Text("_Gloss"), 1.0f); }, "System.NullReferenceException"},
        {"destroyed receiver, get", [&] { material->GetColor(Text("_Color")); }, "System.NullReferenceException"},
        {"destroyed receiver, keyword", [&] { material->EnableKeyword(Text("X")); }, "System.NullReferenceException"},
        {"copy of a destroyed material",
         [&] {
             auto* copy = qorvax::New<TovraEngine::Material>();
             copy->ctorWithMaterial(material);
         },
         "System.NullReferenceException"},
        {"copy of null",
         [&] {
             auto* copy = qorvax::New<TovraEngine::Material>();
             copy->ctorWithMaterial(nullptr);
         },
         "System.NullReferenceException"},
        {"made with no shader",
         [&] {
             auto* made = qorvax::New<TovraEngine::Material>();
             made->ctorWithShader(nullptr);
         },
         "System.NullReferenceException"},
    };
    const size_t objects = GetLoadedObjectCount();
    for (const auto& c : cases)
        EXPECT_EQ(RaisedBy(c.call), c.raised) << c.what;
    EXPECT_EQ(GetLoadedObjectCount(), objects);
}

// Identifiers are what the engine's property sheets use; a name is registered the first time a
// script asks for it, and once only.
TEST_F(MaterialBindings, PropertyToIDRegistersEachNameOnce)
{
    EXPECT_EQ(TovraEngine::Shader::PropertyToID(nullptr), -1);
    const int before = GetRegisteredShaderPropertyCount();
    // Names stay registered for the process: the count makes the name new on a repeated run too.
    const std::string name = "_FirstSeenByScript" + std::to_string(before);
    const int32_t fresh = TovraEngine::Shader::PropertyToID(Text(name.c_str()));
    EXPECT_EQ(GetRegisteredShaderPropertyCount(), before + 1);
    EXPECT_EQ(TovraEngine::Shader::PropertyToID(Text(name.c_str())), fresh);
    EXPECT_EQ(GetRegisteredShaderPropertyCount(), before + 1);
    EXPECT_STREQ(ShaderPropertyID::GetName(ShaderPropertyID{fresh}), name.c_str());
    EXPECT_NE(TovraEngine::Shader::PropertyToID(Text("_Gloss")), fresh);

    TovraEngine::Material* material = NewScriptMaterial(TovraEngine::Shader::Find(Text("Test/Bound")));
    Material* native = Native<Material>(material);
    const int32_t gloss = TovraEngine::Shader::PropertyToID(Text("_Gloss"));
    EXPECT_EQ(gloss, ShaderPropertyID::GetID("_Gloss").index);
    material->SetFloat(gloss, 0.25f);
    EXPECT_EQ(native->GetFloat(ShaderPropertyID::GetID("_Gloss")), 0.25f);
    material->SetColor(TovraEngine::Shader::PropertyToID(Text("_Color")), TovraEngine::Color{0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(material->GetColor(Text("_Color")).b, 0.3f);
    // Integer properties are floats; a vector is stored as the colour of its components.
    material->SetInt(Text("_Gloss"), 3);
    EXPECT_EQ(native->GetFloat(ShaderPropertyID::GetID("_Gloss")), 3.0f);
    material->SetVector(Text("_Color"), TovraEngine::Vector4{0.5f, 0.6f, 0.7f, 0.8f});
    EXPECT_EQ(native->GetColor(ShaderPropertyID::GetID("_Color")), ColorRGBAf(0.5f, 0.6f, 0.7f, 0.8f));
}

TEST_F(MaterialBindings, KeywordsTexturesAndShaderChanges)
{
    TovraEngine::Material* material = NewScriptMaterial(TovraEngine::Shader::Find(Text("Test/Bound")));
    Material* native = Native<Material>(material);

    // Users hear of a keyword change (the keys go stale) only when the bit changes.
    auto stale = [&] { return (native->GetSharedMaterialData().flags & SharedMaterialData::kKeysStale) != 0; };
    material->EnableKeyword(Text("NOTIFY_ON"));
    EXPECT_TRUE(stale());
    native->GetSharedMaterialData().flags &= ~uint32_t(SharedMaterialData::kKeysStale);
    material->EnableKeyword(Text("NOTIFY_ON"));
    EXPECT_FALSE(stale());
    EXPECT_TRUE(material->IsKeywordEnabled(Text("NOTIFY_ON")));

    EXPECT_EQ(material->GetTexture(Text("_NoSuchTexture")), nullptr);
    EXPECT_EQ(material->GetTexture(Text("_MainTex")), nullptr); // present, holds none

    // The render queue follows the shader set last: its own queue, -1 without a shader.
    Shader* transparent = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    transparent->SetScriptText("Shader \"Test/Queued\" { SubShader { Tags { \"Queue\"=\"Transparent\" } Pass { "
                               "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }");
    m_Created.push_back(transparent);
    material->set_renderQueue(1234);
    material->set_shader(reinterpret_cast<TovraEngine::Shader*>(GetOrCreateScriptingWrapper(transparent)));
    EXPECT_EQ(native->GetCustomRenderQueue(), 3000);
    material->set_renderQueue(1234);
    material->set_shader(nullptr);
    EXPECT_EQ(native->GetCustomRenderQueue(), -1);

    // Without a shader the getter answers the error shader.
    Shader* error = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    error->SetScriptText("Shader \"Hidden/InternalErrorShader\" { SubShader { Pass { Program \"vp\" { SubProgram { "
                         "\"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }");
    m_Created.push_back(error);
    Shader::SetErrorShader(error);
    EXPECT_EQ(Native<Shader>(material->get_shader()), error);
    Shader::SetErrorShader(nullptr);
}
