#pragma once
// The screen fade: a game object with a full-screen GUI texture (position (0.5, 0.5) in viewport
// space, depth in z) whose colour starts transparent; fading it is an ordinary colour tween.
#include "Managed/Game/Tween/TweenFamilies.h"
#include "Managed/TovraEngine/GUIElements.h"
#include "Managed/TovraEngine/Screen.h"
#include "Managed/TovraEngine/Texture.h"

namespace Game
{
template <class State> bool TweenBehaviour<State>::ScreenFadeExists()
{
    return TovraEngine::Object::op_Implicit(State::s_ScreenFade);
}

template <class State> bool TweenBehaviour<State>::ScreenFadeMissing()
{
    if (ScreenFadeExists()) return false;
    TovraEngine::Debug::LogError(qorvax::StringNew(
        "Tween error: no screen fade has been added; call AddScreenFade before fading the screen."));
    return true;
}

// Steps shared by the three forms: the object at its depth with its element; the texture that an
// earlier add made goes first, should its object have been destroyed by other means.
template <class State> TovraEngine::GameObject* TweenBehaviour<State>::CreateScreenFade(int32_t depth)
{
    ReleaseScreenFadeTexture();
    auto* fade = qorvax::New<TovraEngine::GameObject>(qorvax::StringNew("ScreenFadeOverlay"));
    State::s_ScreenFade = fade;
    fade->get_transform()->set_position({0.5f, 0.5f, float(depth)});
    fade->AddComponent<TovraEngine::GUITexture>();
    return fade;
}

template <class State>
TovraEngine::GameObject* TweenBehaviour<State>::ShowScreenFade(TovraEngine::GameObject* fade,
                                                               TovraEngine::Texture* texture)
{
    fade->GetComponent<TovraEngine::GUITexture>()->set_texture(texture);
    fade->GetComponent<TovraEngine::GUITexture>()->set_color({0.5f, 0.5f, 0.5f, 0.0f});
    return fade;
}

template <class State> void TweenBehaviour<State>::ReleaseScreenFadeTexture()
{
    if (TovraEngine::Object::op_Implicit(State::s_ScreenFadeTexture))
        TovraEngine::Object::Destroy(State::s_ScreenFadeTexture);
    State::s_ScreenFadeTexture = nullptr;
}

template <class State>
TovraEngine::GameObject* TweenBehaviour<State>::AddScreenFade(TovraEngine::Texture* texture, int32_t depth)
{
    if (ScreenFadeExists()) return nullptr;
    return ShowScreenFade(CreateScreenFade(depth), texture);
}

template <class State>
TovraEngine::GameObject* TweenBehaviour<State>::AddScreenFade(TovraEngine::Texture* texture)
{
    return AddScreenFade(texture, TweenDefaults::screen_fade_depth);
}

// This form makes its own texture, which RemoveScreenFade releases with the object.
template <class State> TovraEngine::GameObject* TweenBehaviour<State>::AddScreenFade()
{
    if (ScreenFadeExists()) return nullptr;
    TovraEngine::GameObject* fade = CreateScreenFade(TweenDefaults::screen_fade_depth);
    State::s_ScreenFadeTexture = MakeScreenFadeTexture(TovraEngine::Color::get_black());
    return ShowScreenFade(fade, State::s_ScreenFadeTexture);
}

template <class State>
TovraEngine::Texture2D* TweenBehaviour<State>::MakeScreenFadeTexture(TovraEngine::Color color)
{
    auto* texture = qorvax::New<TovraEngine::Texture2D>(TovraEngine::Screen::get_width(),
                                                        TovraEngine::Screen::get_height(),
                                                        TovraEngine::TextureFormat::ARGB32, false);
    auto* pixels = qorvax::NewArray<TovraEngine::Color>(intptr_t(TovraEngine::Screen::get_width()) *
                                                        TovraEngine::Screen::get_height());
    for (intptr_t i = 0; i < pixels->Length(); ++i)
        (*pixels)[i] = color;
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

template <class State> void TweenBehaviour<State>::SetScreenFadeDepth(int32_t depth)
{
    if (!ScreenFadeExists()) return;
    TovraEngine::Transform* transform = State::s_ScreenFade->get_transform();
    const TovraEngine::Vector3 position = transform->get_position();
    transform->set_position({position.x, position.y, float(depth)});
}

template <class State> void TweenBehaviour<State>::SetScreenFadeTexture(TovraEngine::Texture* texture)
{
    if (!ScreenFadeExists()) return;
    TovraEngine::GameObject* fade = State::s_ScreenFade;
    TweenValues::Present(fade->GetComponent<TovraEngine::GUITexture>())->set_texture(texture);
}

// The object goes at the end of the frame and, with it, the texture AddScreenFade made: a
// screen-sized texture left behind by every add and remove would add up.
template <class State> void TweenBehaviour<State>::RemoveScreenFade()
{
    if (!ScreenFadeExists()) return;
    TovraEngine::Object::Destroy(State::s_ScreenFade);
    ReleaseScreenFadeTexture();
}

template <class State> void TweenBehaviour<State>::TweenScreenFadeFrom(float amount, float seconds)
{
    if (ScreenFadeMissing()) return;
    TweenScreenFadeFrom(PairTable("amount", qorvax::BoxValue(amount), seconds));
}

template <class State> void TweenBehaviour<State>::TweenScreenFadeFrom(qorvax::Hashtable* table)
{
    if (ScreenFadeMissing()) return;
    TweenColorFrom(State::s_ScreenFade, table);
}

template <class State> void TweenBehaviour<State>::TweenScreenFadeTo(float amount, float seconds)
{
    if (ScreenFadeMissing()) return;
    TweenScreenFadeTo(PairTable("amount", qorvax::BoxValue(amount), seconds));
}

template <class State> void TweenBehaviour<State>::TweenScreenFadeTo(qorvax::Hashtable* table)
{
    if (ScreenFadeMissing()) return;
    TweenColorTo(State::s_ScreenFade, table);
}
} // namespace Game
