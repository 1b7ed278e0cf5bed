#pragma once
// The screenshot share panel: freezes the game, captures the screen at the end of the frame into a
// texture and a sprite, shows it, and hands the texture to the platform's share sheet. One
// captured texture lives at a time; an Open while a capture is still pending is refused, since the
// pending capture would otherwise replace a texture nobody destroys.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Texture.h"

namespace Game
{
class UISharePanel;

// Waits for the end of the frame, then captures once; it cannot be reset.
class ShareCaptureRoutine : public qorvax::Iterator
{
public:
    UISharePanel* panel;

    void ctor(UISharePanel* owner) { panel = owner; }
    bool MoveNext() override;

    QORVAX_CLASS(ShareCaptureRoutine, qorvax::Iterator, "Game.dll", "Game", "ShareCaptureRoutine")
    {
        c.Field("panel", &ShareCaptureRoutine::panel, qorvax::kFieldPrivate);
        c.Constructor(&ShareCaptureRoutine::ctor);
        c.VirtualMethod("MoveNext", &ShareCaptureRoutine::MoveNext);
    }
};

class UISharePanel : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::UI::Image* captureImage;
    TovraEngine::GameObject* panel;
    TovraEngine::UI::Button* shareButton;
    TovraEngine::UI::Button* closeButton;
    TovraEngine::Texture2D* capturedTexture;
    bool capturePending;

    void Awake();
    void OnDisable() { capturePending = false; }
    void Open();
    void Close();
    void Share();
    bool IsPanelActive();
    qorvax::IEnumerator* CaptureRoutine() { return qorvax::New<ShareCaptureRoutine>(this); }
    // The routine's second step: the screen into a new texture, shown in the panel.
    void Capture();

    QORVAX_CLASS(UISharePanel, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UISharePanel")
    {
        c.Field("captureImage", &UISharePanel::captureImage);
        c.Field("panel", &UISharePanel::panel);
        c.Field("shareButton", &UISharePanel::shareButton);
        c.Field("closeButton", &UISharePanel::closeButton);
        c.Field("capturedTexture", &UISharePanel::capturedTexture, qorvax::kFieldPrivate);
        c.Field("capturePending", &UISharePanel::capturePending, qorvax::kFieldPrivate);
        c.Method("Awake", &UISharePanel::Awake);
        c.Method("OnDisable", &UISharePanel::OnDisable);
        c.Method("Open", &UISharePanel::Open);
        c.Method("Close", &UISharePanel::Close);
        c.Method("Share", &UISharePanel::Share);
        c.Method("IsPanelActive", &UISharePanel::IsPanelActive);
        c.Method("CaptureRoutine", &UISharePanel::CaptureRoutine);
        c.Method("Capture", &UISharePanel::Capture);
    }

private:
    void SetPanelActive(bool active);
    void DestroyCapture();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ShareCaptureRoutine);
QORVAX_DESCRIBED_IN_SOURCE(Game::UISharePanel);
