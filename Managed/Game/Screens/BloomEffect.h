#pragma once
// A glow over the camera's frame: a reduced copy of it (pass 1) blurred vertically and
// horizontally (pass 2) the given number of times, then combined with the frame (pass 0). The
// image work is the material's shader; this drives the passes, the temporaries and the values.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Texture.h"

namespace Game
{
class BloomEffect : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::Color tint;
    float parameterA;
    float parameterB;
    int32_t downsample;
    int32_t iterations;
    TovraEngine::Material* material;
    // A temporary the pool refused is logged once, until a frame gets all of its temporaries.
    bool refusalLogged;

    void ctor();
    void Start();
    void OnRenderImage(TovraEngine::RenderTexture* source, TovraEngine::RenderTexture* destination);
    // 8, 4 or 2 for downsample 0, 1 and 2; 1 for any other value.
    static int32_t Divisor(int32_t downsample);

    QORVAX_CLASS(BloomEffect, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "BloomEffect")
    {
        c.Field("tint", &BloomEffect::tint);
        c.Field("parameterA", &BloomEffect::parameterA);
        c.Field("parameterB", &BloomEffect::parameterB);
        c.Field("downsample", &BloomEffect::downsample);
        c.Field("iterations", &BloomEffect::iterations);
        c.Field("material", &BloomEffect::material);
        c.Field("refusalLogged", &BloomEffect::refusalLogged, qorvax::kFieldPrivate);
        c.Constructor(&BloomEffect::ctor);
        c.Method("Start", &BloomEffect::Start);
        c.Method("OnRenderImage", &BloomEffect::OnRenderImage);
        c.Method("Divisor", &BloomEffect::Divisor);
    }

private:
    // A bilinear temporary of the size in the source's format; null, logged once, when the pool
    // has none.
    TovraEngine::RenderTexture* Temporary(int32_t width, int32_t height, TovraEngine::RenderTexture* source);
};

// Blends a texture over the camera's frame; the mode's four lowest bits switch the shader's four
// keywords, only when the mode changes.
class ScreenTextureBlend : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t blendMode;
    float parameterA;
    float parameterB;
    float amount;
    TovraEngine::Texture* blendTexture;
    TovraEngine::Material* material;
    int32_t appliedMode;

    void ctor();
    void Start();
    void OnRenderImage(TovraEngine::RenderTexture* source, TovraEngine::RenderTexture* destination);

    QORVAX_CLASS(ScreenTextureBlend, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "ScreenTextureBlend")
    {
        c.Field("blendMode", &ScreenTextureBlend::blendMode);
        c.Field("parameterA", &ScreenTextureBlend::parameterA);
        c.Field("parameterB", &ScreenTextureBlend::parameterB);
        c.Field("amount", &ScreenTextureBlend::amount);
        c.Field("blendTexture", &ScreenTextureBlend::blendTexture);
        c.Field("material", &ScreenTextureBlend::material);
        c.Field("appliedMode", &ScreenTextureBlend::appliedMode, qorvax::kFieldPrivate);
        c.Constructor(&ScreenTextureBlend::ctor);
        c.Method("Start", &ScreenTextureBlend::Start);
        c.Method("OnRenderImage", &ScreenTextureBlend::OnRenderImage);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::BloomEffect);
QORVAX_DESCRIBED_IN_SOURCE(Game::ScreenTextureBlend);
