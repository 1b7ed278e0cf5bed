// The raw image: what it draws without a texture, its quad through the UV rectangle, its native
// size, and which changes mark it dirty.
#include <cmath>

#include "Managed/TovraEngine.UI/Graphics/CanvasRebuildRegistry.h"
#include "Managed/TovraEngine.UI/Tests/MesaCanvasWorld.h"
#include "Runtime/Textures/Texture.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

class RawImages : public ui_tests::MesaCanvasWorld
{
protected:
    static te::Rect MakeRect(float x, float y, float w, float h)
    {
        te::Rect rect{};
        rect.ctor(x, y, w, h);
        return rect;
    }
    static te::Texture2D* NewTexture(int32_t width, int32_t height)
    {
        auto* texture = qorvax::New<te::Texture2D>(width, height, te::TextureFormat::RGBA32, false);
        return texture;
    }
    static int TextureIDOf(te::Texture* texture) { return static_cast<::Texture*>(NativeOf(texture))->GetTextureID(); }
    static bool Queued(ui::Graphic* graphic)
    {
        return ui::CanvasRebuildRegistry::get_instance()->m_GraphicRebuildQueue->Contains(graphic);
    }
};

TEST_F(RawImages, WithoutATextureItDrawsTheWhiteTextureOverItsRectangle)
{
    Tovra::GameObject& go = Node("Raw", 0, 0, 40, 30);
    ui::RawImage* image = Image(go);
    EXPECT_EQ(image->get_mainTexture(), te::Texture2D::get_whiteTexture());
    WillRender();
    EXPECT_EQ(RendererOf(go).GetTextureID(), TextureIDOf(te::Texture2D::get_whiteTexture()));
    const ui_tests::ReceivedMesh mesh = MeshOf(go);
    ASSERT_EQ(mesh.positions.size(), 4u);
    EXPECT_EQ(mesh.positions[2].x, 40);
    EXPECT_EQ(mesh.positions[2].y, 30);
    EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));

    // A material's main texture comes before the white one, the image's own before both.
    te::Texture2D* onMaterial = NewTexture(2, 2);
    auto* material = qorvax::New<te::Material>();
    material->ctorWithMaterial(te::Canvas::GetDefaultCanvasMaterial());
    material->set_mainTexture(onMaterial);
    image->set_material(material);
    EXPECT_EQ(image->get_mainTexture(), onMaterial);
    te::Texture2D* own = NewTexture(2, 2);
    image->set_texture(own);
    EXPECT_EQ(image->get_mainTexture(), own);
    WillRender();
    EXPECT_EQ(RendererOf(go).GetTextureID(), TextureIDOf(own));
    for (te::Object* made : {static_cast<te::Object*>(own), static_cast<te::Object*>(onMaterial),
                             static_cast<te::Object*>(material)})
        Object::DeleteObjectNow(NativeOf(made));
}

TEST_F(RawImages, TheQuadMapsTheUVRectangle)
{
    Tovra::GameObject& go = Node("Raw", 0, 0, 40, 30);
    ui::RawImage* image = Image(go);
    image->set_uvRect(MakeRect(0.5f, 0, 0.5f, 1));
    auto* vh = qorvax::New<ui::VertexHelper>();
    image->OnPopulateMesh(vh);
    ASSERT_EQ(vh->get_currentVertCount(), 4);
    const float expected[4][4] = {{0, 0, 0.5f, 0}, {0, 30, 0.5f, 1}, {40, 30, 1, 1}, {40, 0, 1, 0}};
    for (int32_t i = 0; i < 4; ++i)
    {
        te::UIVertex vertex{};
        vh->PopulateUIVertex(vertex, i);
        EXPECT_EQ(vertex.position.x, expected[i][0]) << i;
        EXPECT_EQ(vertex.position.y, expected[i][1]) << i;
        EXPECT_EQ(vertex.uv0.x, expected[i][2]) << i;
        EXPECT_EQ(vertex.uv0.y, expected[i][3]) << i;
    }
    EXPECT_EQ(vh->get_currentIndexCount(), 6);
}

TEST_F(RawImages, NativeSizeIsTheTextureSizeThroughTheUVRectangleRoundedHalfToEven)
{
    struct Case
    {
        int32_t width, height;
        float uvWidth, uvHeight;
        float sizeX, sizeY;
    };
    const Case cases[] = {{256, 128, 0.5f, 1, 128, 128}, {5, 7, 0.5f, 0.5f, 2, 4}, {3, 9, 0.5f, 1.5f, 2, 14}};
    Tovra::GameObject& go = Node("Raw", 0, 0, 40, 30);
    ui::RawImage* image = Image(go);
    te::RectTransform* rect = RectOf(go);
    rect->set_anchorMax(te::Vector2{0.5f, 1});
    for (const Case& c : cases)
    {
        te::Texture2D* texture = NewTexture(c.width, c.height);
        image->set_texture(texture);
        image->set_uvRect(MakeRect(0, 0, c.uvWidth, c.uvHeight));
        WillRender();
        image->SnapToNativeSize();
        EXPECT_EQ(rect->get_sizeDelta().x, c.sizeX) << c.width;
        EXPECT_EQ(rect->get_sizeDelta().y, c.sizeY) << c.height;
        EXPECT_EQ(rect->get_anchorMax().x, rect->get_anchorMin().x);
        EXPECT_EQ(rect->get_anchorMax().y, rect->get_anchorMin().y);
        image->set_texture(nullptr);
        Object::DeleteObjectNow(NativeOf(texture));
    }
}

TEST_F(RawImages, OnlyARealChangeMarksItDirty)
{
    Tovra::GameObject& go = Node("Raw", 0, 0, 40, 30);
    ui::RawImage* image = Image(go);
    WillRender();
    ASSERT_FALSE(Queued(image));

    image->set_uvRect(MakeRect(0, 0, 1, 1));
    image->set_texture(nullptr);
    EXPECT_FALSE(Queued(image));

    image->set_uvRect(MakeRect(0, 0, std::nextafter(1.0f, 0.0f), 1));
    EXPECT_TRUE(image->m_VerticesDirty);
    EXPECT_FALSE(image->m_MaterialDirty);
    EXPECT_TRUE(Queued(image));
    WillRender();

    te::Texture2D* texture = NewTexture(2, 2);
    image->set_texture(texture);
    EXPECT_TRUE(image->m_VerticesDirty);
    EXPECT_TRUE(image->m_MaterialDirty);
    WillRender();
    image->set_texture(texture);
    EXPECT_FALSE(Queued(image));
    image->set_texture(nullptr);
    Object::DeleteObjectNow(NativeOf(texture));
}
} // namespace
