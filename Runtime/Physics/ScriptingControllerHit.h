#pragma once
#include "Runtime/Physics/ControllerCallbacks.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

class CharacterController;

// The managed ControllerColliderHit of one recorded hit; null when the managed class or memory is
// missing.
ScriptingObjectPtr CreateScriptingControllerColliderHit(CharacterController& controller, const ControllerHitRecord& hit);
