#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Rendering/Renderers/Tests/RendererTestSupport.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/serialized_file_writer/SampleSprites.h"

namespace
{
::testing::Environment* const s_SpritesEnvironment =
    ::testing::AddGlobalTestEnvironment(new RenderersTestEnvironment());

class SpriteFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Objects)
            Object::DeleteObjectNow(object);
    }

    // A texture of the given size; opaque pixels where the predicate says so.
    template <class Opaque> Texture2D* MakeTexture(int width, int height, Opaque opaque)
    {
        auto* texture = NewObjectWithLabel<Texture2D>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(texture);
        m_Objects.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, nullptr));
        std::vector<ColorRGBA32> pixels(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[size_t(y) * size_t(width) + size_t(x)] =
                    opaque(x, y) ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 0, 0);
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        return texture;
    }
    Texture2D* MakeTexture(int width, int height)
    {
        return MakeTexture(width, height, [](int, int) { return true; });
    }

    Sprite* Create(Texture2D* texture, const Rectf& rect, Vector2f pivot = Vector2f(0.5f, 0.5f), float ppu = 100,
                   uint32_t extrude = 0, int meshType = 0, std::string* error = nullptr)
    {
        Sprite* sprite = CreateSpriteFromTexture(texture, rect, pivot, ppu, extrude, meshType, Vector4f(0, 0, 0, 0), error);
        if (sprite != nullptr) m_Objects.push_back(sprite);
        return sprite;
    }

    std::vector<Object*> m_Objects;
};

const SharedSpriteRenderData& SpriteMeshOf(const Sprite& sprite)
{
    return *sprite.GetRenderData().GetSharedData();
}

// Twice the signed area of the triangles; positive for counter-clockwise with y up.
double SignedArea(const SharedSpriteRenderData& mesh, float ppu)
{
    double total = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    {
        const Vector3f& a = mesh.vertices[mesh.indices[t]].pos;
        const Vector3f& b = mesh.vertices[mesh.indices[t + 1]].pos;
        const Vector3f& c = mesh.vertices[mesh.indices[t + 2]].pos;
        total += (double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y)) * ppu * ppu;
    }
    return total / 2;
}
} // namespace

using SpriteCreation = SpriteFixture;

TEST_F(SpriteCreation, NewSpriteHasDefaultsAndStaleCoordinates)
{
    auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(sprite);
    EXPECT_EQ(sprite->GetPixelsToUnits(), 100.0f);
    const Vector4f t = sprite->GetRenderData().uvTransform;
    EXPECT_TRUE(t.x == 1 && t.y == 0 && t.z == 1 && t.w == 0);
    EXPECT_TRUE(SpriteMeshOf(*sprite).vertices.empty());
    EXPECT_TRUE(sprite->GetRenderData().uvStale);
    const Vector4f outer = sprite->GetOuterUVs();
    EXPECT_TRUE(outer.x == 0 && outer.y == 0 && outer.z == 1 && outer.w == 1);
}

TEST_F(SpriteCreation, QuadCornersFollowThePivot)
{
    Texture2D* texture = MakeTexture(128, 64);
    struct Case
    {
        Vector2f pivot;
        Vector2f low, high;
    };
    const Case cases[] = {
        {Vector2f(0.5f, 0.5f), Vector2f(-0.5f, -0.25f), Vector2f(0.5f, 0.25f)},
        {Vector2f(0, 0), Vector2f(0, 0), Vector2f(1, 0.5f)},
        {Vector2f(1, 1), Vector2f(-1, -0.5f), Vector2f(0, 0)},
    };
    for (const Case& c : cases)
    {
        Sprite* sprite = Create(texture, Rectf(0, 0, 100, 50), c.pivot);
        ASSERT_NE(sprite, nullptr);
        const SharedSpriteRenderData& mesh = SpriteMeshOf(*sprite);
        ASSERT_EQ(mesh.vertices.size(), 4u);
        const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
        ASSERT_EQ(mesh.indices.size(), 6u);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(mesh.indices[size_t(i)], quad[i]);
        EXPECT_FLOAT_EQ(mesh.vertices[2].pos.x, c.low.x) << c.pivot.x;
        EXPECT_FLOAT_EQ(mesh.vertices[2].pos.y, c.low.y) << c.pivot.y;
        EXPECT_FLOAT_EQ(mesh.vertices[1].pos.x, c.high.x);
        EXPECT_FLOAT_EQ(mesh.vertices[1].pos.y, c.high.y);
        // Creation computes the coordinates: the bottom-left corner samples (0, 0), the top right
        // (100 / 128, 50 / 64).
        EXPECT_FALSE(sprite->GetRenderData().uvStale);
        EXPECT_NEAR(mesh.vertices[2].uv.x, 0.0f, 1e-6f);
        EXPECT_NEAR(mesh.vertices[1].uv.x, 100.0f / 128, 1e-6f);
        EXPECT_NEAR(mesh.vertices[1].uv.y, 50.0f / 64, 1e-6f);
    }
}

TEST_F(SpriteCreation, TightRequestsThatCannotBeTracedGiveQuads)
{
    Texture2D* texture = MakeTexture(128, 128);
    Sprite* narrow = Create(texture, Rectf(0, 0, 31, 100), Vector2f(0.5f, 0.5f), 100, 0, Sprite::kSpriteMeshTypeTight);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(SpriteMeshOf(*narrow).vertices.size(), 4u);
    EXPECT_NE(narrow->GetRenderData().settingsRaw & kSpriteSettingsTightMesh, 0u);

    // Pixels dropped from memory: still a quad, not an empty mesh.
    auto* unreadable = NewObjectWithLabel<Texture2D>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(unreadable);
    m_Objects.push_back(unreadable);
    ASSERT_TRUE(unreadable->InitTexture(64, 64, kTexFormatRGBA32, kTextureCreateNative, 1, -1, nullptr));
    ASSERT_EQ(unreadable->GetTextureData(), nullptr);
    LogCapture log;
    Sprite* sprite = Create(unreadable, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 100, 0, Sprite::kSpriteMeshTypeTight);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(SpriteMeshOf(*sprite).vertices.size(), 4u);
    EXPECT_EQ(log.Size(), 0u);
}

TEST_F(SpriteCreation, RectanglesOutsideTheTextureAreRefused)
{
    Texture2D* texture = MakeTexture(64, 64);
    std::string error;
    EXPECT_EQ(Create(texture, Rectf(10, 0, 60, 10), Vector2f(0.5f, 0.5f), 100, 0, 0, &error), nullptr);
    EXPECT_EQ(error, "Could not create sprite (10.000000, 0.000000, 60.000000, 10.000000) from a 64x64 texture.");
    EXPECT_EQ(Create(nullptr, Rectf(0, 0, 1, 1)), nullptr);

    // Starting half a pixel left of the texture: the pixel rectangle is rejected, the mesh stays empty.
    Sprite* left = Create(texture, Rectf(-0.5f, 0, 40, 40), Vector2f(0.5f, 0.5f), 100, 0, Sprite::kSpriteMeshTypeTight);
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(SpriteMeshOf(*left).vertices.empty());
    EXPECT_EQ(left->GetRenderData().textureRect.width, 0.0f);
    EXPECT_EQ(left->GetRenderData().textureRect.x, -0.5f);
}

TEST_F(SpriteCreation, TightMeshCoversTheOpaqueAreaFacingTheCamera)
{
    // A 64 x 64 texture whose opaque part is the 40 x 20 block at (10, 30).
    Texture2D* texture = MakeTexture(64, 64, [](int x, int y) { return x >= 10 && x < 50 && y >= 30 && y < 50; });
    Sprite* sprite = Create(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 10, 1, Sprite::kSpriteMeshTypeTight);
    ASSERT_NE(sprite, nullptr);
    const SharedSpriteRenderData& mesh = SpriteMeshOf(*sprite);
    ASSERT_GE(mesh.indices.size(), 6u);
    for (uint16_t index : mesh.indices)
        ASSERT_LT(index, mesh.vertices.size());
    const double area = SignedArea(mesh, 10);
    // Reversed indices turn the triangles clockwise (y up). The outline grows the block by the
    // extrusion and the tracer's half-pixel offsets, at most two pixels on each side.
    EXPECT_LT(area, 0);
    EXPECT_GE(-area, 800.0);
    EXPECT_LE(-area, 44.0 * 24.0 + 1e-3);
    EXPECT_NE(sprite->GetRenderData().settingsRaw & kSpriteSettingsTightMesh, 0u);
    const Rectf& area2 = sprite->GetRenderData().textureRect;
    EXPECT_LE(area2.x, 10.0f);
    EXPECT_GE(area2.x, 8.0f);
    EXPECT_LE(area2.y, 30.0f);
    EXPECT_GE(area2.y, 28.0f);
    EXPECT_GE(area2.x + area2.width, 50.0f);
    EXPECT_LE(area2.x + area2.width, 52.0f);
    EXPECT_GE(area2.y + area2.height, 50.0f);
    EXPECT_LE(area2.y + area2.height, 52.0f);
    EXPECT_EQ(sprite->GetPadding().x, area2.x);
}

TEST_F(SpriteCreation, ExtrudeClampsToThirtyTwoAndZeroCountsAsOne)
{
    Texture2D* texture = MakeTexture(128, 128, [](int x, int y) { return x >= 50 && x < 70 && y >= 50 && y < 70; });
    auto widthFor = [&](uint32_t extrude) {
        Sprite* sprite = Create(texture, Rectf(0, 0, 128, 128), Vector2f(0.5f, 0.5f), 100, extrude,
                                Sprite::kSpriteMeshTypeTight);
        return sprite->GetRenderData().textureRect.width;
    };
    EXPECT_EQ(widthFor(0), widthFor(1));
    EXPECT_EQ(widthFor(40), widthFor(32));
    EXPECT_GT(widthFor(32), widthFor(1));
}

TEST_F(SpriteCreation, ZeroSizesNeverGiveNaNCoordinates)
{
    Texture2D* texture = MakeTexture(64, 64);
    for (float ppu : {100.0f, 0.0f})
    {
        Sprite* sprite = Create(texture, Rectf(0, 0, 0, 0), Vector2f(0.5f, 0.5f), ppu);
        ASSERT_NE(sprite, nullptr);
        for (const SpriteVertex& v : SpriteMeshOf(*sprite).vertices)
        {
            EXPECT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y)) << ppu;
            EXPECT_TRUE(std::isfinite(v.uv.x) && std::isfinite(v.uv.y)) << ppu;
        }
        const AABB bounds = sprite->GetBounds();
        EXPECT_TRUE(std::isfinite(bounds.m_Center.x) && std::isfinite(bounds.m_Extent.x));
    }
}

using SpriteGeometry = SpriteFixture;

TEST_F(SpriteGeometry, PackingRotationsMapVerticesToTheirTexels)
{
    Texture2D* texture = MakeTexture(200, 100);
    Sprite* sprite = Create(texture, Rectf(20, 10, 60, 40), Vector2f(0.5f, 0.5f), 10);
    ASSERT_NE(sprite, nullptr);
    SpriteRenderData& rd = sprite->GetRenderData();
    const Vector3f bottomLeft = SpriteMeshOf(*sprite).vertices[2].pos, topRight = SpriteMeshOf(*sprite).vertices[1].pos;
    // Unrotated, the corners sample the rectangle's corners; L, R, B, T are its pixel edges.
    const float L = 20, R = 80, B = 10, T = 50, W = 200, H = 100;
    struct Case
    {
        int rotation;
        Vector2f bottomLeftUV, topRightUV;
    };
    const Case cases[] = {
        {0, Vector2f(L / W, B / H), Vector2f(R / W, T / H)},
        {1, Vector2f(R / W, B / H), Vector2f(L / W, T / H)},
        {2, Vector2f(L / W, T / H), Vector2f(R / W, B / H)},
        {3, Vector2f(R / W, T / H), Vector2f(L / W, B / H)},
    };
    for (const Case& c : cases)
    {
        rd.settingsRaw = uint32_t(c.rotation) << kSpritePackingRotationShift;
        sprite->AwakeAfterLoad(0);
        rd.UpdateUVs(true, Vector2f(0.5f, 0.5f), sprite->GetRect());
        const SharedSpriteRenderData& mesh = SpriteMeshOf(*sprite);
        EXPECT_NEAR(mesh.vertices[2].uv.x, c.bottomLeftUV.x, 1e-5f) << c.rotation;
        EXPECT_NEAR(mesh.vertices[2].uv.y, c.bottomLeftUV.y, 1e-5f) << c.rotation;
        EXPECT_NEAR(mesh.vertices[1].uv.x, c.topRightUV.x, 1e-5f) << c.rotation;
        EXPECT_NEAR(mesh.vertices[1].uv.y, c.topRightUV.y, 1e-5f) << c.rotation;
    }
    // Rotation 4 exchanges the axes: a vertex at (x, y) gets the u a vertex at (y, x) would get.
    rd.settingsRaw = 4u << kSpritePackingRotationShift;
    rd.UpdateUVs(true, Vector2f(0.5f, 0.5f), sprite->GetRect());
    const Vector4f t = rd.uvTransform;
    EXPECT_NEAR(SpriteMeshOf(*sprite).vertices[2].uv.x, (t.y + t.x * bottomLeft.y) / W, 1e-5f);
    EXPECT_NEAR(SpriteMeshOf(*sprite).vertices[1].uv.y, (t.w + t.z * topRight.x) / H, 1e-5f);
}

TEST_F(SpriteGeometry, BoundsMirrorAboutThePivotWithAThinZExtent)
{
    Texture2D* texture = MakeTexture(128, 64);
    Sprite* sprite = Create(texture, Rectf(0, 0, 100, 50), Vector2f(0, 0), 100);
    const AABB plain = sprite->GetBounds(false, false);
    EXPECT_FLOAT_EQ(plain.m_Center.x, 0.5f);
    EXPECT_FLOAT_EQ(plain.m_Center.y, 0.25f);
    EXPECT_FLOAT_EQ(plain.m_Extent.z, 0.1f);
    const AABB flipX = sprite->GetBounds(true, false);
    EXPECT_FLOAT_EQ(flipX.m_Center.x, -0.5f);
    EXPECT_FLOAT_EQ(flipX.m_Extent.x, 0.5f);
    EXPECT_FLOAT_EQ(flipX.m_Center.y, 0.25f);
    const AABB flipBoth = sprite->GetBounds(true, true);
    EXPECT_FLOAT_EQ(flipBoth.m_Center.y, -0.25f);
    EXPECT_FLOAT_EQ(flipBoth.m_Extent.z, 0.1f);
}

TEST_F(SpriteGeometry, SharedMeshIsCopiedBeforeItChanges)
{
    Texture2D* texture = MakeTexture(64, 64);
    Sprite* sprite = Create(texture, Rectf(0, 0, 64, 64));
    SharedSpriteRenderData* held = sprite->GetRenderData().GetSharedData();
    held->AddRef();
    const float before = held->vertices[0].pos.x;
    sprite->Initialize(texture, Rectf(0, 0, 32, 32), Vector2f(0, 0), 100, 0, 0, Vector4f(0, 0, 0, 0));
    EXPECT_NE(sprite->GetRenderData().GetSharedData(), held);
    EXPECT_EQ(held->vertices[0].pos.x, before);
    EXPECT_EQ(held->GetRefCount(), 1);
    held->Release();
}

TEST_F(SpriteGeometry, StoredFormRoundTripsAndTheFirstVertexLayoutKeepsCoordinates)
{
    for (int vertexVersion : {1, 2})
    {
        sample_sprites::StoredSprite stored;
        stored.name = "stored";
        stored.rect = Rectf(1, 2, 30, 40);
        stored.pixelsToUnits = 50;
        stored.vertexVersion = vertexVersion;
        stored.vertices = {{Vector3f(1, 2, 0), Vector2f(0.25f, 0.75f)}, {Vector3f(3, 4, 0), Vector2f(0.5f, 0.5f)}};
        stored.indices = {0, 1, 0};
        stored.settingsRaw = 0x42;
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        MemoryCacheWriter cache(bytes);
        BinaryWriteTransfer write(0);
        write.SetupWrite(cache);
        write.TransferRoot(stored, "Sprite");
        write.CompleteWriting();
        TypeTree tree;
        GenerateTypeTree(stored, "Sprite", tree, 0);

        auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(sprite);
        MemoryCacheReader reader(bytes);
        TypeTreeReadTransfer read(0);
        read.SetupRead(reader, tree.Root(), 0, bytes.size());
        read.TransferRoot(*sprite, "Sprite");
        read.EndReading();
        EXPECT_STREQ(sprite->GetName(), "stored");
        EXPECT_EQ(sprite->GetRect().height, 40.0f);
        EXPECT_EQ(sprite->GetPixelsToUnits(), 50.0f);
        EXPECT_EQ(sprite->GetRenderData().settingsRaw, 0x42u);
        const SharedSpriteRenderData& mesh = SpriteMeshOf(*sprite);
        ASSERT_EQ(mesh.vertices.size(), 2u);
        EXPECT_EQ(mesh.vertices[1].pos.y, 4.0f);
        EXPECT_EQ(mesh.vertices[1].uv.x, vertexVersion == 1 ? 0.5f : 0.0f) << vertexVersion;
        EXPECT_EQ(mesh.indices.size(), 3u);
        EXPECT_TRUE(sprite->GetRenderData().uvStale);
    }
}
