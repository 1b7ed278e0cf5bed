#pragma once
// A sample script: in Start it paints an 8x8 texture from a formula, shows it through its `target`
// material as "_MainTex" tinted by `tint` (its "_Color"), then blits the texture into a temporary
// render texture, reads that back into a second texture and prints three of its pixels as bytes.
#include <cmath>
#include <cstdio>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Graphics.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Texture.h"

namespace SampleScripts
{
class TexturePainter : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr int32_t kSide = 8;

    TovraEngine::Material* target;
    TovraEngine::Color tint;

    // Texel (x, y), bottom row first: red grows to the right, green upwards, blue alternates.
    static TovraEngine::Color Paint(int32_t x, int32_t y)
    {
        return {(x + 0.5f) / kSide, (y + 0.5f) / kSide, (x + y) % 2 == 1 ? 0.8f : 0.2f, 1.0f};
    }

    void Start()
    {
        if (!TovraEngine::Object::op_Implicit(target))
        {
            std::printf("TexturePainter: no target material\n");
            std::fflush(stdout);
            return;
        }
        using namespace TovraEngine;
        auto* texture = qorvax::New<Texture2D>(kSide, kSide, TextureFormat::RGBA32, false);
        texture->set_filterMode(FilterMode::Point);
        auto* colors = qorvax::NewArray<Color>(kSide * kSide);
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
                (*colors)[y * kSide + x] = Paint(x, y);
        texture->SetPixels(colors);
        texture->Apply();
        target->SetTexture(qorvax::StringNew(std::string("_MainTex")), texture);
        target->SetColor(qorvax::StringNew(std::string("_Color")), tint);

        RenderTexture* copy = RenderTexture::GetTemporary(kSide, kSide, 0, RenderTextureFormat::ARGB32);
        Graphics::Blit(texture, copy);
        RenderTexture* previous = RenderTexture::get_active();
        RenderTexture::set_active(copy);
        auto* readBack = qorvax::New<Texture2D>(kSide, kSide, TextureFormat::ARGB32, false);
        readBack->ReadPixels(Rect{0.0f, 0.0f, float(kSide), float(kSide)}, 0, 0);
        RenderTexture::set_active(previous);
        RenderTexture::ReleaseTemporary(copy);
        const int32_t probes[3][2] = {{0, 0}, {5, 2}, {7, 7}};
        for (const auto& probe : probes)
        {
            const Color c = readBack->GetPixel(probe[0], probe[1]);
            std::printf("TexturePainter: read back (%d, %d) = %ld %ld %ld %ld\n", probe[0], probe[1],
                        std::lround(c.r * 255.0f), std::lround(c.g * 255.0f), std::lround(c.b * 255.0f),
                        std::lround(c.a * 255.0f));
        }
        std::fflush(stdout);
    }

    QORVAX_CLASS(TexturePainter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "TexturePainter")
    {
        c.Field("target", &TexturePainter::target);
        c.Field("tint", &TexturePainter::tint);
        c.Method("Start", &TexturePainter::Start);
    }
};
} // namespace SampleScripts
