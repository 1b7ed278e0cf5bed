// Hostile stored forms of the legacy world particle collider through the stored-object readers;
// without a physics raycast its update must leave the particles as they are.
#include <cstdlib>

#include "Runtime/Particles/Legacy/LegacyParticleWorldCollider.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    // The collider has no game object here, so the physics' raycast is set aside for the run.
    IRaycast* const physicsRaycast = GetPhysicsKitRaycast();
    SetPhysicsKitRaycast(nullptr);
    FuzzStoredObject<LegacyParticleWorldCollider>(bytes, size, "LegacyParticleWorldCollider", 1,
                                                         [](LegacyParticleWorldCollider& collider) {
        LegacyParticleArray particles(kMemParticles);
        Particle p;
        p.velocity = Vector3f(0.0f, -1.0f, 0.0f);
        p.energy = 1.0f;
        particles.push_back(p);
        LegacyParticleFrameInfo frame;
        frame.worldSpace = true;
        collider.Update(particles, frame, 0.02f);
        if (particles.size() != 1 || particles[0].velocity.y != -1.0f)
            std::abort();
    });
    SetPhysicsKitRaycast(physicsRaycast);
    return 0;
}
