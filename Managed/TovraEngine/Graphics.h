#pragma once
// Drawing from scripts: blits between textures and the GUI's texture drawing.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Texture.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
// What the immediate-mode GUI fills and hands the native drawing by address, unchanged here.
struct InternalDrawTextureArguments
{
    Rect screenRect;
    Texture* texture;
    Rect sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    Color32 color;
    Material* mat;

    QORVAX_STRUCT(InternalDrawTextureArguments, "TovraEngine.dll", "TovraEngine",
                  "InternalDrawTextureArguments")
    {
        c.Field("screenRect", &InternalDrawTextureArguments::screenRect);
        c.Field("texture", &InternalDrawTextureArguments::texture);
        c.Field("sourceRect", &InternalDrawTextureArguments::sourceRect);
        c.Field("leftBorder", &InternalDrawTextureArguments::leftBorder);
        c.Field("rightBorder", &InternalDrawTextureArguments::rightBorder);
        c.Field("topBorder", &InternalDrawTextureArguments::topBorder);
        c.Field("bottomBorder", &InternalDrawTextureArguments::bottomBorder);
        c.Field("color", &InternalDrawTextureArguments::color);
        c.Field("mat", &InternalDrawTextureArguments::mat);
    }
};

class Graphics : public qorvax::Object
{
public:
    static void DrawTexture(InternalDrawTextureArguments* arguments);
    static void Blit(Texture* source, RenderTexture* destination);
    static void Blit(Texture* source, RenderTexture* destination, Material* material, int32_t pass);
    static void Internal_BlitMaterial(Texture* source, RenderTexture* destination, Material* material,
                                      int32_t pass, bool setRenderTarget);

    QORVAX_CLASS(Graphics, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Graphics")
    {
        c.Sealed();
        c.Method("DrawTexture", &Graphics::DrawTexture);
        c.Method("Blit", static_cast<void (*)(Texture*, RenderTexture*)>(&Graphics::Blit));
        c.Method("Blit",
                 static_cast<void (*)(Texture*, RenderTexture*, Material*, int32_t)>(&Graphics::Blit));
        c.Method("Internal_BlitMaterial", &Graphics::Internal_BlitMaterial);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::InternalDrawTextureArguments);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Graphics);
