// An overlay canvas drawn by the "UI/Default" shader on the OpenGL ES device over Mesa: each pixel
// is texel x tint, blended by alpha over what is below, and nothing beyond a clip rectangle.
#include <memory>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Tests/GlslPassShaderSource.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Tests/CanvasTestSupport.h"
#include "tools/serialized_file_writer/CanvasShaders.h"

namespace
{
class CanvasOnMesa : public CanvasFixture, public MesaDeviceFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        SKIP_WITHOUT_MESA_DEVICE(StartMesaFrame(ColorRGBAf(0, 0, 0, 1)));
        m_Screen.width = kMainSurfaceWidth;
        m_Screen.height = kMainSurfaceHeight;
        InitBuiltinShaderParamNames();
        if (GetPassRenderContext() == nullptr)
        {
            InitPassRenderContext();
            m_OwnsContext = true;
        }
    }
    void TearDown() override
    {
        CanvasFixture::TearDown();
        if (m_Mesa != nullptr)
            StopScene();
        if (m_OwnsContext)
            CleanupPassRenderContext();
        m_Mesa.reset();
        SetGfxDevice(nullptr);
    }

    // What a derived fixture started on the device goes before the device.
    virtual void StopScene() {}

    // A unit quad (0..1) with texture coordinates equal to its corners.
    Mesh* UnitQuad()
    {
        auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Assets.push_back(mesh);
        const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
        const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        mesh->SetVertices(corners, 4);
        mesh->SetUv(0, uvs, 2, 4);
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        mesh->SetIndexData(indices, 6);
        SubMesh subMesh;
        subMesh.indexCount = 6;
        subMesh.vertexCount = 4;
        mesh->SetSubMeshes(&subMesh, 1);
        mesh->SetLocalAABB(AABB::FromMinMax(Vector3f(0, 0, 0), Vector3f(1, 1, 0)));
        return mesh;
    }

    // 2 x 2 texels, bottom row first, point-sampled.
    Texture2D* Texels(const ColorRGBA32 (&texels)[4])
    {
        auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Assets.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, -1, nullptr));
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        ImageReference level;
        EXPECT_TRUE(texture->GetWriteImageReference(0, 0, level));
        for (int i = 0; i < 4; ++i)
            std::memcpy(level.GetRowPtr(i / 2) + 4 * (i % 2), &texels[i], 4);
        texture->Apply(false, false);
        return texture;
    }

    UI::CanvasRenderer* Image(Transform* root, const char* name, const Vector3f& position, float size, Material* material,
                              Texture2D* texture, const ColorRGBAf& tint)
    {
        Transform* at = Make(name, root);
        at->SetLocalPosition(position);
        at->SetLocalScale(Vector3f(size, size, 1));
        UI::CanvasRenderer* renderer = AddRenderer(at);
        renderer->SetMesh(m_Quad);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material, 0);
        renderer->SetTexture(texture);
        renderer->SetColor(tint);
        return renderer;
    }

    void ExpectPixel(const Matrix4x4f& canvasToScreen, float x, float y, double r, double g, double b, const char* what)
    {
        const Vector3f p = canvasToScreen.MultiplyPoint3(Vector3f(x, y, 0));
        ExpectPixelAt(int(p.x), int(p.y), r, g, b, what);
    }

    void ExpectPixelAt(int x, int y, double r, double g, double b, const char* what)
    {
        uint8_t bytes[4] = {};
        ImageReference pixel(1, 1, 4, kTexFormatRGBA32, bytes);
        ASSERT_TRUE(m_Mesa->device->ReadbackImage(pixel, x, y, 1, 1, 0, 0));
        EXPECT_NEAR(bytes[0], r * 255.0, 2) << what << " at " << x << "," << y;
        EXPECT_NEAR(bytes[1], g * 255.0, 2) << what << " at " << x << "," << y;
        EXPECT_NEAR(bytes[2], b * 255.0, 2) << what << " at " << x << "," << y;
    }

    Material* UIMaterial()
    {
        Shader* shader = LoadGlslPassShader(canvas_shaders::CanvasDefaultShader());
        EXPECT_NE(shader, nullptr);
        m_Assets.push_back(shader);
        Material* material = Material::CreateMaterial(shader, 0);
        m_Assets.push_back(material);
        return material;
    }

    bool m_OwnsContext = false;
    Mesh* m_Quad = nullptr;
};

TEST_F(CanvasOnMesa, OverlayImagesShowTintedTexelsBlendedAndClipped)
{
    Material* material = UIMaterial();
    m_Quad = UnitQuad();
    const ColorRGBA32 texels[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255),
                                   ColorRGBA32(0, 0, 255, 255), ColorRGBA32(255, 255, 255, 255)};
    Texture2D* texture = Texels(texels);

    Transform* root = Make("Root");
    UI::Canvas* canvas = AddCanvas(root);
    canvas->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    // A: opaque, tint (1, 0.5, 1), canvas 40..80 x 30..70. B: half transparent, tint (0.5, 1, 1),
    // canvas 60..100 x 50..90, clipped to x below 80; drawn after A, which it overlaps.
    Image(root, "A", Vector3f(40, 30, 0), 40, material, texture, ColorRGBAf(1, 0.5f, 1, 1));
    Image(root, "B", Vector3f(60, 50, 0), 40, material, texture, ColorRGBAf(0.5f, 1, 1, 0.5f))
        ->EnableRectClipping(Rectf(0, 0, 80, 200));

    Manager().UpdateCanvases();
    ASSERT_EQ(canvas->GetBatchData().drawCallsUsed, 2);
    Manager().DrawOverlayCanvases(0);
    Manager().DrawOverlayCanvases(1); // another display's canvases only: nothing of this one twice
    Matrix4x4f canvasToScreen;
    root->GetLocalToWorldMatrix(canvasToScreen);

    // A alone, texel (0, 0): red x tint.
    ExpectPixel(canvasToScreen, 45, 35, 1, 0, 0, "A over texel 0");
    // A alone, texel (1, 0): green x tint (g 0.5).
    ExpectPixel(canvasToScreen, 75, 35, 0, 0.5, 0, "A over texel 1");
    // Overlap: A's texel (1, 1) white x (1, 0.5, 1), B's texel (0, 0) red x (0.5, 1, 1) at alpha 0.5.
    ExpectPixel(canvasToScreen, 75, 65, 0.75, 0.25, 0.5, "B over A");
    // B alone inside the clip, texel (0, 1): blue at alpha 0.5 over the clear colour.
    ExpectPixel(canvasToScreen, 70, 85, 0, 0, 0.5, "B alone");
    // Beyond the clip: the clear colour.
    ExpectPixel(canvasToScreen, 90, 75, 0, 0, 0, "B clipped");
    ExpectPixel(canvasToScreen, 90, 85, 0, 0, 0, "B clipped");
}

// The same two images made as a script makes them: quads of UI vertices split into streams for a
// script-made mesh, the default UI material (on "UI/Default") and the texture set together, the
// tint through the managed renderer.
class ScriptedCanvasOnMesa : public CanvasOnMesa
{
protected:
    void SetUp() override
    {
        CanvasOnMesa::SetUp();
        if (m_Mesa != nullptr)
            m_Runtime = std::make_unique<CanvasScriptRuntime>();
    }
    void StopScene() override { m_Runtime.reset(); }

    TovraEngine::Mesh* ScriptQuad(float size)
    {
        namespace te = TovraEngine;
        auto* verts = qorvax::New<qorvax::List<te::UIVertex>>();
        verts->ctorWithCapacity(6);
        const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
        for (const auto& corner : corners)
        {
            te::UIVertex vertex{};
            vertex.position = {corner[0] * size, corner[1] * size, 0};
            vertex.color = {255, 255, 255, 255};
            vertex.uv0 = {corner[0], corner[1]};
            verts->Add(vertex);
        }
        auto* positions = qorvax::New<qorvax::List<te::Vector3>>();
        auto* colours = qorvax::New<qorvax::List<te::Color32>>();
        auto* uv0 = qorvax::New<qorvax::List<te::Vector2>>();
        auto* uv1 = qorvax::New<qorvax::List<te::Vector2>>();
        auto* normals = qorvax::New<qorvax::List<te::Vector3>>();
        auto* tangents = qorvax::New<qorvax::List<te::Vector4>>();
        auto* indices = qorvax::New<qorvax::List<int32_t>>();
        positions->ctorWithCapacity(0);
        colours->ctorWithCapacity(0);
        uv0->ctorWithCapacity(0);
        uv1->ctorWithCapacity(0);
        normals->ctorWithCapacity(0);
        tangents->ctorWithCapacity(0);
        indices->ctorWithCapacity(0);
        te::CanvasRenderer::SplitUIVertexStreams(verts, positions, colours, uv0, uv1, normals, tangents, indices);
        auto* mesh = qorvax::New<te::Mesh>();
        mesh->SetVertices(positions);
        mesh->SetColors(colours);
        mesh->SetUVs(0, uv0);
        mesh->SetTriangles(indices, 0);
        m_Assets.push_back(CanvasScriptRuntime::NativeOf<Mesh>(mesh));
        return mesh;
    }

    std::unique_ptr<CanvasScriptRuntime> m_Runtime;
};

TEST_F(ScriptedCanvasOnMesa, ScriptMadeImagesShowTintedTexelsBlended)
{
    namespace te = TovraEngine;
    Shader* shader = UIMaterial()->GetShader();
    Object* savedMapper = GetGlobalManagerSlot(kScriptMapper);
    auto* mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Assets.push_back(mapper);
    mapper->AddShader(shader, "UI/Default");
    SetGlobalManagerSlot(kScriptMapper, mapper);
    te::Material* material = te::Canvas::GetDefaultCanvasMaterial();
    auto* nativeMaterial = CanvasScriptRuntime::NativeOf<Material>(material);
    ASSERT_NE(nativeMaterial, nullptr);
    m_Assets.push_back(nativeMaterial);
    SetGlobalManagerSlot(kScriptMapper, savedMapper);
    ASSERT_EQ(nativeMaterial->GetShader(), shader);

    const ColorRGBA32 texels[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255),
                                   ColorRGBA32(0, 0, 255, 255), ColorRGBA32(255, 255, 255, 255)};
    auto* texture = CanvasScriptRuntime::Wrap<te::Texture>(Texels(texels));
    Transform* root = Make("Root");
    UI::Canvas* canvas = AddCanvas(root);
    canvas->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    struct Placed
    {
        const char* name;
        Vector3f at;
        te::Color tint;
    };
    // A opaque at canvas 40..80 x 30..70; B half transparent at 60..100 x 50..90, drawn after A.
    for (const Placed& image : {Placed{"A", Vector3f(40, 30, 0), {1, 0.5f, 1, 1}},
                                Placed{"B", Vector3f(60, 50, 0), {0.5f, 1, 1, 0.5f}}})
    {
        Transform* at = Make(image.name, root);
        at->SetLocalPosition(image.at);
        auto* renderer = CanvasScriptRuntime::Wrap<te::CanvasRenderer>(AddRenderer(at));
        renderer->SetMaterial(material, texture);
        renderer->SetColor(image.tint);
        renderer->SetMesh(ScriptQuad(40));
        ASSERT_EQ(renderer->get_materialCount(), 1);
    }

    Manager().UpdateCanvases();
    Manager().DrawOverlayCanvases(0);
    Matrix4x4f canvasToScreen;
    root->GetLocalToWorldMatrix(canvasToScreen);
    ExpectPixel(canvasToScreen, 45, 35, 1, 0, 0, "A over texel 0");
    ExpectPixel(canvasToScreen, 75, 35, 0, 0.5, 0, "A over texel 1");
    // A's white texel x (1, 0.5, 1) under B's red texel x (0.5, 1, 1) at alpha 0.5.
    ExpectPixel(canvasToScreen, 75, 65, 0.75, 0.25, 0.5, "B over A");
    // B's blue texel at alpha 0.5 over the clear colour; B's white texel at half over black.
    ExpectPixel(canvasToScreen, 70, 85, 0, 0, 0.5, "B alone");
    ExpectPixel(canvasToScreen, 95, 85, 0.25, 0.5, 0.5, "B alone");
    ExpectPixel(canvasToScreen, 110, 95, 0, 0, 0, "beyond both");
}

// Overlay roots of sorting orders 5, -1 and a later 5, each a half-transparent image on one place,
// blend in the order -1, 5, 5; an opaque canvas of display 1 is not drawn on display 0.
TEST_F(CanvasOnMesa, OverlayRootsDrawBySortingOrderOnTheirDisplay)
{
    Material* material = UIMaterial();
    m_Quad = UnitQuad();
    const ColorRGBA32 white(255, 255, 255, 255);
    Texture2D* texture = Texels({white, white, white, white});
    struct Layer
    {
        const char* name;
        int order;
        int display;
        ColorRGBAf tint;
    };
    const Layer layers[] = {{"Red", 5, 0, ColorRGBAf(1, 0, 0, 0.5f)},
                            {"Green", -1, 0, ColorRGBAf(0, 1, 0, 0.5f)},
                            {"Other display", 0, 1, ColorRGBAf(1, 1, 1, 1)},
                            {"Blue", 5, 0, ColorRGBAf(0, 0, 1, 0.5f)}};
    Transform* first = nullptr;
    for (const Layer& layer : layers)
    {
        Transform* root = Make(layer.name);
        first = first != nullptr ? first : root;
        // Each canvas arrives with its order, as a canvas loaded with it does.
        UI::Canvas* canvas = AddCanvas(root, false);
        canvas->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
        canvas->SetSortingOrder(layer.order);
        canvas->SetTargetDisplay(layer.display);
        canvas->SetEnabled(true);
        Image(root, "Image", Vector3f(10, 10, 0), 40, material, texture, layer.tint);
    }
    Manager().UpdateCanvases();
    Manager().DrawOverlayCanvases(0);
    Matrix4x4f canvasToScreen;
    first->GetLocalToWorldMatrix(canvasToScreen);
    // Black, then green, red and blue each at half: (0.25, 0.125, 0.5).
    ExpectPixel(canvasToScreen, 30, 30, 0.25, 0.125, 0.5, "three layers");
}

// A camera-mode canvas reaches the screen through its camera's render: the image covers the pixels
// between the screen points of its corners, the rest keeps the clear colour.
class CanvasCameraOnMesa : public CanvasOnMesa, public CameraSceneFixture
{
protected:
    void SetUp() override
    {
        CanvasOnMesa::SetUp();
        if (m_Mesa != nullptr)
            StartCameraScene(m_Mesa->device);
    }
    void StopScene() override { StopCameraScene(); }
};

TEST_F(CanvasCameraOnMesa, CameraModeCanvasCoversItsProjectedCorners)
{
    Material* material = UIMaterial();
    m_Quad = UnitQuad();
    const ColorRGBA32 texel(200, 100, 50, 255);
    Texture2D* texture = Texels({texel, texel, texel, texel});
    RenderTexture* target = MakeTarget(128, 96);
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, -10));
    camera->SetTargetTexture(target->GetInstanceID());
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));

    Transform* root = Make("Root");
    UI::Canvas* canvas = AddCanvas(root);
    canvas->SetRenderMode(UI::Canvas::kScreenSpaceCamera);
    canvas->SetCamera(camera);
    canvas->SetPlaneDistance(5);
    UI::CanvasRenderer* renderer =
        Image(root, "Image", Vector3f(-2, -1.5f, 0), 3, material, texture, ColorRGBAf(1, 1, 1, 1));
    auto* image = static_cast<Transform*>(renderer->GetGameObject().QueryTransform());
    ASSERT_EQ(canvas->GetEffectiveRenderMode(), UI::Canvas::kScreenSpaceCamera);

    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    RenderTexture::SetActive(target);
    Matrix4x4f imageToWorld;
    image->GetLocalToWorldMatrix(imageToWorld);
    const Vector3f low = camera->WorldToScreenPoint(imageToWorld.MultiplyPoint3(Vector3f(0, 0, 0)));
    const Vector3f high = camera->WorldToScreenPoint(imageToWorld.MultiplyPoint3(Vector3f(1, 1, 0)));
    ASSERT_LT(low.x + 4, high.x);
    ASSERT_LT(low.y + 4, high.y);
    const double r = 200 / 255.0, g = 100 / 255.0, b = 50 / 255.0;
    ExpectPixelAt(int(low.x) + 2, int(low.y) + 2, r, g, b, "inside near the low corner");
    ExpectPixelAt(int(high.x) - 2, int(high.y) - 2, r, g, b, "inside near the high corner");
    ExpectPixelAt(int(low.x) - 2, int(low.y) + 2, 0, 0, 0, "left of the image");
    ExpectPixelAt(int(high.x) + 2, int(high.y) - 2, 0, 0, 0, "right of the image");
    ExpectPixelAt(int(low.x) + 2, int(high.y) + 2, 0, 0, 0, "above the image");
}
} // namespace
