#pragma once
#include "Runtime/Math/AABB.h"

namespace Tovra
{
class GameObject;
}
using Tovra::GameObject;

// Bounds of the game object's renderer. Both answer false and the zero box when the object has no
// renderer or the renderer's box has no extent.
bool GetRendererBounds(const GameObject& gameObject, AABB& out);
// The renderer's local box in the game object's own space.
bool GetRendererLocalBounds(const GameObject& gameObject, AABB& out);
