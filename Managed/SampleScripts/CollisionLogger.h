#pragma once
// A sample script for particle collisions: each "OnParticleCollision" call is logged with the
// game object's name, the other game object's and the call's number, so that a checker can tell
// which side was told and how often. The `quitAfter`th call asks the application to quit (0: never).
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class CollisionLogger : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t quitAfter;
    int32_t calls;

    void OnParticleCollision(TovraEngine::GameObject* other)
    {
        ++calls;
        const std::string otherName = other != nullptr ? qorvax::StringToUTF8(other->get_name()) : "null";
        ScriptLog("CollisionLogger", "%s OnParticleCollision %s call %d",
                  qorvax::StringToUTF8(get_gameObject()->get_name()).c_str(), otherName.c_str(), calls);
        if (calls == quitAfter)
            TovraEngine::Application::Quit();
    }

    QORVAX_CLASS(CollisionLogger, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "CollisionLogger")
    {
        c.Field("quitAfter", &CollisionLogger::quitAfter);
        c.Field("calls", &CollisionLogger::calls, qorvax::kFieldPrivate);
        c.Method("OnParticleCollision", &CollisionLogger::OnParticleCollision);
    }
};
} // namespace SampleScripts
