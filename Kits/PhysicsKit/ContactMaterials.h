#pragma once

class btCollisionObjectWrapper;
class btManifoldPoint;

namespace physkit::detail
{
// Called by the simulation library for every contact it adds or refreshes: friction (static
// while the contact sticks, dynamic while it slides) and restitution (none below the scene's
// bounce threshold) from the two shapes' materials and their combine modes.
bool ApplyContactMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* object0, int partId0,
                           int index0, const btCollisionObjectWrapper* object1, int partId1, int index1);
} // namespace physkit::detail
