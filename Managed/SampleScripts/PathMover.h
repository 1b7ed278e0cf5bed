#pragma once
// A sample script: in Start it moves its object along a four-point path (its own position, then
// `second`, `third` and `fourth`) with a tween of the game's class, launched in table form as the
// game does: `duration` seconds, linear, after `wait` seconds. Every step prints the time, the
// frame's time step and the percentage the step showed; when the tween is done it logs that and
// quits the application.
#include <cstdio>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Tween/TweenComponent.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Time.h"

namespace SampleScripts
{
class PathMover : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::Vector3 second;
    TovraEngine::Vector3 third;
    TovraEngine::Vector3 fourth;
    float duration;
    float wait;

    void Start()
    {
        using Tween = Game::TweenComponentCopy;
        auto* path = qorvax::NewArray<TovraEngine::Vector3>(4);
        (*path)[0] = get_transform()->get_position();
        (*path)[1] = second;
        (*path)[2] = third;
        (*path)[3] = fourth;
        auto* args = qorvax::NewArray<qorvax::Object*>(12);
        (*args)[0] = qorvax::StringNew("path");
        (*args)[1] = path;
        (*args)[2] = qorvax::StringNew("time");
        (*args)[3] = qorvax::BoxValue(duration);
        (*args)[4] = qorvax::StringNew("ease_type");
        (*args)[5] = qorvax::BoxValue(Game::EaseType::Linear);
        (*args)[6] = qorvax::StringNew("delay");
        (*args)[7] = qorvax::BoxValue(wait);
        (*args)[8] = qorvax::StringNew("onupdate");
        (*args)[9] = qorvax::StringNew("Stepped");
        (*args)[10] = qorvax::StringNew("oncomplete");
        (*args)[11] = qorvax::StringNew("Arrived");
        Tween::TweenPositionTo(get_gameObject(), Tween::MakeArgumentTable(args));
    }

    // Sent right after the step's move, before the tween advances. Printed, not logged: a line a
    // frame without the log's trace.
    void Stepped()
    {
        auto* tween = GetComponent<Game::TweenComponentCopy>();
        std::printf("PathMover: step at %.4f s, %.4f s after the frame before, percentage %.6f\n",
                    TovraEngine::Time::get_time(), TovraEngine::Time::get_deltaTime(), tween ? tween->percentage : -1.0f);
        std::fflush(stdout);
    }

    void Arrived()
    {
        ScriptLog("PathMover", "arrived");
        TovraEngine::Application::Quit();
    }

    QORVAX_CLASS(PathMover, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "PathMover")
    {
        c.Field("second", &PathMover::second);
        c.Field("third", &PathMover::third);
        c.Field("fourth", &PathMover::fourth);
        c.Field("duration", &PathMover::duration);
        c.Field("wait", &PathMover::wait);
        c.Method("Start", &PathMover::Start);
        c.Method("Stepped", &PathMover::Stepped);
        c.Method("Arrived", &PathMover::Arrived);
    }
};
} // namespace SampleScripts
