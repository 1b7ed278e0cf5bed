#pragma once
// A sample script that reports the wall clock scripts see: at its 1st and 61st Update the UTC and
// local "now" in round-trip form beside the engine's real time since start-up, then it quits.
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Kits/Qorvax/Time.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Time.h"

namespace SampleScripts
{
class WallClockReporter : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t updates;

    void Update()
    {
        ++updates;
        if (updates != 1 && updates != kLastUpdate)
            return;
        const qorvax::DateTime utc = qorvax::DateTime::get_UtcNow();
        const qorvax::DateTime local = qorvax::DateTime::get_Now();
        ScriptLog("WallClockReporter", "update %d, utc %s, now %s, realtime %.7f", updates, utc.ToRoundTrip().c_str(),
                  local.ToRoundTrip().c_str(), double(TovraEngine::Time::get_realtimeSinceStartup()));
        if (updates == kLastUpdate)
            TovraEngine::Application::Quit();
    }

    QORVAX_CLASS(WallClockReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "WallClockReporter")
    {
        c.Field("updates", &WallClockReporter::updates, qorvax::kFieldPrivate);
        c.Method("Update", &WallClockReporter::Update);
    }

private:
    static constexpr int32_t kLastUpdate = 61;
};
} // namespace SampleScripts
