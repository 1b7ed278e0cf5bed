#include "Managed/Game/Screens/TweenSequencePanel.h"

#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/TovraEngine/Events/EventCallback.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
void AnswerWith(CanvasTweens::CanvasTween* tween, TweenSequencePanel* panel, const char* method)
{
    if (te::Object::op_Equality(tween, nullptr))
        return;
    tween->get_onFinished()->AddListener(
        te::Events::NewEventCallback<>(panel, qorvax::ClassOf<TweenSequencePanel>()->GetMethod(method)));
}

} // namespace

void TweenSequencePanel::Awake()
{
    AnswerWith(firstTween, this, "PlaySecond");
    AnswerWith(secondTween, this, "Hide");
}

void TweenSequencePanel::Show()
{
    get_gameObject()->SetActive(true);
    if (!IsPresent(firstTween))
        return;
    firstTween->get_gameObject()->SetActive(true);
    firstTween->Restart();
}

void TweenSequencePanel::Hide()
{
    get_gameObject()->SetActive(false);
}

void TweenSequencePanel::PlaySecond()
{
    if (IsPresent(secondTween) && secondTween->get_gameObject()->get_activeSelf())
        return;
    if (IsPresent(firstTween))
        firstTween->get_gameObject()->SetActive(false);
    if (IsPresent(secondTween))
    {
        secondTween->get_gameObject()->SetActive(true);
        secondTween->Restart();
    }
    if (IsPresent(overlay))
        overlay->SetActive(false);
}

void TweenSequencePanel::PlaySecondWithOverlay()
{
    if (IsPresent(overlay))
        overlay->SetActive(true);
    PlaySecond();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::TweenSequencePanel);
