#include "Managed/Game/Screens/BloomEffect.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Graphics.h"
#include "Managed/TovraEngine/SystemInfo.h"

namespace Game
{
namespace te = TovraEngine;
namespace lit = Literals;

namespace
{
qorvax::String* Name(const char* text)
{
    return qorvax::StringNew(text);
}
} // namespace

void BloomEffect::ctor()
{
    tint = {1.0f, 1.0f, 1.0f, 1.0f};
    parameterA = 0.05f;
    parameterB = 0.05f;
    downsample = 1;
    iterations = 1;
}

void BloomEffect::Start()
{
    if (!te::SystemInfo::get_supportsImageEffects())
        set_enabled(false);
}

int32_t BloomEffect::Divisor(int32_t downsample)
{
    switch (downsample)
    {
    case 0: return 8;
    case 1: return 4;
    case 2: return 2;
    default: return 1;
    }
}

te::RenderTexture* BloomEffect::Temporary(int32_t width, int32_t height, te::RenderTexture* source)
{
    te::RenderTexture* texture = te::RenderTexture::GetTemporary(width, height, 0, source->get_format());
    if (!te::Object::op_Implicit(texture))
    {
        if (!refusalLogged)
            te::Debug::LogError(Name(("BloomEffect: no " + std::to_string(width) + " x " + std::to_string(height) +
                                      " render texture could be made; the frame passes through")
                                         .c_str()));
        refusalLogged = true;
        return nullptr;
    }
    texture->set_filterMode(te::FilterMode::Bilinear);
    return texture;
}

void BloomEffect::OnRenderImage(te::RenderTexture* source, te::RenderTexture* destination)
{
    if (!get_enabled() || !te::Object::op_Implicit(material))
    {
        te::Graphics::Blit(source, destination);
        return;
    }
    const int32_t k = Divisor(downsample);
    const int32_t w = source->get_width() / k;
    const int32_t h = source->get_height() / k;
    qorvax::String* parameters = Name(lit::kPropertyEffectParameters);
    material->SetColor(Name(lit::kPropertyEffectTint), tint);
    material->SetVector(parameters, {float(w), float(h), parameterA, parameterB});
    source->set_filterMode(te::FilterMode::Bilinear);
    te::RenderTexture* a = Temporary(w, h, source);
    if (a == nullptr)
    {
        te::Graphics::Blit(source, destination);
        return;
    }
    te::Graphics::Blit(source, a, material, 1);
    for (int32_t i = 0; i < iterations; ++i)
    {
        material->SetVector(parameters, {0.0f, 1.0f, parameterA, parameterB});
        te::RenderTexture* b = Temporary(w, h, source);
        if (b != nullptr)
            te::Graphics::Blit(a, b, material, 2);
        te::RenderTexture::ReleaseTemporary(a);
        if (b == nullptr)
        {
            te::Graphics::Blit(source, destination);
            return;
        }
        material->SetVector(parameters, {1.0f, 0.0f, parameterA, parameterB});
        a = Temporary(w, h, source);
        if (a != nullptr)
            te::Graphics::Blit(b, a, material, 2);
        te::RenderTexture::ReleaseTemporary(b);
        if (a == nullptr)
        {
            te::Graphics::Blit(source, destination);
            return;
        }
    }
    material->SetTexture(Name(lit::kPropertyGlowTexture), a);
    te::Graphics::Blit(source, destination, material, 0);
    te::RenderTexture::ReleaseTemporary(a);
    refusalLogged = false;
}

void ScreenTextureBlend::ctor()
{
    amount = 0.2f;
}

void ScreenTextureBlend::Start()
{
    appliedMode = -1;
    if (!te::Object::op_Implicit(blendTexture))
        blendTexture = te::Texture2D::get_whiteTexture();
    if (!te::SystemInfo::get_supportsImageEffects())
        set_enabled(false);
}

void ScreenTextureBlend::OnRenderImage(te::RenderTexture* source, te::RenderTexture* destination)
{
    if (!get_enabled() || !te::Object::op_Implicit(material) || !te::Object::op_Implicit(blendTexture))
    {
        te::Graphics::Blit(source, destination);
        return;
    }
    if (blendMode != appliedMode)
    {
        appliedMode = blendMode;
        for (int32_t bit = 0; bit < 4; ++bit)
        {
            qorvax::String* keyword = Name(lit::kKeywordBlendModes[bit]);
            if ((blendMode >> bit) & 1)
                material->EnableKeyword(keyword);
            else
                material->DisableKeyword(keyword);
        }
    }
    material->SetFloat(Name(lit::kPropertyEffectFloats[0]), amount);
    material->SetFloat(Name(lit::kPropertyEffectFloats[1]), parameterA);
    material->SetFloat(Name(lit::kPropertyEffectFloats[2]), parameterB);
    material->SetTexture(Name(lit::kPropertyBlendTexture), blendTexture);
    te::Graphics::Blit(source, destination, material, 0);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::BloomEffect);
QORVAX_DESCRIBE_CLASS(Game::ScreenTextureBlend);
