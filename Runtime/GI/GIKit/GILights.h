#pragma once
#include <cstdint>

#include "Kits/GIKit/Lights.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4f.h"

class Light;
namespace gikit
{
class MultithreadCpuUpdateManager;
} // namespace gikit

// What tells the light set sent to the kit from the one the scene wants.
struct GILightDifferences
{
    dynamic_array<GILightRecord> additions{kMemTempAlloc};
    dynamic_array<GILightRecord> removals{kMemTempAlloc};
};

// A light's record: its state's hash with its instance ID chained in, so that two lights of equal
// state stay two lights in the kit.
GILightRecord MakeGILightRecord(const Light& light);

// Additions plus removals; 0 (and no differences) when both sets hold the same keys.
int DiffLightSets(SortedHashVector<GILightRecord>& current, SortedHashVector<GILightRecord>& wanted,
                  GILightDifferences& out);

// A light as the kit receives it: the record of its kind (kind -1 for none).
struct GIKitLight
{
    int32_t kind = -1;
    gikit::DirectionalLight directional{};
    gikit::PointLight point{};
    gikit::Spotlight spot{};
};

// Fills the record of the light's kind; false for an area light.
bool FillKitLight(const GILightRecord& record, const Light& light, const gikit::LightFalloffTable* falloff,
                  GIKitLight& out);

// Sends the light to the kit as its kind's record; false (nothing sent) without an update manager
// or a light, for bounce intensity 0 and for an area light.
bool ConvertAndSendLight(const GILightRecord& record, const Light* light, gikit::MultithreadCpuUpdateManager* updates,
                         const gikit::LightFalloffTable* falloff);

// The colour the kit receives: each channel times intensity and bounce intensity, red, green and
// blue made linear whatever the project's colour space.
ColorRGBAf GetLightLinearColour(const Light& light);
// Where the light travels (w 0); zero for a point light.
Vector4f GetLightForwardDirection(const Light& light);

// The object of the instance ID when its class is exactly Light, else null.
Light* FindLight(int32_t instanceID);
