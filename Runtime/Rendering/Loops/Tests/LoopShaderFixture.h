#pragma once
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

// A recording device, a script mapper, and parsed shaders and materials made on demand, all gone
// with the fixture.
class LoopShaderFixture : public testing::Test
{
protected:
    LoopShaderFixture() : savedApiLevel(GetGraphicsCaps().apiLevel)
    {
        EnsureClassRegistry();
        GetGraphicsCaps().apiLevel = 9;
        SetGfxDevice(&device);
        savedMapper = GetGlobalManagerSlot(kScriptMapper);
        mapper = static_cast<ScriptMapper*>(
            Keep(Object::Produce(ScriptMapper::kClassID, 0, kMemResource, kCreateObjectDefault)));
        SetGlobalManagerSlot(kScriptMapper, mapper);
    }
    ~LoopShaderFixture() override
    {
        SetGlobalManagerSlot(kScriptMapper, savedMapper);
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

    // Sub-shaders given by their tag blocks and pass contents, e.g. {"Tags { \"RenderType\"=\"Opaque\" }"}.
    Shader* NewShader(const std::string& name, const std::vector<std::string>& subShaderTags,
                      const std::string& passState = "")
    {
        std::string text = "Shader \"" + name + "\" { ";
        for (const std::string& tags : subShaderTags)
            text += "SubShader { " + tags + " Pass { " + passState +
                    " Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } ";
        text += "}";
        Shader* shader =
            static_cast<Shader*>(Keep(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault)));
        shader->SetScriptText(text);
        EXPECT_TRUE(shader->IsSupported()) << name;
        mapper->AddShader(shader, name);
        return shader;
    }

    Material* NewMaterial(Shader* shader, int customQueue = -1)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        Keep(material);
        material->SetCustomRenderQueue(customQueue);
        return material;
    }

    RecordingGfxDevice device;
    ScriptMapper* mapper = nullptr;
    Object* savedMapper = nullptr;
    std::vector<Object*> objects;
    int savedApiLevel;
};
