// Internal calls of TovraEngine.Graphics: GUI texture drawing and blits.
#include "Runtime/Bindings/InternalDrawTextureArguments.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Rendering/Effects/GUITexture.h"
#include "Runtime/Rendering/Effects/GraphicsBlit.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
// An engine object of the class, or none for null, destroyed or another class.
template <class T> T* EngineObjectOrNone(ScriptingObjectPtr object)
{
    return dynamic_cast<T*>(ScriptingObjectGetCachedPtr(object));
}
} // namespace

// internal call: TovraEngine.Graphics::DrawTexture
void Graphics_CUSTOM_DrawTexture(const InternalDrawTextureArguments* arguments)
{
    DrawGUITexture(arguments->screenRect, EngineObjectOrNone<Texture>(arguments->texture), arguments->sourceRect,
                   arguments->leftBorder, arguments->rightBorder, arguments->topBorder, arguments->bottomBorder,
                   arguments->color, EngineObjectOrNone<Material>(arguments->material));
}

// internal call: TovraEngine.Graphics::Blit
void Graphics_CUSTOM_Blit(ScriptingObjectPtr source, ScriptingObjectPtr destination)
{
    Graphics::Blit(EngineObjectOrNone<Texture>(source), EngineObjectOrNone<RenderTexture>(destination));
}

// internal call: TovraEngine.Graphics::Internal_BlitMaterial
void Graphics_CUSTOM_Internal_BlitMaterial(ScriptingObjectPtr source, ScriptingObjectPtr destination, ScriptingObjectPtr material, int pass, bool setRenderTarget)
{
    Material* blitMaterial = EngineObjectOrNone<Material>(material);
    if (blitMaterial == nullptr) RaiseArgumentException("material is null");
    Graphics::BlitMaterial(EngineObjectOrNone<Texture>(source), EngineObjectOrNone<RenderTexture>(destination), blitMaterial,
                           pass, setRenderTarget, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}
