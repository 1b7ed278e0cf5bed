#pragma once

#include "Runtime/Animation/Evaluation/Float4.h"

// Rotations as axis × angle (radians), the form angular velocities take.

// The quaternion of a rotation vector (w lane ignored); a zero vector gives the identity.
float4 QuaternionFromRotationVector(const float4& v);
// The rotation vector of a quaternion of any length, on the short way round (a quaternion and its
// negation give the same vector); the identity and a zero vector part give the zero vector.
float4 RotationVectorFromQuaternion(const float4& q);
