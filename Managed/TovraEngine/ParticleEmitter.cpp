#include "Managed/TovraEngine/ParticleEmitter.h"

#include <cmath>
#include <limits>

#include "Managed/TovraEngine/Mathf.h"

namespace TovraEngine
{
void ParticleEmitter::set_emit(bool value)
{
    static qorvax::InternalCall<void(ParticleEmitter*, bool)> s_Call(
        "TovraEngine.ParticleEmitter::set_emit(System.Boolean)");
    s_Call(this, value);
}

float ParticleEmitter::get_minEmission()
{
    static qorvax::InternalCall<float(ParticleEmitter*)> s_Call("TovraEngine.ParticleEmitter::get_minEmission()");
    return s_Call(this);
}

float ParticleEmitter::get_maxEmission()
{
    static qorvax::InternalCall<float(ParticleEmitter*)> s_Call("TovraEngine.ParticleEmitter::get_maxEmission()");
    return s_Call(this);
}

int32_t ParticleEmitter::get_particleCount()
{
    static qorvax::InternalCall<int32_t(ParticleEmitter*)> s_Call(
        "TovraEngine.ParticleEmitter::get_particleCount()");
    return s_Call(this);
}

void ParticleEmitter::INTERNAL_CALL_ClearParticles(ParticleEmitter* self)
{
    static qorvax::InternalCall<void(ParticleEmitter*)> s_Call(
        "TovraEngine.ParticleEmitter::INTERNAL_CALL_ClearParticles(TovraEngine.ParticleEmitter)");
    s_Call(self);
}

void ParticleEmitter::ClearParticles()
{
    INTERNAL_CALL_ClearParticles(this);
}

void ParticleEmitter::Emit2(int32_t count)
{
    static qorvax::InternalCall<void(ParticleEmitter*, int32_t)> s_Call(
        "TovraEngine.ParticleEmitter::Emit2(System.Int32)");
    s_Call(this, count);
}

void ParticleEmitter::Emit()
{
    const float drawn = std::trunc(Random::Range(get_minEmission(), get_maxEmission()));
    // Out of the integer range (or NaN) the conversion is not defined; the ends stand in for it.
    constexpr float kIntLimit = 2147483648.0f;
    int32_t count = 0;
    if (drawn >= kIntLimit)
        count = std::numeric_limits<int32_t>::max();
    else if (drawn < -kIntLimit)
        count = std::numeric_limits<int32_t>::min();
    else if (drawn == drawn)
        count = static_cast<int32_t>(drawn);
    Emit2(count);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::ParticleEmitter);
