#include "Managed/Game/Screens/UISharePanel.h"

#include "Managed/Game/Data/ShareSheet.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/TimeController.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Events/EventCallback.h"
#include "Managed/TovraEngine/Screen.h"
#include "Managed/TovraEngine/Sprite.h"
#include "Managed/TovraEngine/YieldInstructions.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
void SetFrozen(bool frozen)
{
    GameFlow::get_Instance()->SetPaused(frozen);
    TimeController::SetFrozen(frozen);
}

void ListenTo(te::UI::Button* button, UISharePanel* panel, const char* method)
{
    if (IsPresent(button))
        button->get_onClick()->AddListener(
            te::Events::NewEventCallback<>(panel, qorvax::ClassOf<UISharePanel>()->GetMethod(method)));
}
} // namespace

bool ShareCaptureRoutine::MoveNext()
{
    switch (state)
    {
    case 0:
        current = qorvax::New<te::WaitForEndOfFrame>();
        state = 1;
        return true;
    case 1:
        state = -1;
        panel->Capture();
        return false;
    default:
        return false;
    }
}

void UISharePanel::Awake()
{
    ListenTo(shareButton, this, "Share");
    ListenTo(closeButton, this, "Close");
    SetPanelActive(false);
}

void UISharePanel::SetPanelActive(bool active)
{
    if (IsPresent(panel))
        panel->SetActive(active);
}

void UISharePanel::DestroyCapture()
{
    if (IsPresent(capturedTexture))
        te::Object::Destroy(capturedTexture);
    capturedTexture = nullptr;
}

void UISharePanel::Open()
{
    if (capturePending)
    {
        te::Debug::LogWarning(qorvax::StringLiteral("UISharePanel: a capture is still pending; this one is refused"));
        return;
    }
    if (!get_isActiveAndEnabled())
    {
        te::Debug::LogError(qorvax::StringLiteral("UISharePanel: cannot capture while the share panel is inactive"));
        return;
    }
    SetFrozen(true);
    SetPanelActive(false);
    DestroyCapture();
    capturePending = true;
    StartCoroutine_Auto(CaptureRoutine());
}

void UISharePanel::Capture()
{
    capturePending = false;
    const int32_t width = te::Screen::get_width();
    const int32_t height = te::Screen::get_height();
    if (width <= 0 || height <= 0)
    {
        te::Debug::LogError(qorvax::StringLiteral("UISharePanel: the screen has no size to capture"));
        return;
    }
    capturedTexture = qorvax::New<te::Texture2D>(width, height, te::TextureFormat::RGB24, false);
    const te::Rect screen{0.0f, 0.0f, float(width), float(height)};
    capturedTexture->ReadPixels(screen, 0, 0);
    capturedTexture->Apply();
    SetPanelActive(true);
    if (IsPresent(captureImage))
        captureImage->set_sprite(te::Sprite::Create(capturedTexture, screen, {0.0f, 0.0f}));
}

void UISharePanel::Share()
{
    ShareSheet::Share(qorvax::StringLiteral(Literals::kShareText), nullptr, capturedTexture);
}

void UISharePanel::Close()
{
    DestroyCapture();
    SetPanelActive(false);
    SetFrozen(false);
}

bool UISharePanel::IsPanelActive()
{
    return IsPresent(panel) && panel->get_activeSelf();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ShareCaptureRoutine);
QORVAX_DESCRIBE_CLASS(Game::UISharePanel);
