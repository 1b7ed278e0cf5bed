#include "Runtime/Shaders/ShaderTimeValues.h"

#include <algorithm>
#include <cmath>

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Settings/TimeManager.h"

namespace
{
enum
{
    kVecTime = 70,
    kVecSinTime = 71,
    kVecCosTime = 72,
    kVecPiTime = 73,
    kVecDeltaTime = 74,
    kVecColorSpaceGrey = 84,
    kVecColorSpaceDouble = 85,
    kVecColorSpaceLuminance = 86,
    kVecColorSpaceDielectricSpec = 97,
};

const float kPi = 3.14159265358979323846f;
} // namespace

void WriteShaderTimeValues(BuiltinShaderParamValues& values, float t, float deltaTime, float smoothDeltaTime)
{
    values.GetVector(kVecTime) = {t / 20.0f, t, t * 2.0f, t * 3.0f};
    values.GetVector(kVecSinTime) = {std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)};
    values.GetVector(kVecCosTime) = {std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)};
    values.GetVector(kVecPiTime) = {std::fmod(t, kPi), std::fmod(t * 2.0f, kPi), std::fmod(t * 3.0f, kPi),
                                    std::fmod(t * 4.0f, kPi)};
    const float dt = std::clamp(deltaTime, 0.005f, 0.2f);
    const float sdt = std::clamp(smoothDeltaTime, 0.005f, 0.2f);
    values.GetVector(kVecDeltaTime) = {dt, 1.0f / dt, sdt, 1.0f / sdt};
}

void WriteShaderColorSpaceValues(BuiltinShaderParamValues& values, bool linear)
{
    if (linear)
    {
        values.GetVector(kVecColorSpaceGrey) = {0.21404114f, 0.21404114f, 0.21404114f, 0.5f};
        values.GetVector(kVecColorSpaceDouble) = {4.59479380f, 4.59479380f, 4.59479380f, 2.0f};
        values.GetVector(kVecColorSpaceDielectricSpec) = {0.039999984f, 0.039999984f, 0.039999984f,
                                                          0.96000004f};
        values.GetVector(kVecColorSpaceLuminance) = {0.0396819152f, 0.458021790f, 0.00609653955f, 1.0f};
    }
    else
    {
        values.GetVector(kVecColorSpaceGrey) = {0.5f, 0.5f, 0.5f, 0.5f};
        values.GetVector(kVecColorSpaceDouble) = {2.0f, 2.0f, 2.0f, 2.0f};
        values.GetVector(kVecColorSpaceDielectricSpec) = {0.2209163f, 0.2209163f, 0.2209163f, 0.7790837f};
        values.GetVector(kVecColorSpaceLuminance) = {0.22f, 0.707f, 0.071f, 0.0f};
    }
}

void SetShaderTimeAndColorSpaceValues(float time)
{
    if (!HasGfxDevice()) return;
    const TimeManager* timeManager = GetTimeManagerPtr();
    if (time < 0.0f) time = timeManager != nullptr ? float(timeManager->GetCurTime()) : 0.0f;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    WriteShaderTimeValues(values, time, timeManager != nullptr ? timeManager->GetDeltaTime() : 0.0f,
                          timeManager != nullptr ? timeManager->GetSmoothDeltaTime() : 0.0f);
    WriteShaderColorSpaceValues(values, GetActiveColorSpace() == 1);
}
