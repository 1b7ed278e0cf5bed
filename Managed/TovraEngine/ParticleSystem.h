#pragma once
// The particle system as scripts see it: its settings and play state through internal calls, and
// the walk over the systems below it in the transform hierarchy for the with-children forms.
#include "Kits/Qorvax/Delegate.h"
#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
class ParticleSystem;
class Transform;

// ParticleSystem.SystemVisitor: visits one system; true ends the walk.
class SystemVisitor : public qorvax::MulticastDelegate
{
    QORVAX_CLASS(SystemVisitor, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine", "SystemVisitor")
    {
        c.DeclaringType(qorvax::type<ParticleSystem>);
    }
};

class ParticleSystem : public Component
{
public:
    bool get_isPlaying();
    float get_emissionRate();
    void set_emissionRate(float value);
    float get_startSize();
    void set_startSize(float value);

    void Play() { Play(true); }
    void Play(bool withChildren);
    void Stop() { Stop(true); }
    void Stop(bool withChildren);
    void Pause() { Pause(true); }
    void Pause(bool withChildren);
    bool IsAlive() { return IsAlive(true); }
    bool IsAlive(bool withChildren);

    static void Internal_Play(ParticleSystem* self);
    static void Internal_Stop(ParticleSystem* self);
    static void Internal_Pause(ParticleSystem* self);
    static bool Internal_IsAlive(ParticleSystem* self);

    // func on this system, then (recurse) on the systems below it; true as soon as func is.
    bool VisitSystems(bool recurse, SystemVisitor* func);
    // func on each child's system in child order, depth first; a child without a live system is
    // passed over with its subtree. True as soon as func is.
    static bool VisitChildSystems(Transform* transform, SystemVisitor* func);

private:
    // The per-system operations of the four cached visitors: the first three visit every system.
    static bool PlayVisit(ParticleSystem* system);
    static bool StopVisit(ParticleSystem* system);
    static bool PauseVisit(ParticleSystem* system);
    static bool IsAliveVisit(ParticleSystem* system);
    static SystemVisitor* CachedVisitor(SystemVisitor*& slot, const char* method);

    // Made on first use and kept for the life of the program.
    static SystemVisitor* s_PlayVisitor;
    static SystemVisitor* s_StopVisitor;
    static SystemVisitor* s_PauseVisitor;
    static SystemVisitor* s_IsAliveVisitor;

    static constexpr uint16_t kPrivateStatic = 0x1;

    QORVAX_CLASS(ParticleSystem, Component, "TovraEngine.dll", "TovraEngine", "ParticleSystem")
    {
        c.Sealed();
        c.Property("isPlaying", &ParticleSystem::get_isPlaying);
        c.Property("emissionRate", &ParticleSystem::get_emissionRate, &ParticleSystem::set_emissionRate);
        c.Property("startSize", &ParticleSystem::get_startSize, &ParticleSystem::set_startSize);
        c.Method("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Play));
        c.Method("Play", static_cast<void (ParticleSystem::*)(bool)>(&ParticleSystem::Play));
        c.Method("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Stop));
        c.Method("Stop", static_cast<void (ParticleSystem::*)(bool)>(&ParticleSystem::Stop));
        c.Method("Pause", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Pause));
        c.Method("Pause", static_cast<void (ParticleSystem::*)(bool)>(&ParticleSystem::Pause));
        c.Method("IsAlive", static_cast<bool (ParticleSystem::*)()>(&ParticleSystem::IsAlive));
        c.Method("IsAlive", static_cast<bool (ParticleSystem::*)(bool)>(&ParticleSystem::IsAlive));
        c.Method("Internal_Play", &ParticleSystem::Internal_Play, kPrivateStatic);
        c.Method("Internal_Stop", &ParticleSystem::Internal_Stop, kPrivateStatic);
        c.Method("Internal_Pause", &ParticleSystem::Internal_Pause, kPrivateStatic);
        c.Method("Internal_IsAlive", &ParticleSystem::Internal_IsAlive, kPrivateStatic);
        c.Method("VisitSystems", &ParticleSystem::VisitSystems, 0x1);
        c.Method("VisitChildSystems", &ParticleSystem::VisitChildSystems, kPrivateStatic);
        c.Method("PlayVisit", &ParticleSystem::PlayVisit, kPrivateStatic);
        c.Method("StopVisit", &ParticleSystem::StopVisit, kPrivateStatic);
        c.Method("PauseVisit", &ParticleSystem::PauseVisit, kPrivateStatic);
        c.Method("IsAliveVisit", &ParticleSystem::IsAliveVisit, kPrivateStatic);
        c.StaticField("playVisitor", &ParticleSystem::s_PlayVisitor, qorvax::kFieldPrivate);
        c.StaticField("stopVisitor", &ParticleSystem::s_StopVisitor, qorvax::kFieldPrivate);
        c.StaticField("pauseVisitor", &ParticleSystem::s_PauseVisitor, qorvax::kFieldPrivate);
        c.StaticField("isAliveVisitor", &ParticleSystem::s_IsAliveVisitor, qorvax::kFieldPrivate);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SystemVisitor);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::ParticleSystem);
