#pragma once
#include <span>

#include "Runtime/Animation/Bindings/ControllerValueSet.h"

class AnimationClip;

namespace AnimatorBinder
{
// The value set of a clip array; clips without a muscle clip keep an entry that binds nothing.
ControllerValueSet* BuildValueSet(std::span<AnimationClip* const> clips, pravik::memory::Allocator& allocator);
} // namespace AnimatorBinder
