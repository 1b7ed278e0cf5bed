// Halos drawn on a recording device: which halos reach the job records, the one chunk and draw, and
// the vertex bytes the geometry jobs write.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Materials/Tests/ColorSpaceScope.h"
#include "Runtime/Rendering/Effects/Tests/EffectsSceneSupport.h"

namespace
{
struct HaloTestVertex
{
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};
static_assert(sizeof(HaloTestVertex) == 24, "24-byte halo vertices");

class HaloRenderRecorded : public ::testing::Test, public EffectsSceneFixture
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().apiLevel = 2;
        StartEffectsScene(&m_Device);
        ASSERT_NE(GetHaloManager(), nullptr);
        m_Camera = MakeCurrentCamera(Vector3f(0, 0, 0));
    }
    void TearDown() override
    {
        StopEffectsScene();
        GetGraphicsCaps() = m_SavedCaps;
    }

    int32_t AddHalo(const Vector3f& position, ColorRGBA32 color, float size, uint32_t layers = 1)
    {
        HaloManager& halos = *GetHaloManager();
        const int32_t handle = halos.AddHalo();
        halos.UpdateHalo(handle, position, color, size, layers);
        return handle;
    }

    void Render(Shader* replacement = nullptr)
    {
        CullResults results;
        results.replacementShader = replacement;
        m_Device.ClearCalls();
        GetHaloManager()->RenderRenderable(results, *GetPassRenderContext());
    }

    std::vector<HaloTestVertex> Vertices()
    {
        const std::vector<uint8_t>& bytes = static_cast<RecordingDynamicVBO&>(m_Device.GetDynamicVBO()).GetVertexBytes();
        std::vector<HaloTestVertex> out(bytes.size() / sizeof(HaloTestVertex));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(HaloTestVertex));
        return out;
    }

    size_t Draws() { return CountEffectsCalls(m_Device.GetCalls(), "DynamicVBO::DrawChunk"); }

    RecordingGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
    Camera* m_Camera = nullptr;
};

void ExpectHaloVertex(const HaloTestVertex& v, float x, float y, float z, ColorRGBA32 c, float u, float tv,
                      const std::string& what)
{
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
    EXPECT_EQ(ColorRGBA32(v.r, v.g, v.b, v.a), c) << what;
    EXPECT_EQ(v.u, u) << what;
    EXPECT_EQ(v.v, tv) << what;
}
} // namespace

TEST_F(HaloRenderRecorded, SixtyFiveHalosFillTwoRecordsAndOneDraw)
{
    for (int i = 0; i < 65; ++i)
        AddHalo(Vector3f(float(i % 8), float(i / 8), 20.0f), ColorRGBA32(uint8_t(i), 10, 20, 255), 1.0f);
    Render();
    EXPECT_EQ(CountEffectsCalls(m_Device.GetCalls(), "DynamicVBO::GetChunk 24 1365 0 1"), 1u)
        << ::testing::PrintToString(m_Device.GetCalls());
    EXPECT_EQ(Draws(), 1u);
    const std::vector<HaloTestVertex> vertices = Vertices();
    ASSERT_EQ(vertices.size(), 1365u);
    // Every halo's centre, in slot order; the 65th is the second record's only one.
    for (int i = 0; i < 65; ++i)
    {
        const HaloTestVertex& centre = vertices[size_t(i) * 21];
        EXPECT_FLOAT_EQ(centre.x, float(i % 8)) << i;
        EXPECT_FLOAT_EQ(centre.y, float(i / 8)) << i;
        EXPECT_FLOAT_EQ(centre.z, -20.0f + 0.333f) << i;
        EXPECT_EQ(centre.r, uint8_t(i)) << i;
    }
    EXPECT_EQ(GetHaloManager()->GetHalos()[64].cameraSpacePosition, Vector3f(0, 8, -20));
}

TEST_F(HaloRenderRecorded, NothingIsDrawnForHiddenHalosOrAReplacementShader)
{
    AddHalo(Vector3f(0, 0, 0.5f), ColorRGBA32(255, 255, 255, 255), 1.0f);  // nearer than its size
    AddHalo(Vector3f(0, 0, -5.0f), ColorRGBA32(255, 255, 255, 255), 1.0f); // behind the camera
    const int32_t masked = AddHalo(Vector3f(0, 0, 5.0f), ColorRGBA32(255, 255, 255, 255), 1.0f, 1u << 9);
    m_Camera->SetCullingMask(~(1u << 9));
    Render();
    EXPECT_EQ(Draws(), 0u);
    EXPECT_EQ(CountEffectsCalls(m_Device.GetCalls(), "DynamicVBO::GetChunk"), 0u);

    // Far to the side but in front: still sent to the device.
    GetHaloManager()->UpdateHalo(masked, Vector3f(500, 0, 5.0f), ColorRGBA32(255, 255, 255, 255), 1.0f, 1);
    Render();
    EXPECT_EQ(Draws(), 1u);
    EXPECT_EQ(Vertices().size(), 21u);

    // Replacement passes draw no halos.
    Render(m_Mapper->FindShader("Hidden/Internal-Flare"));
    EXPECT_EQ(Draws(), 0u);
}

TEST_F(HaloRenderRecorded, VertexBytesInGammaAndLinearSpace)
{
    // At camera-space (1, 2, -3) with size 2: faded with k = 129, so (200, 100, 50, 255) becomes
    // (100, 50, 25, 128); decoded to linear that is (32, 8, 2, 128).
    AddHalo(Vector3f(1, 2, 3), ColorRGBA32(200, 100, 50, 255), 2.0f);
    // Far enough not to fade: the colour stays.
    AddHalo(Vector3f(-4, 0, 10), ColorRGBA32(10, 20, 30, 40), 1.0f);
    const struct
    {
        int colorSpace;
        ColorRGBA32 first, second;
    } cases[] = {{0, ColorRGBA32(100, 50, 25, 128), ColorRGBA32(10, 20, 30, 40)},
                 {1, ColorRGBA32(32, 8, 2, 128), ColorRGBA32(1, 2, 3, 40)}};
    for (const auto& c : cases)
    {
        ColorSpaceScope space(c.colorSpace);
        Render();
        const std::vector<HaloTestVertex> v = Vertices();
        ASSERT_EQ(v.size(), 42u);
        const std::string what = c.colorSpace == 0 ? "gamma" : "linear";
        const float centreZ = -3.0f + 0.333f * 2.0f;
        ExpectHaloVertex(v[0], 1, 2, centreZ, c.first, 0.5f, 0.5f, what + " first centre");
        ExpectHaloVertex(v[1], 1, 2, centreZ, c.first, 0.5f, 0.5f, what + " doubled centre");
        ExpectHaloVertex(v[2], -1, 2, -3, c.first, 0.0f, 0.5f, what + " left");
        ExpectHaloVertex(v[4], -1, 0, -3, c.first, 0.0f, 0.0f, what + " lower left");
        ExpectHaloVertex(v[6], 1, 0, -3, c.first, 0.5f, 0.0f, what + " bottom");
        ExpectHaloVertex(v[12], 3, 4, -3, c.first, 1.0f, 1.0f, what + " upper right");
        ExpectHaloVertex(v[18], -1, 2, -3, c.first, 0.0f, 0.5f, what + " left again");
        ExpectHaloVertex(v[20], 1, 2, centreZ, c.first, 0.5f, 0.5f, what + " last centre");
        ExpectHaloVertex(v[21 + 10], -3, 0, -10, c.second, 1.0f, 0.5f, what + " second halo's right");
    }
}

// The boundary of visibility: a halo exactly its size in front of the camera is drawn, faded with
// k = 1 (every channel (c × 1) >> 8, so nothing shows); a hair nearer it is not drawn.
TEST_F(HaloRenderRecorded, AHaloExactlyItsSizeInFrontIsDrawnFadedOut)
{
    const int32_t halo = AddHalo(Vector3f(0, 0, 2), ColorRGBA32(200, 100, 50, 255), 2.0f);
    Render();
    EXPECT_EQ(Draws(), 1u);
    const std::vector<HaloTestVertex> v = Vertices();
    ASSERT_EQ(v.size(), 21u);
    ExpectHaloVertex(v[2], -2, 0, -2, ColorRGBA32(0, 0, 0, 0), 0.0f, 0.5f, "left");

    GetHaloManager()->UpdateHalo(halo, Vector3f(0, 0, 1.999f), ColorRGBA32(200, 100, 50, 255), 2.0f, 1);
    Render();
    EXPECT_EQ(Draws(), 0u);
}
