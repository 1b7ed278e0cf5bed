// Internal calls of TovraEngine.ParticleEmitter. Each turns its receiver into the native emitter
// first, so a null or destroyed emitter raises before anything changes.
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Qorvax/ScriptingRaise.h"

// internal call: TovraEngine.ParticleEmitter::set_emit
void ParticleEmitter_Set_Custom_PropEmit(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<ParticleEmitter>(self)->SetEmit(value);
}

// internal call: TovraEngine.ParticleEmitter::get_minEmission
float ParticleEmitter_Get_Custom_PropMinEmission(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<ParticleEmitter>(self)->m_MinEmission;
}

// internal call: TovraEngine.ParticleEmitter::get_maxEmission
float ParticleEmitter_Get_Custom_PropMaxEmission(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<ParticleEmitter>(self)->m_MaxEmission;
}

// internal call: TovraEngine.ParticleEmitter::get_particleCount
int ParticleEmitter_Get_Custom_PropParticleCount(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<ParticleEmitter>(self)->GetParticleCount();
}

// internal call: TovraEngine.ParticleEmitter::INTERNAL_CALL_ClearParticles
void ParticleEmitter_CUSTOM_INTERNAL_CALL_ClearParticles(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<ParticleEmitter>(self)->ClearParticles();
}

// internal call: TovraEngine.ParticleEmitter::Emit2
void ParticleEmitter_CUSTOM_Emit2(ScriptingObjectPtr self, int count)
{
    ParticleEmitter* emitter = ScriptingObjectToNativeOrRaise<ParticleEmitter>(self);
    // Positions first and no inverse delta: a direct emission inherits nothing of the motion.
    emitter->ResetPositions();
    emitter->EmitParticles(count, 0.0f);
}
