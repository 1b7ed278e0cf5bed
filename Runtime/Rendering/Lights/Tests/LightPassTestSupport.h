#pragma once
#include <gtest/gtest.h>

#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Rendering/Lights/Tests/LightTestSupport.h"
#include "Runtime/Textures/BuiltinTextures.h"

// Lights and render settings with a recording device and the built-in textures.
class LightPassFixture : public LightSceneFixture
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        InitializeBuiltinTextures();
    }
    void TearDown() override
    {
        LightSceneFixture::TearDown();
        CleanupBuiltinTextures();
        SetGfxDevice(nullptr);
    }

    BuiltinVector Builtin(const char* name) const
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
        return index >= 0 ? m_Device.GetBuiltinParamValues().GetVector(index) : BuiltinVector{};
    }

    static void ExpectVector(const BuiltinVector& v, float x, float y, float z, float w, const char* what,
                             float tolerance = 1e-6f)
    {
        EXPECT_NEAR(v.x, x, tolerance) << what;
        EXPECT_NEAR(v.y, y, tolerance) << what;
        EXPECT_NEAR(v.z, z, tolerance) << what;
        EXPECT_NEAR(v.w, w, tolerance) << what;
    }

    RecordingGfxDevice m_Device;
};
