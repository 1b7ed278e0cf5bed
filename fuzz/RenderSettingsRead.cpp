// Hostile render settings bytes through the stored-object readers, under stored versions 1 to 6,
// then repaired: the clamped values are back in range.
#include <cstdlib>

#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    return FuzzStoredObject<RenderSettings>(bytes, size, "RenderSettings", 6,
                                            [](RenderSettings& settings)
                                            {
                                                settings.CheckConsistency();
                                                if (settings.m_ReflectionBounces < 1 ||
                                                    settings.m_ReflectionBounces > 5 ||
                                                    settings.m_DefaultReflectionResolution < 2)
                                                    std::abort();
                                            });
}
