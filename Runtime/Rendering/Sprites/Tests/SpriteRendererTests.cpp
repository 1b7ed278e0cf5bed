#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/Tests/WithoutBuiltinResources.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Rendering/Renderers/Tests/RendererTestSupport.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"
#include "Runtime/Transform/RectTransform.h"

namespace
{
// Counts the fill jobs each chunk fill is given.
class JobCountingGfxDevice : public RecordingGfxDevice
{
public:
    std::vector<int> jobsPerFill;
    void ScheduleGeometryJobs(JobFunc* job, const GeometryJobInstruction* instructions, int count,
                              GfxPrimitiveType topology, DynamicVBOChunkHandle* chunkOut) override
    {
        jobsPerFill.push_back(count);
        RecordingGfxDevice::ScheduleGeometryJobs(job, instructions, count, topology, chunkOut);
    }
};

class SpriteRendererFixture : public RendererComponentFixture
{
protected:
    void SetUp() override
    {
        RendererComponentFixture::SetUp();
        SetGfxDevice(&m_Counting);
    }
    void TearDown() override
    {
        for (Object* sprite : m_Sprites)
            Object::DeleteObjectNow(sprite);
        RendererComponentFixture::TearDown();
    }

    // A sprite whose mesh is `quads` separate quads (4 vertices, 6 indices each), 1 unit wide.
    Sprite* MakeSprite(int quads)
    {
        auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Sprites.push_back(sprite);
        SharedSpriteRenderData& mesh = *sprite->GetRenderData().GetSharedData();
        for (int q = 0; q < quads; ++q)
        {
            const uint16_t base = uint16_t(mesh.vertices.size());
            const float corners[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
            for (const auto& c : corners)
            {
                SpriteVertex v;
                v.pos = Vector3f(c[0], c[1], 0);
                v.uv = Vector2f(c[0] + 0.5f, c[1] + 0.5f);
                mesh.vertices.push_back(v);
            }
            const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
            for (uint16_t i : quad)
                mesh.indices.push_back(uint16_t(base + i));
        }
        return sprite;
    }

    SpriteRenderer* MakeSpriteRenderer(Sprite* sprite, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* gameObject = MakeGameObject(position);
        auto* renderer = Produce<SpriteRenderer>();
        renderer->FullReset();
        gameObject->AddComponentInternal(renderer);
        gameObject->Activate();
        renderer->SetSprite(PPtr<Sprite>(sprite));
        renderer->AwakeAfterLoad(0);
        return renderer;
    }

    JobCountingGfxDevice m_Counting;
    std::vector<Object*> m_Sprites;
};

ChannelAssigns PositionColorUV()
{
    ChannelAssigns channels;
    channels.sourceMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    return channels;
}
} // namespace

TEST(SpriteRendererColor, TintIsPackedInTheFrameColourSpace)
{
    struct Case
    {
        ColorRGBAf color;
        bool linear;
        ColorRGBA32 expected;
    };
    const Case cases[] = {
        {ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), true, ColorRGBA32(55, 55, 55, 128)},
        {ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), false, ColorRGBA32(128, 128, 128, 128)},
        {ColorRGBAf(0.04045f, 1.0f, 2.0f, 1.0f), true, ColorRGBA32(1, 255, 255, 255)},
        {ColorRGBAf(-1.0f, 0.0f, 1.5f, -3.0f), false, ColorRGBA32(0, 0, 255, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorRGBA32(PackSpriteColor(c.color, c.linear)), c.expected)
            << c.color.r << " " << c.color.g << " " << c.color.b << " linear " << c.linear;
}

TEST(SpriteRendererColor, ChannelsFollowThePassAndStridesTheirLayout)
{
    const uint32_t normal = 1u << kShaderChannelNormal, tangent = 1u << kShaderChannelTangent;
    const uint32_t base = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    EXPECT_EQ(GetSpriteChannelMask(0), base);
    EXPECT_EQ(GetSpriteChannelMask(normal), base | normal);
    EXPECT_EQ(GetSpriteChannelMask(normal | tangent), base | normal | tangent);
    EXPECT_EQ(GetSpriteChannelMask(tangent), base);
    EXPECT_EQ(GetSpriteVertexStride(base), 24u);
    EXPECT_EQ(GetSpriteVertexStride(base | normal), 36u);
    EXPECT_EQ(GetSpriteVertexStride(base | normal | tangent), 52u);
}

using SpriteRendererComponent = SpriteRendererFixture;

TEST_F(SpriteRendererComponent, SingleDrawWritesFlippedTintedVertices)
{
    SpriteRenderer* renderer = MakeSpriteRenderer(MakeSprite(1));
    renderer->SetFlipX(true);
    renderer->SetColor(ColorRGBAf(1, 0, 0, 1));
    renderer->Render(0, PositionColorUV());
    EXPECT_EQ(m_Counting.CountCalls("DynamicVBO::GetChunk 24 4 6 0"), 1u);
    EXPECT_EQ(m_Counting.CountCalls("DynamicVBO::DrawChunk"), 1u);
    auto& vbo = static_cast<RecordingDynamicVBO&>(m_Counting.GetDynamicVBO());
    const std::vector<uint8_t>& bytes = vbo.GetVertexBytes();
    ASSERT_EQ(bytes.size(), 96u);
    float x0, u0;
    std::memcpy(&x0, bytes.data(), 4);
    std::memcpy(&u0, bytes.data() + 16, 4);
    EXPECT_EQ(x0, 0.5f); // vertex 0 sat at x = -0.5
    EXPECT_EQ(u0, 0.0f); // its texture coordinate is not mirrored
    EXPECT_EQ(bytes[12], 255);
    EXPECT_EQ(bytes[13], 0);
    EXPECT_EQ(vbo.GetIndices(), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));

    LogCapture log;
    renderer->Render(1, PositionColorUV());
    EXPECT_EQ(m_Counting.CountCalls("DynamicVBO::DrawChunk"), 1u);
    EXPECT_EQ(log.Size(), 1u);
}

TEST_F(SpriteRendererComponent, BoundsMirrorWithTheFlipAndVanishWithoutASprite)
{
    auto* sprite = MakeSprite(1);
    SpriteRenderer* renderer = MakeSpriteRenderer(sprite, Vector3f(3, 0, 0));
    // The stored rectangle decides the bounds: 100 x 50 pixels at 100 per unit, pivot bottom left.
    sprite->Initialize(nullptr, Rectf(0, 0, 100, 50), Vector2f(0, 0), 100, 0, 0, Vector4f(0, 0, 0, 0));
    renderer->SetFlipX(true);
    renderer->SetTransformDirty();
    renderer->SetBoundsDirty();
    const AABB world = renderer->GetWorldAABB();
    EXPECT_FLOAT_EQ(world.m_Center.x, 2.5f);
    EXPECT_FLOAT_EQ(world.m_Extent.z, 0.1f);
    EXPECT_EQ(renderer->GetTransformInfo().transformType & 7u, 2u);

    renderer->SetSprite(PPtr<Sprite>());
    const AABB none = renderer->GetWorldAABB();
    EXPECT_FLOAT_EQ(none.m_Center.x, 3.0f);
    EXPECT_FLOAT_EQ(none.m_Extent.x, 0.0f);
}

TEST_F(SpriteRendererComponent, BatchesSplitByJobSizeAndVertexLimit)
{
    struct Case
    {
        int sprites;
        int quadsPerSprite;
        std::vector<int> expectedJobsPerFill;
        size_t expectedDraws;
    };
    const Case cases[] = {
        {65, 1, {2}, 1},            // 64 + 1 sprites: two jobs, one draw
        {4, 2500, {1, 1}, 2},       // 10000 vertices each: three fit, the fourth would reach 40000
        {3, 8191, {1, 1, 1}, 3},    // 32764 vertices each: alone every time
        {2, 8192, {}, 2},           // 32768 vertices: never batched, drawn one by one
    };
    for (const Case& c : cases)
    {
        m_Counting.jobsPerFill.clear();
        const size_t drawsBefore = m_Counting.CountCalls("DynamicVBO::DrawChunk");
        Sprite* sprite = MakeSprite(c.quadsPerSprite);
        std::vector<BatchEntry> entries;
        for (int s = 0; s < c.sprites; ++s)
        {
            BatchEntry entry{};
            entry.worldMatrix = Matrix4x4f::MakeTranslation(Vector3f(float(s), 0, 0));
            entry.renderer = MakeSpriteRenderer(sprite);
            entries.push_back(entry);
        }
        BatchRenderingArgs args{};
        args.entries = entries.data();
        args.count = entries.size();
        static_cast<SpriteRenderer*>(entries[0].renderer)->RenderMultiple(args, PositionColorUV());
        EXPECT_EQ(m_Counting.jobsPerFill, c.expectedJobsPerFill) << c.sprites << " x " << c.quadsPerSprite;
        EXPECT_EQ(m_Counting.CountCalls("DynamicVBO::DrawChunk") - drawsBefore, c.expectedDraws);
        EXPECT_EQ(sprite->GetRenderData().GetSharedData()->GetRefCount(), 1) << "every job let go of the mesh";
    }
}

TEST_F(SpriteRendererComponent, BatchedIndicesFollowEachSpritesVertices)
{
    Sprite* sprite = MakeSprite(1);
    std::vector<BatchEntry> entries(3);
    for (int s = 0; s < 3; ++s)
    {
        entries[size_t(s)].worldMatrix = Matrix4x4f::MakeTranslation(Vector3f(float(10 * s), 0, 0));
        entries[size_t(s)].renderer = MakeSpriteRenderer(sprite);
    }
    static_cast<SpriteRenderer*>(entries[2].renderer)->SetFlipY(true);
    BatchRenderingArgs args{};
    args.entries = entries.data();
    args.count = 3;
    static_cast<SpriteRenderer*>(entries[0].renderer)->RenderMultiple(args, PositionColorUV());
    auto& vbo = static_cast<RecordingDynamicVBO&>(m_Counting.GetDynamicVBO());
    EXPECT_EQ(vbo.GetIndices(), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11}));
    const std::vector<uint8_t>& bytes = vbo.GetVertexBytes();
    ASSERT_EQ(bytes.size(), 12u * 24u);
    float x8, y8;
    std::memcpy(&x8, bytes.data() + 8 * 24, 4);
    std::memcpy(&y8, bytes.data() + 8 * 24 + 4, 4);
    EXPECT_EQ(x8, 19.5f);
    EXPECT_EQ(y8, -0.5f); // mirrored in y
}

// A RectTransform reset on a sprite's game object takes the sprite's size in units and the pivot
// its bounds put at the game object's origin; without a sprite it is one unit square.
TEST_F(SpriteRendererComponent, ResetRectTransformTakesTheSpritesSizeAndPivot)
{
    auto* sprite = MakeSprite(1);
    // 100 x 50 pixels at 100 per unit, its pivot a quarter across and three quarters up.
    sprite->Initialize(nullptr, Rectf(0, 0, 100, 50), Vector2f(0.25f, 0.75f), 100, 0, 0,
                       Vector4f(0, 0, 0, 0));
    GameObject* gameObject = CreateGameObjectWithHideFlags("sprite", true, 0, "RectTransform", nullptr);
    ASSERT_NE(gameObject, nullptr);
    auto* renderer = Produce<SpriteRenderer>();
    renderer->FullReset();
    gameObject->AddComponentInternal(renderer);
    auto* rect =
        dynamic_cast<UI::RectTransform*>(gameObject->QueryComponentDerivedFrom(UI::RectTransform::kClassID));
    ASSERT_NE(rect, nullptr);

    rect->FullReset();
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(1, 1)) << "no sprite yet";
    renderer->SetSprite(PPtr<Sprite>(sprite));
    rect->FullReset();
    EXPECT_FLOAT_EQ(rect->GetSizeDelta().x, 1.0f);
    EXPECT_FLOAT_EQ(rect->GetSizeDelta().y, 0.5f);
    EXPECT_FLOAT_EQ(rect->GetPivot().x, 0.25f);
    EXPECT_FLOAT_EQ(rect->GetPivot().y, 0.75f);
    DestroyObjectWithChecks(gameObject, false);
}

// A player built without built-in resources: graphics start-up's early load of the default sprite
// material finds none quietly; each sprite renderer reset without it reports it missing.
TEST_F(SpriteRendererComponent, WithoutBuiltinResourcesOnlyAResetRendererReportsTheDefaultMaterialMissing)
{
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    ASSERT_NE(resources, nullptr);
    {
        WithoutBuiltinResources scope(*resources);
        const std::string missing = "The resource Sprites-Default.mat could not be loaded from the resource file!";
        {
            LogCapture log;
            SpriteRenderer::LoadDefaultSpriteMaterial();
            EXPECT_EQ(log.Size(), 0u);
        }
        LogCapture log;
        SpriteRenderer* first = MakeSpriteRenderer(MakeSprite(1));
        MakeSpriteRenderer(MakeSprite(1));
        EXPECT_EQ(log.Count(missing), 2);
        EXPECT_EQ(first->GetMaterial(0), 0);
    }
    // Later tests find what the restored manager holds.
    SpriteRenderer::LoadDefaultSpriteMaterial();
}
