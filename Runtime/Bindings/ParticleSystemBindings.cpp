// Internal calls of TovraEngine.ParticleSystem. Each takes its receiver first, so a dead system
// raises before anything waits, then settles the frame's particle jobs, then reads or changes it.
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Qorvax/ScriptingRaise.h"

namespace
{
ParticleSystem& SettledSystem(ScriptingObjectPtr self)
{
    ParticleSystem* system = ScriptingObjectToNativeOrRaise<ParticleSystem>(self);
    ParticleSystem::SyncJobs();
    return *system;
}
} // namespace

// internal call: TovraEngine.ParticleSystem::get_isPlaying
bool ParticleSystem_Get_Custom_PropIsPlaying(ScriptingObjectPtr self)
{
    return SettledSystem(self).IsPlaying();
}

// internal call: TovraEngine.ParticleSystem::get_emissionRate
float ParticleSystem_Get_Custom_PropEmissionRate(ScriptingObjectPtr self)
{
    return SettledSystem(self).GetEmissionRate();
}

// internal call: TovraEngine.ParticleSystem::set_emissionRate
void ParticleSystem_Set_Custom_PropEmissionRate(ScriptingObjectPtr self, float value)
{
    SettledSystem(self).SetEmissionRate(value);
}

// internal call: TovraEngine.ParticleSystem::get_startSize
float ParticleSystem_Get_Custom_PropStartSize(ScriptingObjectPtr self)
{
    return SettledSystem(self).GetStartSize();
}

// internal call: TovraEngine.ParticleSystem::set_startSize
void ParticleSystem_Set_Custom_PropStartSize(ScriptingObjectPtr self, float value)
{
    SettledSystem(self).SetStartSize(value);
}

// internal call: TovraEngine.ParticleSystem::Internal_Play
void ParticleSystem_CUSTOM_Internal_Play(ScriptingObjectPtr self)
{
    SettledSystem(self).Play(true);
}

// internal call: TovraEngine.ParticleSystem::Internal_Stop
void ParticleSystem_CUSTOM_Internal_Stop(ScriptingObjectPtr self)
{
    SettledSystem(self).Stop();
}

// internal call: TovraEngine.ParticleSystem::Internal_Pause
void ParticleSystem_CUSTOM_Internal_Pause(ScriptingObjectPtr self)
{
    SettledSystem(self).Pause();
}

// internal call: TovraEngine.ParticleSystem::Internal_IsAlive
bool ParticleSystem_CUSTOM_Internal_IsAlive(ScriptingObjectPtr self)
{
    return SettledSystem(self).IsAlive();
}
