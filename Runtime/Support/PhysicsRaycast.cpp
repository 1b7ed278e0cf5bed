#include "Runtime/Support/PhysicsRaycast.h"

#include <atomic>

namespace
{
// Read by worker jobs while the main thread may install or remove the physics module.
std::atomic<IRaycast*> s_Raycast{nullptr};
} // namespace

IRaycast* GetPhysicsKitRaycast()
{
    return s_Raycast.load(std::memory_order_acquire);
}

void SetPhysicsKitRaycast(IRaycast* raycast)
{
    s_Raycast.store(raycast, std::memory_order_release);
}
