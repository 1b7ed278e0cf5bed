#pragma once
// A sample script: in Start it tweens its object to `end` in `duration` seconds, linear, with the
// game's tween class; the first step that shows `stopAt` of the way or more stops the object's
// tweens, which leaves it there, and logs the percentage it stopped at.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Tween/TweenComponent.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class TweenStopper : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::Vector3 end;
    float duration;
    float stopAt;

    void Start()
    {
        using Tween = Game::TweenComponentCopy;
        auto* args = qorvax::NewArray<qorvax::Object*>(8);
        (*args)[0] = qorvax::StringNew("position");
        (*args)[1] = qorvax::BoxValue(end);
        (*args)[2] = qorvax::StringNew("time");
        (*args)[3] = qorvax::BoxValue(duration);
        (*args)[4] = qorvax::StringNew("ease_type");
        (*args)[5] = qorvax::BoxValue(Game::EaseType::Linear);
        (*args)[6] = qorvax::StringNew("onupdate");
        (*args)[7] = qorvax::StringNew("Stepped");
        Tween::TweenPositionTo(get_gameObject(), Tween::MakeArgumentTable(args));
    }

    // Sent right after the step's move, before the tween advances.
    void Stepped()
    {
        auto* tween = GetComponent<Game::TweenComponentCopy>();
        if (!tween || tween->percentage < stopAt)
            return;
        const float shown = tween->percentage;
        Game::TweenComponentCopy::StopTweens(get_gameObject());
        ScriptLog("TweenStopper", "stopped at percentage %.6f", shown);
    }

    QORVAX_CLASS(TweenStopper, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "TweenStopper")
    {
        c.Field("end", &TweenStopper::end);
        c.Field("duration", &TweenStopper::duration);
        c.Field("stopAt", &TweenStopper::stopAt);
        c.Method("Start", &TweenStopper::Start);
        c.Method("Stepped", &TweenStopper::Stepped);
    }
};
} // namespace SampleScripts
