#pragma once
// A sample script on the parent of particle systems: Awake and every Update log the clock's delta
// time (the finished scene load and each frame step the systems by it), the `pauseAt`th Update
// pauses every system below it, the `playAt`th plays them again (they resume where they stopped)
// and the `quitAt`th asks the application to quit.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ParticleSystem.h"
#include "Managed/TovraEngine/Time.h"

namespace SampleScripts
{
class ParticleDriver : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t pauseAt;
    int32_t playAt;
    int32_t quitAt;
    qorvax::Array<TovraEngine::ParticleSystem*>* systems;
    int32_t frames;

    void Awake()
    {
        ScriptLog("ParticleDriver", "loaded, delta %.9g", double(TovraEngine::Time::get_deltaTime()));
    }

    void Start() { systems = GetComponentsInChildren<TovraEngine::ParticleSystem>(); }

    void Update()
    {
        ++frames;
        ScriptLog("ParticleDriver", "frame %d delta %.9g", frames,
                  double(TovraEngine::Time::get_deltaTime()));
        if (frames == pauseAt || frames == playAt)
        {
            int32_t playing = 0;
            for (TovraEngine::ParticleSystem* system : *systems)
            {
                if (frames == pauseAt)
                    system->Pause();
                else
                    system->Play();
                playing += system->get_isPlaying() ? 1 : 0;
            }
            ScriptLog("ParticleDriver", "%s %d systems at frame %d, %d playing",
                      frames == pauseAt ? "paused" : "played", systems->Length(), frames, playing);
        }
        if (frames == quitAt)
        {
            ScriptLog("ParticleDriver", "done at frame %d", frames);
            TovraEngine::Application::Quit();
        }
    }

    QORVAX_CLASS(ParticleDriver, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "ParticleDriver")
    {
        c.Field("pauseAt", &ParticleDriver::pauseAt);
        c.Field("playAt", &ParticleDriver::playAt);
        c.Field("quitAt", &ParticleDriver::quitAt);
        c.Field("systems", &ParticleDriver::systems, qorvax::kFieldPrivate);
        c.Field("frames", &ParticleDriver::frames, qorvax::kFieldPrivate);
        c.Method("Awake", &ParticleDriver::Awake);
        c.Method("Start", &ParticleDriver::Start);
        c.Method("Update", &ParticleDriver::Update);
    }
};
} // namespace SampleScripts
