#pragma once
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

// What an Animator hands the body that moves it by root motion ("OnAnimatorMoveBuiltin"): a
// receiver that moved the object sets didApply, and the Animator leaves the transform alone.
struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation = Quaternionf::identity();
    float gravityWeight = 0.0f;
    bool didApply = false;
};
