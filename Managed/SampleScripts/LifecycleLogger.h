#pragma once
// A sample script: prints each lifecycle call it receives, the per-frame ones for the first two
// frames only.
#include <cstdio>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class LifecycleLogger : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t fixedUpdates;
    int32_t updates;
    int32_t lateUpdates;

    void Awake() { Print("Awake"); }
    void OnEnable() { Print("OnEnable"); }
    void Start() { Print("Start"); }
    void FixedUpdate() { PrintFirst("FixedUpdate", fixedUpdates); }
    void Update() { PrintFirst("Update", updates); }
    void LateUpdate() { PrintFirst("LateUpdate", lateUpdates); }
    void OnDisable() { Print("OnDisable"); }
    void OnDestroy() { Print("OnDestroy"); }

    QORVAX_CLASS(LifecycleLogger, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "LifecycleLogger")
    {
        c.Field("fixedUpdates", &LifecycleLogger::fixedUpdates, qorvax::kFieldPrivate);
        c.Field("updates", &LifecycleLogger::updates, qorvax::kFieldPrivate);
        c.Field("lateUpdates", &LifecycleLogger::lateUpdates, qorvax::kFieldPrivate);
        c.Method("Awake", &LifecycleLogger::Awake);
        c.Method("OnEnable", &LifecycleLogger::OnEnable);
        c.Method("Start", &LifecycleLogger::Start);
        c.Method("FixedUpdate", &LifecycleLogger::FixedUpdate);
        c.Method("Update", &LifecycleLogger::Update);
        c.Method("LateUpdate", &LifecycleLogger::LateUpdate);
        c.Method("OnDisable", &LifecycleLogger::OnDisable);
        c.Method("OnDestroy", &LifecycleLogger::OnDestroy);
    }

private:
    void Print(const char* method)
    {
        std::printf("LifecycleLogger: %s\n", method);
        std::fflush(stdout);
    }
    void PrintFirst(const char* method, int32_t& count)
    {
        if (++count <= 2) Print(method);
    }
};
} // namespace SampleScripts
