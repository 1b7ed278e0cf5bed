#pragma once
// A sample script on a canvas panel: in Start it adds the game's screen fade and fades the panel
// in with its UI kit tween (alpha 0 to 1, eased in and out, `panelTime` seconds after
// `panelDelay`); on the tween's finished event it fades the screen to `fadeAlpha` over `fadeTime`
// seconds. Every update prints the time; the restart, the panel's arrival and the screen fade's
// end are logged with theirs.
#include <cstdio>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/Game/Tween/TweenComponent.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Events/EventCallback.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Time.h"

namespace SampleScripts
{
class FadeSequence : public TovraEngine::QorvaxBehaviour
{
public:
    float panelDelay;
    float panelTime;
    float fadeAlpha;
    float fadeTime;

    void Start()
    {
        using namespace CanvasTweens;
        auto* tween = GetComponent<CanvasTween>();
        if (!TovraEngine::Object::op_Implicit(tween))
        {
            ScriptLog("FadeSequence", "no CanvasTween on the panel");
            return;
        }
        tween->property = TweenedProperty::Alpha;
        tween->startAlpha = 0.0f;
        tween->endAlpha = 1.0f;
        tween->delay = panelDelay;
        tween->duration = panelTime;
        tween->easing = TweenEasing::EaseInOut;
        tween->get_onFinished()->AddListener(TovraEngine::Events::NewEventCallback<>(
            this, qorvax::ClassOf<FadeSequence>()->GetMethod("PanelShown")));
        Game::TweenComponentCopy::AddScreenFade();
        tween->Restart();
        ScriptLog("FadeSequence", "panel tween restarted at %.6f", TovraEngine::Time::get_time());
    }

    void PanelShown()
    {
        ScriptLog("FadeSequence", "panel shown at %.6f", TovraEngine::Time::get_time());
        Game::TweenComponentCopy::TweenScreenFadeTo(fadeAlpha, fadeTime);
        m_Fading = true;
    }

    // Printed, not logged: a line a frame without the log's trace.
    void Update()
    {
        if (m_Fading && Game::TweenComponentCopy::CountTweens() == 0)
        {
            m_Fading = false;
            ScriptLog("FadeSequence", "screen faded at %.6f", TovraEngine::Time::get_time());
        }
        std::printf("FadeSequence: frame at %.6f\n", TovraEngine::Time::get_time());
        std::fflush(stdout);
    }

    QORVAX_CLASS(FadeSequence, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "FadeSequence")
    {
        c.Field("panelDelay", &FadeSequence::panelDelay);
        c.Field("panelTime", &FadeSequence::panelTime);
        c.Field("fadeAlpha", &FadeSequence::fadeAlpha);
        c.Field("fadeTime", &FadeSequence::fadeTime);
        c.Field("m_Fading", &FadeSequence::m_Fading, qorvax::kFieldPrivate);
        c.Method("Start", &FadeSequence::Start);
        c.Method("PanelShown", &FadeSequence::PanelShown);
        c.Method("Update", &FadeSequence::Update);
    }

private:
    bool m_Fading;
};
} // namespace SampleScripts
