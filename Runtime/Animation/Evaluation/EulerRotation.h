#pragma once

#include "Runtime/Animation/Evaluation/Float4.h"

// A clip's Euler curve values (degrees about x, y and z) as the quaternion of the three axis
// rotations applied in the curve's rotation order (0 XYZ, 1 XZY, 2 YZX, 3 YXZ, 4 ZXY, 5 ZYX, the
// engine's RotationOrder), with the runtime's polynomial sine and cosine. Another order reads as 0.
float4 EulerDegreesToQuaternion(const float4& degrees, int order);
