#include "Runtime/Particles/ParticleRenderModules.h"

ParticleRenderModules ParticleRenderModules::CreateDefault()
{
    ParticleRenderModules modules;
    modules.initial = new InitialModule();
    modules.size = new SizeModule();
    modules.rotation = new RotationModule();
    modules.color = new ColorModule();
    modules.uv = new UVModule();
    modules.sizeBySpeed = new SizeBySpeedModule();
    modules.rotationBySpeed = new RotationBySpeedModule();
    modules.colorBySpeed = new ColorBySpeedModule();
    return modules;
}

void ReleaseParticleRenderData(ParticleSystemParticles* particles, const ParticleRenderModules& modules)
{
    if (!ReleaseParticles(*particles))
        return;
    delete modules.color;
    delete modules.colorBySpeed;
    delete modules.initial;
    delete modules.rotation;
    delete modules.rotationBySpeed;
    delete modules.size;
    delete modules.sizeBySpeed;
    delete modules.uv;
    delete particles;
}
