// Internal calls of TovraEngine.Graphics: GUI texture drawing and blits.
#include "Runtime/Bindings/InternalDrawTextureArguments.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Rendering/Effects/GUITexture.h"
#include "Runtime/Rendering/Effects/GraphicsBlit.h"
#include "Runtime/Textures/RenderTexture.h"

// internal call: TovraEngine.Graphics::DrawTexture
void Graphics_CUSTOM_DrawTexture(const InternalDrawTextureArguments* arguments)
{
    DrawGUITexture(arguments->screenRect, ScriptingObjectToNativeOrNull<Texture>(arguments->texture), arguments->sourceRect,
                   arguments->leftBorder, arguments->rightBorder, arguments->topBorder, arguments->bottomBorder,
                   arguments->color, ScriptingObjectToNativeOrNull<Material>(arguments->material));
}

// internal call: TovraEngine.Graphics::Blit
void Graphics_CUSTOM_Blit(ScriptingObjectPtr source, ScriptingObjectPtr destination)
{
    Graphics::Blit(ScriptingObjectToNativeOrNull<Texture>(source), ScriptingObjectToNativeOrNull<RenderTexture>(destination));
}

// internal call: TovraEngine.Graphics::Internal_BlitMaterial
void Graphics_CUSTOM_Internal_BlitMaterial(ScriptingObjectPtr source, ScriptingObjectPtr destination, ScriptingObjectPtr material, int pass, bool setRenderTarget)
{
    Material* blitMaterial = ScriptingObjectToNativeOrNull<Material>(material);
    if (blitMaterial == nullptr) RaiseArgumentException("material is null");
    Graphics::BlitMaterial(ScriptingObjectToNativeOrNull<Texture>(source), ScriptingObjectToNativeOrNull<RenderTexture>(destination), blitMaterial,
                           pass, setRenderTarget, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}
