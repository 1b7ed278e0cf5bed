#include "Managed/Game/Screens/UIPauseScreen.h"

#include "Managed/Game/Data/GameState.h"
#include "Managed/Game/Screens/ButtonBinding.h"
#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/TimeController.h"
#include "Managed/TovraEngine/Events/EventCallback.h"

namespace te = TovraEngine;

namespace Game
{
namespace
{
bool IsThere(te::Object* object) { return !te::Object::op_Equality(object, nullptr); }

void Freeze(bool frozen)
{
    GameFlow::get_Instance()->SetPaused(frozen);
    TimeController::SetFrozen(frozen);
}
} // namespace

void UIPauseScreen::OnAwake()
{
    UIScreen::OnAwake();
    BindWithClick(resumeButton, this, "Resume");
    BindWithClick(menuButton, this, "QuitToMenu");
    if (IsThere(soundToggle))
        soundToggle->m_OnValueChanged->AddListener(
            te::Events::NewEventCallback<bool>(this, qorvax::ClassOf<UIPauseScreen>()->GetMethod("OnSoundToggled")));
    if (IsThere(showTween))
        showTween->get_onFinished()->AddListener(
            te::Events::NewEventCallback<>(this, qorvax::ClassOf<UIPauseScreen>()->GetMethod("HideIfClosing")));
}

void UIPauseScreen::ShowPause()
{
    UIScreen::Show();
    if (IsThere(showTween))
        showTween->Restart();
    if (IsThere(secondTween))
        secondTween->Restart();
    closing = false;
    Freeze(true);
    // Only shows the stored volume: a notified change would write the volumes back.
    if (IsThere(soundToggle))
        soundToggle->Set(SoundPlayer::get_Instance()->GetMusicVolume() > 0.0f, false);
}

void UIPauseScreen::HidePause()
{
    UIScreen::Hide();
    Freeze(false);
}

void UIPauseScreen::QuitToMenu()
{
    SoundPlayer::get_Instance()->StopMusic();
    GameState::get_Instance()->ChangeState(GameState::kMenu);
}

void UIPauseScreen::OnSoundToggled(bool on) { SoundPlayer::get_Instance()->SetSoundOn(on); }

void UIPauseScreen::HideIfClosing()
{
    if (closing)
        Hide();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIPauseScreen);
