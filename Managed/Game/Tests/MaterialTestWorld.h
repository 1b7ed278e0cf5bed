#pragma once
// The game's world with materials of real shaders: a recording graphics device, a shader name map
// of the test's own, and shaders whose names the test picks, each with the float, colour, vector
// and texture properties the game's shader families and carousel items carry. What it made goes
// at the end.
#include <string>
#include <vector>

#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace game_tests
{
class MaterialWorld : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        m_SavedApiLevel = GetGraphicsCaps().apiLevel;
        GetGraphicsCaps().apiLevel = 9;
        SetGfxDevice(&m_Device);
        m_SavedMapper = GetGlobalManagerSlot(kScriptMapper);
        m_Mapper = static_cast<ScriptMapper*>(
            ::Object::Produce(ScriptMapper::kClassID, 0, kMemResource, kCreateObjectDefault));
        SetGlobalManagerSlot(kScriptMapper, m_Mapper);
    }
    void TearDown() override
    {
        GameWorld::TearDown();
        for (::Object* object : m_Assets)
            ::Object::DeleteObjectNow(object);
        SetGlobalManagerSlot(kScriptMapper, m_SavedMapper);
        ::Object::DeleteObjectNow(m_Mapper);
        SetGfxDevice(nullptr);
        GetGraphicsCaps().apiLevel = m_SavedApiLevel;
    }

public:
    static ::Object* NativeOf(qorvax::Object* managed)
    {
        return ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(managed));
    }
    TovraEngine::Shader* NewShader(const std::string& name)
    {
        auto* shader = static_cast<::Shader*>(::Object::Produce(::Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetScriptText(
            "Shader \"" + name +
            "\" { Properties { _FloatA (\"a\", Float) = 0 _FloatB (\"b\", Float) = 0 _FloatC (\"c\", Float) = 0 "
            "_FloatD (\"d\", Float) = 0 _ColorA (\"A\", Color) = (0,0,0,0) _ColorB (\"B\", Color) = (0,0,0,0) "
            "_ColorC (\"C\", Color) = (0,0,0,0) _ColorD (\"D\", Color) = (0,0,0,0) "
            "_TintColor (\"T\", Color) = (0,0,0,0) _Fade (\"F\", Float) = 0 "
            "_ForwardAxis (\"f\", Vector) = (0,0,0,0) _RightAxis (\"r\", Vector) = (0,0,0,0) "
            "_UpAxis (\"u\", Vector) = (0,0,0,0) _DriverPosition (\"p\", Vector) = (0,0,0,0) "
            "_DriverFloat (\"v\", Float) = 0 _DriverTex (\"t\", 2D) = \"white\" {} _MainTex (\"m\", 2D) = \"white\" {} } "
            "SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }");
        m_Mapper->AddShader(shader, name);
        m_Assets.push_back(shader);
        return TovraEngine::Shader::Find(qorvax::StringNew(name.c_str()));
    }
    TovraEngine::Material* NewMaterial(TovraEngine::Shader* shader)
    {
        auto* material = qorvax::New<TovraEngine::Material>();
        material->ctorWithShader(shader);
        Own(material);
        return material;
    }
    // A managed asset whose engine object the world deletes at the end.
    void Own(TovraEngine::Object* asset) { m_Assets.push_back(NativeOf(asset)); }
    // Deletes an owned asset now.
    void DeleteNow(TovraEngine::Object* asset)
    {
        ::Object* native = NativeOf(asset);
        std::erase(m_Assets, native);
        ::Object::DeleteObjectNow(native);
    }
    // A renderer on a new object with these materials.
    TovraEngine::Renderer* NewRenderer(const std::vector<TovraEngine::Material*>& materials,
                                       const char* name = "Shown")
    {
        auto* gameObject = Tracked(qorvax::New<TovraEngine::GameObject>(qorvax::StringNew(name)));
        TovraEngine::Renderer* renderer = gameObject->AddComponent<TovraEngine::MeshRenderer>();
        auto* array = qorvax::NewArray<TovraEngine::Material*>(int32_t(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            (*array)[int32_t(i)] = materials[i];
        renderer->set_materials(array);
        return renderer;
    }
    // A script of class T on a new object.
    template <class T> T* NewScript(const char* name)
    {
        auto* gameObject = Tracked(qorvax::New<TovraEngine::GameObject>(qorvax::StringNew(name)));
        OwnScriptOf<T>();
        return gameObject->template AddComponent<T>();
    }

private:
    RecordingGfxDevice m_Device{kGfxRendererOpenGLES3x};
    int m_SavedApiLevel = 0;
    ::Object* m_SavedMapper = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    std::vector<::Object*> m_Assets;
};
} // namespace game_tests
