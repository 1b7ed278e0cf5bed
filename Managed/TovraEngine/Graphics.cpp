#include "Managed/TovraEngine/Graphics.h"

namespace TovraEngine
{
void Graphics::DrawTexture(InternalDrawTextureArguments* arguments)
{
    static qorvax::InternalCall<void(InternalDrawTextureArguments*)> s_Call(
        "TovraEngine.Graphics::DrawTexture(TovraEngine.InternalDrawTextureArguments&)");
    s_Call(arguments);
}

void Graphics::Blit(Texture* source, RenderTexture* destination)
{
    static qorvax::InternalCall<void(Texture*, RenderTexture*)> s_Call(
        "TovraEngine.Graphics::Blit(TovraEngine.Texture,TovraEngine.RenderTexture)");
    s_Call(source, destination);
}

void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material, int32_t pass)
{
    Internal_BlitMaterial(source, destination, material, pass, true);
}

void Graphics::Internal_BlitMaterial(Texture* source, RenderTexture* destination, Material* material,
                                     int32_t pass, bool setRenderTarget)
{
    static qorvax::InternalCall<void(Texture*, RenderTexture*, Material*, int32_t, bool)> s_Call(
        "TovraEngine.Graphics::Internal_BlitMaterial(TovraEngine.Texture,TovraEngine.RenderTexture,"
        "TovraEngine.Material,System.Int32,System.Boolean)");
    s_Call(source, destination, material, pass, setRenderTarget);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::InternalDrawTextureArguments);
QORVAX_DESCRIBE_CLASS(TovraEngine::Graphics);
