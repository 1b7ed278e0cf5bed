#pragma once
// A clickable 3D button: a click on its object (the first thing the main camera's ray through the
// pointer hits) plays a sound, shows the pressed texture and invokes onClick, then restores the
// normal texture after 0.1 s; in the on state a click plays only the on sound. Its material is its
// own copy, so texture changes touch this object alone.
#include "Kits/Qorvax/Action.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Audio.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Texture.h"

namespace Game
{
class TextureToggle : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr float kRestoreDelay = 0.1f;

    TovraEngine::Texture* offTexture;
    TovraEngine::Texture* pressedTexture;
    TovraEngine::Texture* onTexture;
    TovraEngine::Texture* highlightTexture;
    TovraEngine::Texture* savedTexture;
    TovraEngine::AudioClip* clickSound;
    TovraEngine::AudioClip* onSound;
    bool isOn;
    qorvax::Action<>* onClick;

    void ctor() { onClick = DoNothing(); }
    void Start();
    void Update();
    virtual void OnClick();
    void add_onClick(qorvax::Action<>* callback);
    void remove_onClick(qorvax::Action<>* callback);
    bool SetOn();
    void SetOff();
    void Highlight();
    void Unhighlight();
    void ShowOffTexture() { Show(offTexture); }

    QORVAX_CLASS(TextureToggle, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "TextureToggle")
    {
        c.StaticField("doNothing", &s_DoNothing, qorvax::kFieldPrivate);
        c.Field("offTexture", &TextureToggle::offTexture);
        c.Field("pressedTexture", &TextureToggle::pressedTexture);
        c.Field("onTexture", &TextureToggle::onTexture);
        c.Field("highlightTexture", &TextureToggle::highlightTexture);
        c.Field("savedTexture", &TextureToggle::savedTexture);
        c.Field("clickSound", &TextureToggle::clickSound);
        c.Field("onSound", &TextureToggle::onSound);
        c.Field("isOn", &TextureToggle::isOn);
        c.Field("onClick", &TextureToggle::onClick);
        c.Constructor(&TextureToggle::ctor);
        c.VirtualMethod("OnClick", &TextureToggle::OnClick);
        c.Method("Start", &TextureToggle::Start);
        c.Method("Update", &TextureToggle::Update);
        c.Method("add_onClick", &TextureToggle::add_onClick);
        c.Method("remove_onClick", &TextureToggle::remove_onClick);
        c.Method("SetOn", &TextureToggle::SetOn);
        c.Method("SetOff", &TextureToggle::SetOff);
        c.Method("Highlight", &TextureToggle::Highlight);
        c.Method("Unhighlight", &TextureToggle::Unhighlight);
        c.Method("ShowOffTexture", &TextureToggle::ShowOffTexture);
        c.Method("Nothing", &TextureToggle::Nothing);
    }

private:
    // The shared do-nothing callback, made once per run.
    static qorvax::Action<>* DoNothing();
    static void Nothing() {}
    void Show(TovraEngine::Texture* texture);

    static inline qorvax::Action<>* s_DoNothing = nullptr;
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::TextureToggle);
