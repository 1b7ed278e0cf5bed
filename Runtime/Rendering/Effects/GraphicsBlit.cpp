#include "Runtime/Rendering/Effects/GraphicsBlit.h"

#include <cmath>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/DeviceMatrices.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Effects/ImageFilters.h"
#include "Runtime/Rendering/RenderingUtility.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
Material* s_BlitCopyMaterial = nullptr;
ShaderPropertyID s_MainTexName;

void InitBlitGlobals(void*)
{
    ShaderPropertyID::Init(s_MainTexName, "_MainTex");
}

void CleanupBlitGlobals(void*)
{
    ForgetBlitCopyMaterial();
}

InitCleanupRegistrar s_BlitRegistrar(InitBlitGlobals, CleanupBlitGlobals);

ShaderPropertyID MainTexName()
{
    if (!s_MainTexName.IsInitialized())
        s_MainTexName = ShaderPropertyID::GetID("_MainTex");
    return s_MainTexName;
}
} // namespace

void ForgetBlitCopyMaterial()
{
    s_BlitCopyMaterial = nullptr;
}

Material* GetBlitCopyMaterial()
{
    if (s_BlitCopyMaterial != nullptr)
        return s_BlitCopyMaterial;
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopy") : nullptr;
    if (shader == nullptr)
    {
        ErrorString("Unable to use Blit. Shader is not yet initialized!");
        return nullptr;
    }
    s_BlitCopyMaterial = Material::CreateMaterial(shader, 61);
    return s_BlitCopyMaterial;
}

void Graphics::Blit(Texture* source, RenderTexture* destination)
{
    if (source != nullptr || destination == nullptr)
    {
        if (Material* material = GetBlitCopyMaterial())
            BlitMaterial(source, destination, material, -1, true, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
        return;
    }
    RectT<int> rect(0, 0, destination->GetWidth(), destination->GetHeight());
    const RenderManager* manager = GetRenderManager();
    if (const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
    {
        const Rectf pixels = camera->GetPixelRectFloat();
        const int x0 = int(std::floor(pixels.x + 0.5f));
        const int y0 = int(std::floor(pixels.y + 0.5f));
        rect = RectT<int>(x0, y0, int(std::floor(pixels.x + pixels.width + 0.5f)) - x0,
                          int(std::floor(pixels.y + pixels.height + 0.5f)) - y0);
    }
    destination->GrabPixels(rect.x, rect.y, rect.width, rect.height);
}

void Graphics::BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int pass,
                            bool setDestination, int face, const Vector2f& scale, const Vector2f& offset)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const RenderTexture* active = RenderTexture::GetActive(0);
    const bool msaa = active != nullptr && active->GetAntiAliasing() > 1;
    if (setDestination || msaa || device.HasActiveRandomWriteTarget())
    {
        RenderSurfaceBase* color = nullptr;
        RenderSurfaceBase* depth = nullptr;
        if (GetImageFilterDestinationSurfaces(destination, color, depth))
        {
            RenderTexture* owner = destination;
            RenderTexture::SetRenderTargets(1, &color, depth, &owner, 0, face, msaa ? kRTPassOnFlag2 : 0);
        }
    }

    const ShaderPropertyID mainTex = MainTexName();
    bool setMainTex = false;
    bool flip = false;
    float u = 1.0f, v = 1.0f;
    if (source != nullptr)
    {
        if (material->HasProperty(mainTex))
        {
            material->SetTexture(mainTex, source);
            material->SetTextureScaleOffset(mainTex, scale, offset);
            setMainTex = true;
        }
        flip = source->GetTexelSizeY() < 0.0f;
        // Usage 6 textures keep their image in a corner of a larger device texture.
        if (source->GetLightmapFormat() == 6 && source->GetGLWidth() > 0 && source->GetGLHeight() > 0)
        {
            u = float(source->GetDataWidth()) / float(source->GetGLWidth());
            v = float(source->GetDataHeight()) / float(source->GetGLHeight());
        }
    }

    {
        SavedDeviceMatrices saved(device);
        LoadFullScreenOrthoMatrix(device, -1.0f, 100.0f);
        PassRenderContext* context = GetPassRenderContext();
        const int passes = material->GetPassCount();
        auto drawPass = [&](int index) {
            if (context == nullptr)
                return;
            if (const ChannelAssigns* channels = material->SetPass(index, *context, 0))
                DrawScreenQuad(device, channels, flip, u, v);
        };
        if (pass == -1)
        {
            for (int i = 0; i < passes; ++i)
                drawPass(i);
        }
        else if (pass < 0 || pass >= passes)
        {
            ErrorString(FormatString("Invalid pass number (%d) for Graphics.Blit. Material=%s, npasses=%d", pass,
                                     material->GetName(), passes)
                            .c_str());
        }
        else
            drawPass(pass);
    }
    if (setMainTex)
        material->SetTexture(mainTex, nullptr);
}
