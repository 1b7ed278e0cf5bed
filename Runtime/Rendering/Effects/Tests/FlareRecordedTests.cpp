// Lens flares on a recording device: slots, per-camera brightness faded on a fixed clock, occlusion
// through a physics double and through the physics scene, job records and draws per texture.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Rendering/Effects/Tests/EffectsSceneSupport.h"
#include "Runtime/Rendering/Effects/Tests/FlareTestSupport.h"

namespace
{
class FlareRecorded : public ::testing::Test, public EffectsSceneFixture
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().apiLevel = 2;
        StartEffectsScene(&m_Device);
        FlareTestData::flares.clear();
        FlareTestData::deltaTime = 1.0f / 12.0f;
        FlareManager::SetFlareResolver(&FlareTestData::Resolve);
        FlareManager::SetDeltaTimeSource(&FlareTestData::DeltaTime);
        m_Camera = MakeCurrentCamera(Vector3f(0, 0, 0));
        m_Camera->SetFar(100.0f);
        m_Layer = Produce<FlareLayer>();
        m_Camera->GetGameObject().AddComponentInternal(m_Layer);
        m_Layer->AwakeAfterLoad(0);
        ASSERT_NE(GetFlareManager().GetBrightness(*m_Camera), nullptr);
    }
    void TearDown() override
    {
        SetPhysicsKitRaycast(nullptr);
        StopEffectsScene();
        FlareTestData::flares.clear();
        GetGraphicsCaps() = m_SavedCaps;
    }

    // A point flare (or a directional one, from the direction) with the given flare data.
    int AddSlot(const Vector3f& positionOrDirection, int32_t flare, bool directional = false, float fadeSpeed = 3.0f)
    {
        FlareManager& flares = GetFlareManager();
        const int slot = flares.AddFlare();
        flares.UpdateFlare(slot, flare, positionOrDirection, directional, 1.0f, ColorRGBAf(1, 1, 1, 1), fadeSpeed,
                           1u, 6u);
        return slot;
    }

    float Brightness(int slot) { return (*GetFlareManager().GetBrightness(*m_Camera))[size_t(slot)]; }

    std::vector<float> Fade(int slot, int frames)
    {
        std::vector<float> values;
        for (int i = 0; i < frames; ++i)
        {
            GetFlareManager().Update();
            values.push_back(Brightness(slot));
        }
        return values;
    }

    void Render()
    {
        m_Device.ClearCalls();
        GetFlareManager().RenderFlares();
    }

    RecordingGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
    Camera* m_Camera = nullptr;
    FlareLayer* m_Layer = nullptr;
};

void ExpectValues(const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << what << " frame " << i;
}
} // namespace

TEST_F(FlareRecorded, FadesInOverOneOverFadeSpeedAndOutOverTwiceThat)
{
    const int slot = AddSlot(Vector3f(0, 0, 10), 1);
    // Fade speed 3 at 1/12 s per frame: 0.25 up, 0.125 down per frame.
    ExpectValues(Fade(slot, 5), {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}, "fade in");
    // Off screen to the left: fades out in 8 frames, twice the time.
    GetFlareManager().UpdateFlare(slot, 1, Vector3f(-50, 0, 10), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 3.0f, 1u, 6u);
    ExpectValues(Fade(slot, 9), {0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.0f, 0.0f}, "fade out");
}

TEST_F(FlareRecorded, VisibilityTable)
{
    // Where the flare is, what is in the way, and where its brightness ends after 10 frames.
    const struct
    {
        const char* what;
        Vector3f positionOrDirection;
        bool directional;
        bool physics;
        int colliderLayer; // -1: none
        float expected;
    } cases[] = {
        {"no physics: nothing occludes", Vector3f(0, 0, 10), false, false, 0, 1.0f},
        {"free ray", Vector3f(0, 0, 10), false, true, -1, 1.0f},
        {"collider on layer 0 blocks", Vector3f(0, 0, 10), false, true, 0, 0.0f},
        {"collider on layer 2 is ignored", Vector3f(0, 0, 10), false, true, 2, 1.0f},
        {"collider behind the flare", Vector3f(0, 0, 3), false, true, 0, 1.0f},
        {"beyond the far plane", Vector3f(0, 0, 150), false, false, -1, 0.0f},
        {"directional: no distance limit", Vector3f(0, 0, -1), true, false, -1, 1.0f},
        {"directional behind a collider", Vector3f(0, 0, -1), true, true, 0, 0.0f},
        {"off screen above", Vector3f(0, 40, 10), false, false, -1, 0.0f},
    };
    for (const auto& c : cases)
    {
        SphereRaycastDouble physics;
        if (c.colliderLayer >= 0)
            physics.spheres.push_back({Vector3f(0, 0, 5), 1.0f, c.colliderLayer});
        SetPhysicsKitRaycast(c.physics ? &physics : nullptr);
        const int slot = AddSlot(c.positionOrDirection, 1, c.directional);
        // Start from half brightness so both directions show.
        GetFlareManager().Update();
        GetFlareManager().Update();
        const std::vector<float> values = Fade(slot, 10);
        EXPECT_NEAR(values.back(), c.expected, 1e-6f) << c.what;
        if (c.physics && c.expected == 1.0f)
        {
            EXPECT_GT(physics.calls.load(), 0) << c.what;
        }
        GetFlareManager().DeleteFlare(slot);
        SetPhysicsKitRaycast(nullptr);
    }
}

// The physics scene's own colliders: a box between the camera and the flare hides it unless its
// layer is one the light ignores (1 and 2) or it is off the ray.
TEST_F(FlareRecorded, PhysicsCollidersOcclude)
{
    PhysicsManager::CleanupClass();
    PhysicsManager::InitializeClass();
    PhysicsManager* manager = Produce<PhysicsManager>();
    SetGlobalManagerSlot(kPhysicsManager, manager);
    manager->AwakeAfterLoad(0);
    ASSERT_NE(GetPhysicsKitRaycast(), nullptr);
    const struct
    {
        const char* what;
        Vector3f boxPosition;
        uint32_t layer;
        float expected;
    } cases[] = {
        {"box on layer 0 in the way", Vector3f(0, 0, 5), 0, 0.0f},
        {"box on layer 2 in the way", Vector3f(0, 0, 5), 2, 1.0f},
        {"box beside the ray", Vector3f(2, 0, 5), 0, 1.0f},
        {"box behind the flare", Vector3f(0, 0, 12), 0, 1.0f},
    };
    for (const auto& c : cases)
    {
        GameObject* box = Produce<GameObject>();
        Transform* transform = Produce<Transform>();
        box->AddComponentInternal(transform);
        transform->SetPosition(c.boxPosition);
        box->SetLayer(c.layer);
        BoxCollider* collider = Produce<BoxCollider>();
        collider->Reset();
        box->AddComponentInternal(collider);
        box->Activate();
        const int slot = AddSlot(Vector3f(0, 0, 10), 1);
        // From half brightness, so that both directions show.
        GetFlareManager().Update();
        GetFlareManager().Update();
        EXPECT_NEAR(Fade(slot, 10).back(), c.expected, 1e-6f) << c.what;
        GetFlareManager().DeleteFlare(slot);
        DestroySceneObject(box);
    }
    SetGlobalManagerSlot(kPhysicsManager, nullptr);
    Object::DeleteObjectNow(manager);
    PhysicsManager::CleanupClass();
}

TEST_F(FlareRecorded, DeletedSlotsAreReusedFromBrightnessZero)
{
    FlareManager& flares = GetFlareManager();
    const int a = AddSlot(Vector3f(0, 0, 10), 1);
    const int b = AddSlot(Vector3f(1, 0, 10), 1);
    const int c = AddSlot(Vector3f(-1, 0, 10), 1);
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{0, 1, 2}));
    Fade(a, 4);
    EXPECT_EQ(Brightness(b), 1.0f);
    flares.DeleteFlare(b);
    flares.DeleteFlare(a);
    // The deleted slot keeps its brightness and is left alone by the fades.
    Fade(c, 1);
    EXPECT_EQ(Brightness(b), 1.0f);
    // The lowest free index first, starting dark for every camera.
    EXPECT_EQ(flares.AddFlare(), 0);
    EXPECT_EQ(Brightness(0), 0.0f);
    EXPECT_EQ(flares.AddFlare(), 1);
    EXPECT_EQ(Brightness(1), 0.0f);
    EXPECT_EQ(flares.AddFlare(), 3);
    EXPECT_EQ(flares.GetSlots().size(), 4u);
    EXPECT_EQ(flares.GetBrightness(*m_Camera)->size(), 4u);

    // Turning the layer off and on again starts every brightness over.
    m_Layer->SetEnabled(false);
    EXPECT_EQ(flares.GetBrightness(*m_Camera), nullptr);
    m_Layer->SetEnabled(true);
    EXPECT_EQ(*flares.GetBrightness(*m_Camera), std::vector<float>(4, 0.0f));
}

TEST_F(FlareRecorded, ConsecutiveFlaresOfOneTextureShareADraw)
{
    Texture2D* a = MakeEffectTexture(4, 4, {});
    Texture2D* b = MakeEffectTexture(4, 4, {});
    FlareTestData::flares[1] = OneElementFlare(a->GetInstanceID());
    FlareTestData::flares[2] = OneElementFlare(b->GetInstanceID());
    const struct
    {
        std::vector<int32_t> flares;
        size_t draws;
    } cases[] = {{{1, 1}, 1}, {{1, 2}, 2}, {{1, 2, 1}, 3}, {{2, 2, 1, 1}, 2}, {{}, 0}};
    for (const auto& c : cases)
    {
        std::vector<int> slots;
        for (size_t i = 0; i < c.flares.size(); ++i)
            slots.push_back(AddSlot(Vector3f(float(i) - 1.0f, 0, 10), c.flares[i]));
        Render();
        EXPECT_EQ(CountEffectsCalls(m_Device.GetCalls(), "DynamicVBO::DrawChunk"), c.draws)
            << ::testing::PrintToString(c.flares);
        for (int slot : slots)
            GetFlareManager().DeleteFlare(slot);
    }
    // A flare that does not resolve and one whose texture does not resolve add nothing.
    FlareTestData::flares[3] = OneElementFlare(0);
    AddSlot(Vector3f(0, 0, 10), 3);
    AddSlot(Vector3f(0, 0, 10), 99);
    Render();
    EXPECT_EQ(CountEffectsCalls(m_Device.GetCalls(), "DynamicVBO::"), 0u);
}

TEST_F(FlareRecorded, AFlareOfMoreElementsThanARecordIsSplit)
{
    Texture2D* texture = MakeEffectTexture(4, 4, {});
    Flare big = OneElementFlare(texture->GetInstanceID());
    big.elements.resize(70, big.elements[0]);
    for (size_t i = 0; i < big.elements.size(); ++i)
        big.elements[i].position = float(i) / 10.0f;
    FlareTestData::flares[1] = big;
    FlareTestData::flares[2] = OneElementFlare(texture->GetInstanceID());
    AddSlot(Vector3f(0, 0, 10), 2);
    AddSlot(Vector3f(2, 1, 10), 1);
    Render();
    // 71 quads in one chunk and one draw (one texture).
    EXPECT_EQ(CountEffectsCalls(m_Device.GetCalls(), "DynamicVBO::GetChunk 24 284 0 2"), 1u)
        << ::testing::PrintToString(m_Device.GetCalls());
    EXPECT_EQ(CountEffectsCalls(m_Device.GetCalls(), "DynamicVBO::DrawChunk"), 1u);
    const std::vector<uint8_t>& bytes = static_cast<RecordingDynamicVBO&>(m_Device.GetDynamicVBO()).GetVertexBytes();
    ASSERT_EQ(bytes.size(), 284u * 24u);
    // Each quad of the big flare is centred at (1 - position) x its camera-space x, y = (2, 1).
    for (int i = 0; i < 70; ++i)
    {
        float corners[4][3];
        for (int k = 0; k < 4; ++k)
            std::memcpy(corners[k], &bytes[size_t(4 + 4 * i + k) * 24], 12);
        const float cx = (corners[0][0] + corners[2][0]) / 2, cy = (corners[0][1] + corners[2][1]) / 2;
        EXPECT_NEAR(cx, (1.0f - float(i) / 10.0f) * 2.0f, 1e-5f) << i;
        EXPECT_NEAR(cy, (1.0f - float(i) / 10.0f) * 1.0f, 1e-5f) << i;
        EXPECT_FLOAT_EQ(corners[0][2], -10.0f) << i;
    }
}

TEST(FlareLayout, CellsOfTheThreeLayouts)
{
    const struct
    {
        int layout, index;
        float uMin, uMax, vMin, vMax;
    } cases[] = {
        {0, 0, 0.01f, 0.99f, 0.02f, 0.48f},   {0, 1, 0.01f, 0.49f, 0.52f, 0.73f},
        {0, 4, 0.51f, 0.99f, 0.77f, 0.98f},   {1, 0, 0.0f, 0.99f, 0.0f, 0.48f},
        {1, 2, 0.0f, 0.49f, 0.75f, 0.98f},    {1, 6, 0.76f, 0.99f, 0.645f, 0.73f},
        {3, 3, 0.51f, 0.99f, 0.52f, 0.98f},   {5, 5, 0.26f, 0.49f, 0.27f, 0.48f},
    };
    for (const auto& c : cases)
    {
        float cell[4];
        FlareLayoutCell(c.layout, c.index, 0.01f, 0.02f, cell);
        EXPECT_NEAR(cell[0], c.uMin, 1e-6f) << c.layout << " " << c.index;
        EXPECT_NEAR(cell[1], c.uMax, 1e-6f) << c.layout << " " << c.index;
        EXPECT_NEAR(cell[2], c.vMin, 1e-6f) << c.layout << " " << c.index;
        EXPECT_NEAR(cell[3], c.vMax, 1e-6f) << c.layout << " " << c.index;
    }
}

// Many flares: the visibility jobs run on workers and each writes only its own brightness, while
// all of them ask the physics double.
class FlareVisibilityConcurrency : public FlareRecorded
{
};

TEST_F(FlareVisibilityConcurrency, JobsWriteOnlyTheirOwnBrightness)
{
    SphereRaycastDouble physics;
    physics.spheres.push_back({Vector3f(0, 0, 5), 1.0f, 0});
    SetPhysicsKitRaycast(&physics);
    std::vector<int> slots;
    for (int i = 0; i < 90; ++i)
        slots.push_back(AddSlot(Vector3f(float(i % 15) - 7.0f, float(i / 15) - 3.0f, 10.0f), 1));
    for (int frame = 0; frame < 6; ++frame)
        GetFlareManager().Update();
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const Vector3f p = GetFlareManager().GetSlots()[i].positionOrDirection;
        // The unit sphere at z 5 meets the rays of the flares within sqrt(100 / 24) of the axis at z 10.
        const bool blocked = p.x * p.x + p.y * p.y < 100.0f / 24.0f;
        EXPECT_EQ(Brightness(slots[i]), blocked ? 0.0f : 1.0f) << p.x << "," << p.y;
    }
    EXPECT_EQ(physics.calls.load(), 90 * 6);
}
