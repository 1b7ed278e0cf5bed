#pragma once
// A sample script: logs what the application and the screen report in Start; from its 10th Update
// on it runs the clock at half speed and logs the scaled beside the unscaled frame time; at its
// 40th it asks the application to quit (twice: one quit follows).
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Screen.h"
#include "Managed/TovraEngine/Time.h"

namespace SampleScripts
{
class ClockWatcher : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t updates;

    void Start()
    {
        using TovraEngine::Application;
        const std::string dataPath = qorvax::StringToUTF8(Application::get_dataPath());
        const bool inData = dataPath.size() >= 5 && dataPath.compare(dataPath.size() - 5, 5, "/Data") == 0;
        ScriptLog("ClockWatcher", "platform %d, engine %s, version %s, screen %dx%d, data path in Data: %s",
                  int(Application::get_platform()),
                  qorvax::StringToUTF8(Application::get_tovraVersion()).c_str(),
                  qorvax::StringToUTF8(Application::get_version()).c_str(), TovraEngine::Screen::get_width(),
                  TovraEngine::Screen::get_height(), inData ? "yes" : "no");
    }

    void Update()
    {
        using TovraEngine::Time;
        ++updates;
        if (updates >= kSlowFromUpdate)
        {
            Time::set_timeScale(0.5f);
            const float delta = Time::get_deltaTime();
            const float unscaled = Time::get_unscaledDeltaTime();
            ScriptLog("ClockWatcher", "update %d, scale %g, delta %.9g, unscaled %.9g, half: %s", updates,
                      double(Time::get_timeScale()), double(delta), double(unscaled),
                      delta * 2.0f == unscaled ? "exactly" : "no");
        }
        if (updates == kQuitAtUpdate)
        {
            ScriptLog("ClockWatcher", "quitting");
            TovraEngine::Application::Quit();
            TovraEngine::Application::Quit();
        }
    }

    void OnDestroy() { ScriptLog("ClockWatcher", "OnDestroy"); }

    QORVAX_CLASS(ClockWatcher, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "ClockWatcher")
    {
        c.Field("updates", &ClockWatcher::updates, qorvax::kFieldPrivate);
        c.Method("Start", &ClockWatcher::Start);
        c.Method("Update", &ClockWatcher::Update);
        c.Method("OnDestroy", &ClockWatcher::OnDestroy);
    }

private:
    static constexpr int32_t kSlowFromUpdate = 10;
    static constexpr int32_t kQuitAtUpdate = 40;
};
} // namespace SampleScripts
