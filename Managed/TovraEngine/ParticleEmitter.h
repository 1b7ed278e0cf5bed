#pragma once
// The older emitter component as scripts see it: switch emission, emit a random count, clear and
// count particles, all through internal calls.
#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
class ParticleEmitter : public Component
{
public:
    void set_emit(bool value);
    float get_minEmission();
    float get_maxEmission();
    int32_t get_particleCount();
    void ClearParticles();
    // Random.Range(minEmission, maxEmission), truncated toward zero.
    void Emit();

private:
    static void INTERNAL_CALL_ClearParticles(ParticleEmitter* self);
    void Emit2(int32_t count);

    static constexpr uint16_t kPrivateStatic = 0x1;

    QORVAX_CLASS(ParticleEmitter, Component, "TovraEngine.dll", "TovraEngine", "ParticleEmitter")
    {
        c.Property("emit", nullptr, &ParticleEmitter::set_emit);
        c.Property("minEmission", &ParticleEmitter::get_minEmission);
        c.Property("maxEmission", &ParticleEmitter::get_maxEmission);
        c.Property("particleCount", &ParticleEmitter::get_particleCount);
        c.Method("ClearParticles", &ParticleEmitter::ClearParticles);
        c.Method("Emit", &ParticleEmitter::Emit);
        c.Method("INTERNAL_CALL_ClearParticles", &ParticleEmitter::INTERNAL_CALL_ClearParticles, kPrivateStatic);
        c.Method("Emit2", &ParticleEmitter::Emit2, 0x1);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::ParticleEmitter);
