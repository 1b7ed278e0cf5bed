#pragma once

struct BuiltinShaderParamValues;

// The device's built-in time vectors ("_Time", "_SinTime", "_CosTime", "_PiTime",
// "tovra_DeltaTime") and colour-space constants. A negative time means the time manager's current
// time. Called every frame and once at graphics start-up.
void SetShaderTimeAndColorSpaceValues(float time);

// The same into a set of built-in values, with the frame's delta times given.
void WriteShaderTimeValues(BuiltinShaderParamValues& values, float time, float deltaTime,
                           float smoothDeltaTime);
void WriteShaderColorSpaceValues(BuiltinShaderParamValues& values, bool linear);
