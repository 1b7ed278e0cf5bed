#pragma once
// A sample script that drives a model's legacy Animation as the game's units do: Awake asks for
// `frameRate` frames a second; Start takes `firstClip` through GetClip, loops its state at
// `firstSpeed` and cross-fades to it; the first Update at least `switchAfter` seconds later
// cross-fades to `secondClip`. LateUpdate (after the frame's animation) logs the frame, the clock,
// isPlaying and the turn of the model's second bone (its transform's first child's first child)
// about z; OnSwayStep logs each call of the clip event of that name.
#include <cmath>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Animation.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace SampleScripts
{
class AnimationDriver : public TovraEngine::QorvaxBehaviour
{
public:
    qorvax::String* firstClip;
    float firstSpeed;
    qorvax::String* secondClip;
    float switchAfter;
    int32_t frameRate;
    TovraEngine::Animation* animation;
    float startedAt;
    bool switched;
    int32_t frames;

    void Awake() { TovraEngine::Application::set_targetFrameRate(frameRate); }

    void Start()
    {
        using namespace TovraEngine;
        animation = GetComponent<Animation>();
        if (animation == nullptr || animation->GetClip(firstClip) == nullptr)
        {
            ScriptLog("AnimationDriver", "no clip %s to play", qorvax::StringToUTF8(firstClip).c_str());
            return;
        }
        AnimationState* state = animation->get_Item(firstClip);
        state->set_wrapMode(TovraEngine::WrapMode::Loop);
        state->set_speed(firstSpeed);
        animation->CrossFade(firstClip);
        startedAt = Time::get_time();
        ScriptLog("AnimationDriver", "cross-fading to %s (%.4f s long) at %.6f", qorvax::StringToUTF8(firstClip).c_str(),
                  double(state->get_length()), double(startedAt));
    }

    void Update()
    {
        using TovraEngine::Time;
        ++frames;
        if (animation == nullptr || switched || Time::get_time() - startedAt < switchAfter)
            return;
        switched = true;
        animation->CrossFade(secondClip);
        ScriptLog("AnimationDriver", "cross-fading to %s at frame %d", qorvax::StringToUTF8(secondClip).c_str(), frames);
    }

    void LateUpdate()
    {
        using namespace TovraEngine;
        if (animation == nullptr)
            return;
        const Quaternion turn = get_transform()->GetChild(0)->GetChild(0)->get_localRotation();
        const double degrees = 2.0 * std::atan2(double(turn.z), double(turn.w)) * 180.0 / 3.14159265358979323846;
        ScriptLog("AnimationDriver", "frame %d time %.6f playing %s bone %.4f", frames, double(Time::get_time()),
                  animation->get_isPlaying() ? "True" : "False", degrees);
    }

    void OnSwayStep(TovraEngine::AnimationEvent* event)
    {
        TovraEngine::AnimationState* sender = event->get_senderState();
        ScriptLog("AnimationDriver", "event %s at %.2f in frame %d, fired by animation %s, state %.4f s long",
                  qorvax::StringToUTF8(event->get_functionName()).c_str(), double(event->get_floatParameter()), frames,
                  event->get_firedByAnimation() ? "True" : "False",
                  TovraEngine::TrackedReference::op_Implicit(sender) ? double(sender->get_length()) : -1.0);
    }

    QORVAX_CLASS(AnimationDriver, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "AnimationDriver")
    {
        c.Field("firstClip", &AnimationDriver::firstClip);
        c.Field("firstSpeed", &AnimationDriver::firstSpeed);
        c.Field("secondClip", &AnimationDriver::secondClip);
        c.Field("switchAfter", &AnimationDriver::switchAfter);
        c.Field("frameRate", &AnimationDriver::frameRate);
        c.Field("animation", &AnimationDriver::animation, qorvax::kFieldPrivate);
        c.Field("startedAt", &AnimationDriver::startedAt, qorvax::kFieldPrivate);
        c.Field("switched", &AnimationDriver::switched, qorvax::kFieldPrivate);
        c.Field("frames", &AnimationDriver::frames, qorvax::kFieldPrivate);
        c.Method("Awake", &AnimationDriver::Awake);
        c.Method("Start", &AnimationDriver::Start);
        c.Method("Update", &AnimationDriver::Update);
        c.Method("LateUpdate", &AnimationDriver::LateUpdate);
        c.Method("OnSwayStep", &AnimationDriver::OnSwayStep);
    }
};
} // namespace SampleScripts
