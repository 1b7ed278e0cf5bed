#pragma once
#include <cstddef>

#include "Runtime/Objects/PPtr.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleSystem;
class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// The systems that emit from living particles, where particles collide, and where they die.
class SubModule : public ParticleSystemModule
{
public:
    SubModule() : ParticleSystemModule(false) {}

    PPtr<ParticleSystem> subEmitterBirth;
    PPtr<ParticleSystem> subEmitterBirth1;
    PPtr<ParticleSystem> subEmitterCollision;
    PPtr<ParticleSystem> subEmitterCollision1;
    PPtr<ParticleSystem> subEmitterDeath;
    PPtr<ParticleSystem> subEmitterDeath1;

    static constexpr int kMaxPerKind = 2;

    // The live systems of a kind (0 birth, 1 collision, 2 death), first reference then second: a
    // missing one lets the next move up; destroyed ones and those on the owner's own game object
    // are left out. Returns how many went into out.
    int GetSubEmitters(int kind, const ParticleSystem& owner, ParticleSystem* (&out)[kMaxPerKind]) const;
    int GetSubEmitterCount(int kind, const ParticleSystem& owner) const;
    static constexpr int kMaxSubEmitters = 6;
    // Every reference that resolves to a live system, birth, collision and death in that order;
    // the rest of out is cleared. Returns how many went into out.
    int GetAllSubEmitters(ParticleSystem* (&out)[kMaxSubEmitters]) const;

    // The birth pass over particles [from, to) of the step dt: each birth sub-emitter of the state
    // emits from every particle whose age, less the sub-emitter's start delay, lies within the
    // sub-emitter's cycle.
    static void Update(const ParticleSystemReadOnlyState& rs, ParticleSystemState& st, ParticleSystemParticles& ps,
                       size_t from, size_t to, float dt);

    static const char* GetTypeString() { return "SubModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(subEmitterBirth, "subEmitterBirth");
        transfer.Transfer(subEmitterBirth1, "subEmitterBirth1");
        transfer.Transfer(subEmitterCollision, "subEmitterCollision");
        transfer.Transfer(subEmitterCollision1, "subEmitterCollision1");
        transfer.Transfer(subEmitterDeath, "subEmitterDeath");
        transfer.Transfer(subEmitterDeath1, "subEmitterDeath1");
    }
};
