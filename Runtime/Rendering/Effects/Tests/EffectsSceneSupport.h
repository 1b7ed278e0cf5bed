#pragma once
// A camera scene for halos, flares and GUI elements: the camera fixture's scene, a script mapper
// holding the effect shaders under their names, and the camera made current.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Effects/FlareManager.h"
#include "Runtime/Rendering/Effects/GUITexture.h"
#include "Runtime/Rendering/Effects/HaloManager.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/serialized_file_writer/EffectShaders.h"

inline int QuietEffectsConsole(int, const char*, va_list)
{
    return 0;
}

class EffectsSceneFixture : public CameraSceneFixture
{
public:
    void StartEffectsScene(GfxDevice* device)
    {
        SetConsoleCallback(&QuietEffectsConsole);
        StartCameraScene(device);
        // What graphics start-up installs.
        InstallFlareRendering();
        InstallGUILayerRendering();
        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManagerSlot(kScriptMapper, m_Mapper);
        AddHidden(effect_shaders::HaloShader(), "Hidden/Internal-Halo");
        AddHidden(effect_shaders::FlareShader(), "Hidden/Internal-Flare");
        AddHidden(effect_shaders::GUITextureShader(), "Hidden/Internal-GUITexture");
    }

    void StopEffectsScene()
    {
        DestroyFlareManager();
        GUITexture::CleanupClass();
        FlareManager::SetFlareResolver(nullptr);
        FlareManager::SetDeltaTimeSource(nullptr);
        StopCameraScene();
        SetGlobalManagerSlot(kScriptMapper, nullptr);
        if (m_Mapper != nullptr)
            Object::DeleteObjectNow(m_Mapper);
        m_Mapper = nullptr;
        SetConsoleCallback(nullptr);
    }

    // A camera at the position looking along +z, current in the render manager.
    Camera* MakeCurrentCamera(const Vector3f& position, const Quaternionf& rotation = Quaternionf())
    {
        Camera* camera = MakeSceneCamera(position, rotation);
        GetRenderManager()->SetCurrentCamera(camera);
        return camera;
    }

    // An RGBA32 texture without mip maps, point-sampled and clamped; texels bottom row first.
    Texture2D* MakeEffectTexture(int width, int height, const std::vector<ColorRGBA32>& texels)
    {
        Texture2D* texture = NewObjectWithLabel<Texture2D>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(texture);
        m_Objects.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, nullptr));
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        ImageReference level;
        EXPECT_TRUE(texture->GetWriteImageReference(0, 0, level));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const ColorRGBA32 c = texels.empty() ? ColorRGBA32(255, 255, 255, 255) : texels[size_t(y * width + x)];
                uint8_t* p = level.GetRowPtr(y) + 4 * x;
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        texture->Apply(false, false);
        return texture;
    }
};

// Calls that start with the prefix.
inline size_t CountEffectsCalls(const std::vector<std::string>& calls, const std::string& prefix)
{
    size_t count = 0;
    for (const std::string& call : calls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            ++count;
    return count;
}
