#include <gtest/gtest.h>

#include "Runtime/GI/GIKit/GIWorkerThreadCount.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

TEST(GIWorkerThreadCount, FollowsTheScenesCPUUsage)
{
    EnsureTextureClassesRegistered();
    ASSERT_EQ(GetLightmapSettings(), nullptr);
    // Without lightmap settings a quarter of the processors.
    EXPECT_EQ(ComputeGIWorkerThreadCount(8), 2);
    EXPECT_EQ(ComputeGIWorkerThreadCount(3), 1);

    Object* produced = Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    LightmapSettings* settings = dynamic_cast<LightmapSettings*>(produced);
    ASSERT_NE(settings, nullptr);
    SetGlobalManagerSlot(kLightmapSettings, settings);
    const struct
    {
        int usage, processors, threads;
    } cases[] = {
        {100, 4, 4}, {150, 4, 4}, {0, 4, 1},   {-20, 4, 1}, {25, 4, 1},
        {50, 6, 3},  {25, 1, 1},  {100, 1, 1}, {75, 8, 6},  {100, 0, 1},
    };
    for (const auto& c : cases)
    {
        settings->m_RuntimeCPUUsage = c.usage;
        EXPECT_EQ(ComputeGIWorkerThreadCount(c.processors), c.threads) << c.usage << "% of " << c.processors;
    }
    SetGlobalManagerSlot(kLightmapSettings, nullptr);
    Object::DeleteObjectNow(produced);
}
