#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Materials/TovraPropertySheet.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
constexpr int kClipTextureSize = 16;
constexpr int kHiddenDontSave = 61;
int s_ClipTextureID = 0;

Texture2D* CreateClipTexture()
{
    Texture2D* texture = NewObjectWithLabel<Texture2D>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(texture);
    texture->Reset();
    texture->AwakeAfterLoad(4);
    texture->SetHideFlags(kHiddenDontSave);
    texture->SetName("TovraGUIClip");
    texture->InitTexture(kClipTextureSize, kClipTextureSize, kTexFormatAlpha8, 0, 1, -1, nullptr);
    if (uint8_t* pixels = texture->GetWriteImageData(0))
        for (int y = 0; y < kClipTextureSize; ++y)
            for (int x = 0; x < kClipTextureSize; ++x)
            {
                const bool ring = x == 0 || y == 0 || x == kClipTextureSize - 1 || y == kClipTextureSize - 1;
                pixels[y * kClipTextureSize + x] = ring ? 0 : 255;
            }
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    texture->ApplyKeepMipMaps();
    return texture;
}
} // namespace

int GetGUIClipTextureInstanceID()
{
    // Lives for the rest of the run once made; made again only if something destroyed it.
    if (PPtr<Texture2D>(s_ClipTextureID).Resolve() != nullptr) return s_ClipTextureID;
    Texture2D* texture = CreateClipTexture();
    s_ClipTextureID = texture->GetInstanceID();
    if (PassRenderContext* context = GetPassRenderContext())
    {
        ShaderTextureInfo info;
        FillShaderTextureInfo(*texture, info);
        context->properties.SetTexture(ShaderPropertyID::GetID("_GUIClipTexture"), &info);
    }
    return s_ClipTextureID;
}
