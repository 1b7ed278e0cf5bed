#include "Managed/Game/Screens/UIFadeTransition.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
void ListenTo(CanvasTweens::CanvasTween* tween, UIFadeTransition* fade)
{
    tween->get_onFinished()->AddListener(
        te::Events::NewEventCallback<>(fade, qorvax::ClassOf<UIFadeTransition>()->GetMethod("OnTweenFinished")));
}
} // namespace

void UIFadeTransition::Awake()
{
    if (!te::Object::op_Equality(tween, nullptr))
        ListenTo(tween, this);
}

void UIFadeTransition::Play(int32_t fadeDirection, te::Events::EventCallback<>* callback)
{
    get_gameObject()->SetActive(true);
    if (te::Object::op_Equality(tween, nullptr))
    {
        tween = get_gameObject()->GetComponent<CanvasTweens::CanvasTween>();
        if (te::Object::op_Equality(tween, nullptr))
            return;
        ListenTo(tween, this);
    }
    if (fadeDirection == 1)
    {
        tween->startAlpha = 0.0f;
        tween->endAlpha = 1.0f;
        tween->duration = 0.5f;
    }
    else
    {
        tween->startAlpha = 1.0f;
        tween->endAlpha = 0.0f;
        tween->delay = 0.5f;
        tween->duration = 1.0f;
    }
    direction = fadeDirection;
    onFinished = callback;
    tween->Restart();
}

void UIFadeTransition::OnTweenFinished()
{
    if (onFinished != nullptr)
        onFinished->Invoke();
    if (direction == 0)
        HideObject();
}

void UIFadeTransition::HideObject()
{
    get_gameObject()->SetActive(false);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIFadeTransition);
