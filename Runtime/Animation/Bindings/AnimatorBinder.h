#pragma once
#include <span>

#include "Runtime/Animation/Bindings/ControllerValueSet.h"

class AnimationClip;
struct ControllerConstant;

namespace AnimatorBinder
{
// The value set of a clip array; clips without a muscle clip keep an entry that binds nothing.
// Float bindings of the Animator class are linked to the parameters of `controller` (null for a
// graph played without one) by identifier.
ControllerValueSet* BuildValueSet(std::span<AnimationClip* const> clips, const ControllerConstant* controller,
                                  pravik::memory::Allocator& allocator);
} // namespace AnimatorBinder
