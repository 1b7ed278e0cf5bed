#pragma once
// A sample script beside a legacy emitter: at load and in each Update it logs the clock's delta time
// and the emitter's particle count (what the emitter's updates of the earlier frames left), and it
// asks the application to quit at its 60th Update.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ParticleEmitter.h"
#include "Managed/TovraEngine/Time.h"

namespace SampleScripts
{
class LegacyEmitterReporter : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t frames;

    int32_t Count() { return GetComponent<TovraEngine::ParticleEmitter>()->get_particleCount(); }

    void Awake()
    {
        ScriptLog("LegacyEmitterReporter", "loaded, delta %.9g count %d", double(TovraEngine::Time::get_deltaTime()),
                  Count());
    }

    void Update()
    {
        ++frames;
        ScriptLog("LegacyEmitterReporter", "frame %d delta %.9g count %d", frames,
                  double(TovraEngine::Time::get_deltaTime()), Count());
        if (frames == 60)
            TovraEngine::Application::Quit();
    }

    QORVAX_CLASS(LegacyEmitterReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "LegacyEmitterReporter")
    {
        c.Field("frames", &LegacyEmitterReporter::frames, qorvax::kFieldPrivate);
        c.Method("Awake", &LegacyEmitterReporter::Awake);
        c.Method("Update", &LegacyEmitterReporter::Update);
    }
};
} // namespace SampleScripts
