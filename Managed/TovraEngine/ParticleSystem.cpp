#include "Managed/TovraEngine/ParticleSystem.h"

#include "Kits/Qorvax/Collections.h"
#include "Managed/TovraEngine/Transform.h"

namespace TovraEngine
{
SystemVisitor* ParticleSystem::s_PlayVisitor;
SystemVisitor* ParticleSystem::s_StopVisitor;
SystemVisitor* ParticleSystem::s_PauseVisitor;
SystemVisitor* ParticleSystem::s_IsAliveVisitor;

namespace
{

bool Visit(SystemVisitor* func, ParticleSystem* system)
{
    void* args[] = {system};
    qorvax::Object* result = qorvax::DelegateInvoke(func, args);
    return result != nullptr && qorvax::UnboxValue<bool>(result);
}

// Disposes a disposable enumerator however the walk over it ends.
struct DisposeOnExit
{
    qorvax::IEnumerator* enumerator;
    ~DisposeOnExit()
    {
        if (auto* disposable = dynamic_cast<qorvax::IDisposable*>(enumerator))
            disposable->Dispose();
    }
};
} // namespace

bool ParticleSystem::get_isPlaying()
{
    static qorvax::InternalCall<bool(ParticleSystem*)> s_Call("TovraEngine.ParticleSystem::get_isPlaying()");
    return s_Call(this);
}

float ParticleSystem::get_emissionRate()
{
    static qorvax::InternalCall<float(ParticleSystem*)> s_Call("TovraEngine.ParticleSystem::get_emissionRate()");
    return s_Call(this);
}

void ParticleSystem::set_emissionRate(float value)
{
    static qorvax::InternalCall<void(ParticleSystem*, float)> s_Call(
        "TovraEngine.ParticleSystem::set_emissionRate(System.Single)");
    s_Call(this, value);
}

float ParticleSystem::get_startSize()
{
    static qorvax::InternalCall<float(ParticleSystem*)> s_Call("TovraEngine.ParticleSystem::get_startSize()");
    return s_Call(this);
}

void ParticleSystem::set_startSize(float value)
{
    static qorvax::InternalCall<void(ParticleSystem*, float)> s_Call(
        "TovraEngine.ParticleSystem::set_startSize(System.Single)");
    s_Call(this, value);
}

void ParticleSystem::Internal_Play(ParticleSystem* self)
{
    static qorvax::InternalCall<void(ParticleSystem*)> s_Call(
        "TovraEngine.ParticleSystem::Internal_Play(TovraEngine.ParticleSystem)");
    s_Call(self);
}

void ParticleSystem::Internal_Stop(ParticleSystem* self)
{
    static qorvax::InternalCall<void(ParticleSystem*)> s_Call(
        "TovraEngine.ParticleSystem::Internal_Stop(TovraEngine.ParticleSystem)");
    s_Call(self);
}

void ParticleSystem::Internal_Pause(ParticleSystem* self)
{
    static qorvax::InternalCall<void(ParticleSystem*)> s_Call(
        "TovraEngine.ParticleSystem::Internal_Pause(TovraEngine.ParticleSystem)");
    s_Call(self);
}

bool ParticleSystem::Internal_IsAlive(ParticleSystem* self)
{
    static qorvax::InternalCall<bool(ParticleSystem*)> s_Call(
        "TovraEngine.ParticleSystem::Internal_IsAlive(TovraEngine.ParticleSystem)");
    return s_Call(self);
}

bool ParticleSystem::PlayVisit(ParticleSystem* system)
{
    Internal_Play(system);
    return false;
}

bool ParticleSystem::StopVisit(ParticleSystem* system)
{
    Internal_Stop(system);
    return false;
}

bool ParticleSystem::PauseVisit(ParticleSystem* system)
{
    Internal_Pause(system);
    return false;
}

bool ParticleSystem::IsAliveVisit(ParticleSystem* system)
{
    return Internal_IsAlive(system);
}

SystemVisitor* ParticleSystem::CachedVisitor(SystemVisitor*& slot, const char* method)
{
    if (slot == nullptr)
        slot = static_cast<SystemVisitor*>(qorvax::DelegateCreate(qorvax::ClassOf<SystemVisitor>(), nullptr,
                                                                  qorvax::ClassOf<ParticleSystem>()->GetMethod(method)));
    return slot;
}

void ParticleSystem::Play(bool withChildren)
{
    VisitSystems(withChildren, CachedVisitor(s_PlayVisitor, "PlayVisit"));
}

void ParticleSystem::Stop(bool withChildren)
{
    VisitSystems(withChildren, CachedVisitor(s_StopVisitor, "StopVisit"));
}

void ParticleSystem::Pause(bool withChildren)
{
    VisitSystems(withChildren, CachedVisitor(s_PauseVisitor, "PauseVisit"));
}

bool ParticleSystem::IsAlive(bool withChildren)
{
    return VisitSystems(withChildren, CachedVisitor(s_IsAliveVisitor, "IsAliveVisit"));
}

bool ParticleSystem::VisitSystems(bool recurse, SystemVisitor* func)
{
    bool result = Visit(func, this);
    if (recurse)
        result = VisitChildSystems(get_transform(), func) || result;
    return result;
}

bool ParticleSystem::VisitChildSystems(Transform* transform, SystemVisitor* func)
{
    qorvax::IEnumerator* children = transform->GetEnumerator();
    const DisposeOnExit disposal{children};
    while (children->MoveNext())
    {
        Transform* child = qorvax::DownCast<Transform>(children->get_Current());
        ParticleSystem* system = child->GetComponent<ParticleSystem>();
        if (!Object::op_Implicit(system))
            continue;
        if (Visit(func, system) || VisitChildSystems(child, func))
            return true;
    }
    return false;
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::SystemVisitor);
QORVAX_DESCRIBE_CLASS(TovraEngine::ParticleSystem);
