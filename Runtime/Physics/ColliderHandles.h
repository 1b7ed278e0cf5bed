#pragma once
#include <cstdint>

class Collider;

// The 32-bit names that shapes carry for their colliders in word 1 of their filter data (a
// collider's address does not fit). A name given back is never valid again, so a stale word finds
// no collider. Names are given and taken back on the main thread outside the kit's simulation,
// so the simulation's threads may look them up without a lock.
namespace ColliderHandles
{
uint32_t Register(Collider& collider);
// Handle 0 and stale handles do nothing.
void Unregister(uint32_t handle);
// Null for 0 and for stale handles.
Collider* Find(uint32_t handle);
// At kit shut-down, once no collider holds a name.
void ReleaseStorage();
} // namespace ColliderHandles
