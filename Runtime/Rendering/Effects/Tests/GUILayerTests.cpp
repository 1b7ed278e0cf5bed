// The legacy GUI layer and GUI textures on a recording device: the element registry, drawing order
// and hit test, the nine-slice and immediate geometry, the texture scale and the stored form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Rendering/Effects/Tests/EffectsSceneSupport.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "tools/serialized_file_writer/SampleGUITexture.h"

namespace
{
struct GUITestVertex
{
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};

class GUILayerRecorded : public ::testing::Test, public EffectsSceneFixture
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().apiLevel = 2;
        StartEffectsScene(&m_Device);
        GUILayer::InitializeClass();
        GetGUIElementRegistry()->ApplyPending();
        m_Camera = MakeCurrentCamera(Vector3f(0, 0, -10));
        m_Layer = Produce<GUILayer>();
        m_Camera->GetGameObject().AddComponentInternal(m_Layer);
        m_Layer->AwakeAfterLoad(0);
    }
    void TearDown() override
    {
        StopEffectsScene();
        if (GUIElementRegistry* registry = GetGUIElementRegistry())
            registry->ApplyPending();
        GetGraphicsCaps() = m_SavedCaps;
    }

    // An enabled GUI texture at local z on the layer covering exactly the screen rectangle (no
    // scale, the inset alone), in a primary colour of its own that names it in drawn vertices.
    GUITexture* AddElement(float z, int layer, const Rectf& rect, bool enabled = true)
    {
        GameObject* gameObject = MakeObject(Vector3f(0, 0, z));
        static_cast<Transform*>(gameObject->QueryTransform())->SetLocalScale(Vector3f(0, 0, 1));
        gameObject->SetLayer(uint32_t(layer));
        GUITexture* element = Produce<GUITexture>();
        element->Reset();
        element->SetPixelInset(rect);
        const int serial = int(m_Elements.size()) + 1;
        element->SetColor(ColorRGBAf(float(serial & 1), float((serial >> 1) & 1), float((serial >> 2) & 1), 1));
        gameObject->AddComponentInternal(element);
        gameObject->Activate();
        element->SetEnabled(enabled);
        element->AwakeAfterLoad(0);
        element->SetTexture(MakeEffectTexture(2, 2, {}));
        m_Elements.push_back(element);
        return element;
    }

    size_t DrawCount() { return CountEffectsCalls(m_Device.GetCalls(), "DynamicVBO::DrawChunk"); }
    // The element whose colour the last drawn vertices carry.
    const GUITexture* LastDrawn()
    {
        const std::vector<GUITestVertex> v = Vertices();
        if (v.empty())
            return nullptr;
        for (const GUITexture* element : m_Elements)
            if (ColorRGBA32(element->GetColor()) == ColorRGBA32(v[0].r, v[0].g, v[0].b, v[0].a))
                return element;
        return nullptr;
    }

    GUITexture* AddGUITexture(const Vector3f& position, const Vector3f& scale, Texture* texture)
    {
        GameObject* gameObject = MakeObject(position);
        static_cast<Transform*>(gameObject->QueryTransform())->SetLocalScale(scale);
        GUITexture* element = Produce<GUITexture>();
        element->Reset();
        gameObject->AddComponentInternal(element);
        gameObject->Activate();
        element->AwakeAfterLoad(0);
        element->SetTexture(texture);
        return element;
    }

    std::vector<GUITestVertex> Vertices()
    {
        const std::vector<uint8_t>& bytes = static_cast<RecordingDynamicVBO&>(m_Device.GetDynamicVBO()).GetVertexBytes();
        std::vector<GUITestVertex> out(bytes.size() / sizeof(GUITestVertex));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(GUITestVertex));
        return out;
    }
    std::vector<uint16_t> Indices() { return static_cast<RecordingDynamicVBO&>(m_Device.GetDynamicVBO()).GetIndices(); }

    RecordingGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
    Camera* m_Camera = nullptr;
    GUILayer* m_Layer = nullptr;
    std::vector<GUITexture*> m_Elements;
};
} // namespace

TEST_F(GUILayerRecorded, ChangesTakeEffectAtTheNextRenderInBackToFrontOrder)
{
    GUITexture* front = AddElement(5.0f, 0, Rectf(0, 0, 10, 10));
    GUITexture* back = AddElement(-2.0f, 0, Rectf(0, 0, 10, 10));
    // Culled by the camera's mask: drawn by nobody, yet registered.
    AddElement(1.0f, 9, Rectf(0, 0, 10, 10));
    EXPECT_TRUE(GetGUIElementRegistry()->GetElements().empty());
    m_Camera->SetCullingMask(~(1u << 9));
    m_Device.ClearCalls();
    m_Layer->Render();
    EXPECT_EQ(DrawCount(), 2u);
    EXPECT_EQ(LastDrawn(), front);
    EXPECT_EQ(GetGUIElementRegistry()->GetElements().size(), 3u);

    // Enabled and disabled between two renders: in and out at the next render, never drawn.
    GUITexture* brief = AddElement(0.0f, 0, Rectf(0, 0, 10, 10));
    brief->SetEnabled(false);
    front->SetEnabled(false);
    m_Device.ClearCalls();
    m_Layer->Render();
    EXPECT_EQ(DrawCount(), 1u);
    EXPECT_EQ(LastDrawn(), back);
    EXPECT_EQ(GetGUIElementRegistry()->GetElements().count(brief->GetInstanceID()), 0u);
    EXPECT_EQ(GetGUIElementRegistry()->GetPendingCount(), 0u);

    // The camera's render step draws through an enabled layer only.
    ASSERT_NE(GetCameraRenderServices().renderGUILayer, nullptr);
    m_Layer->SetEnabled(false);
    m_Device.ClearCalls();
    GetCameraRenderServices().renderGUILayer(*m_Camera);
    EXPECT_EQ(DrawCount(), 0u);
    m_Layer->SetEnabled(true);
    GetCameraRenderServices().renderGUILayer(*m_Camera);
    EXPECT_EQ(DrawCount(), 1u);
}

TEST_F(GUILayerRecorded, HitTestTable)
{
    // The camera draws into the 128 x 96 screen.
    GUITexture* low = AddElement(1.0f, 0, Rectf(10, 10, 30, 30));
    GUITexture* high = AddElement(3.0f, 0, Rectf(20, 20, 30, 30));
    GUITexture* onTwo = AddElement(9.0f, 2, Rectf(0, 0, 128, 96));
    GUITexture* sameA = AddElement(2.0f, 0, Rectf(80, 10, 20, 20));
    GUITexture* sameB = AddElement(2.0f, 0, Rectf(80, 10, 20, 20));
    m_Device.ClearCalls();
    m_Layer->Render();
    const GUITexture* firstOfSame = sameA->GetInstanceID() < sameB->GetInstanceID() ? sameA : sameB;
    const struct
    {
        Vector2f point;
        const GUIElement* expected;
        const char* what;
    } cases[] = {
        {Vector2f(15, 15), low, "only the low one"},
        {Vector2f(25, 25), high, "overlap: the higher z"},
        {Vector2f(40, 40), high, "left edge is inside"},
        {Vector2f(50, 50), nullptr, "right edge is outside"},
        {Vector2f(5, 5), nullptr, "only the layer 2 element there"},
        {Vector2f(85, 15), firstOfSame, "equal z: the smaller instance identifier"},
        {Vector2f(-3, 15), nullptr, "left of the viewport"},
        {Vector2f(15, 96), nullptr, "above the viewport"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_Layer->HitTest(c.point), c.expected) << c.what;
    // The layer 2 element is still drawn, last as the one in front.
    EXPECT_EQ(DrawCount(), 5u);
    EXPECT_EQ(LastDrawn(), onTwo);
}

TEST_F(GUILayerRecorded, NineSliceAndImmediateGeometry)
{
    Texture2D* texture = MakeEffectTexture(16, 8, {});
    // Centre (0.5, 0.5) with scale (0.25, 0.5) in the 128 x 96 camera, inset by (1, 2, 3, 4) pixels.
    GUITexture* element = AddGUITexture(Vector3f(0.5f, 0.5f, 0), Vector3f(0.25f, 0.5f, 1), texture);
    element->SetPixelInset(Rectf(1, 2, 3, 4));
    const Rectf r = element->GetScreenRect(Rectf(0, 0, 128, 96));
    EXPECT_FLOAT_EQ(r.x, 1 + (0.5f - 0.125f) * 128);
    EXPECT_FLOAT_EQ(r.width, (0.5f + 0.125f) * 128 + 1 + 3 - r.x);
    EXPECT_FLOAT_EQ(r.y, 2 + (0.5f - 0.25f) * 96);
    EXPECT_FLOAT_EQ(r.height, (0.5f + 0.25f) * 96 + 2 + 4 - r.y);

    // All borders 0: still the 16 vertices of the grid, with degenerate rows and columns.
    m_Device.ClearCalls();
    element->RenderGUIElement(Rectf(0, 0, 128, 96));
    EXPECT_EQ(CountEffectsCalls(m_Device.GetCalls(), "DynamicVBO::GetChunk 24 16 54 0"), 1u)
        << ::testing::PrintToString(m_Device.GetCalls());
    EXPECT_EQ(CountEffectsCalls(m_Device.GetCalls(), "DynamicVBO::DrawChunk"), 1u);
    std::vector<GUITestVertex> v = Vertices();
    ASSERT_EQ(v.size(), 16u);
    const float x0 = std::floor(r.x + 0.5f), x1 = std::floor(r.x + r.width + 0.5f);
    const float y0 = std::floor(r.y + 0.5f), y1 = std::floor(r.y + r.height + 0.5f);
    EXPECT_EQ(v[0].x, x0);
    EXPECT_EQ(v[1].x, x0);
    EXPECT_EQ(v[3].x, x1);
    EXPECT_EQ(v[0].y, y0);
    EXPECT_EQ(v[15].y, y1);
    EXPECT_EQ(ColorRGBA32(v[5].r, v[5].g, v[5].b, v[5].a), ColorRGBA32(128, 128, 128, 128));
    const std::vector<uint16_t> expectedIndices = {0, 4, 1, 1,  4,  5,  1,  5,  2,  2,  5,  6,  2,  6,
                                                   3, 3, 6, 7,  4,  8,  5,  5,  8,  9,  5,  9,  6,  6,
                                                   9, 10, 6, 10, 7, 7,  10, 11, 8, 12, 9,  9,  12, 13,
                                                   9, 13, 10, 10, 13, 14, 10, 14, 11, 11, 14, 15};
    EXPECT_EQ(Indices(), expectedIndices);

    // Borders of 2, 3, 1, 4 pixels on the 16 x 8 texture.
    element->SetBorders(2, 3, 1, 4);
    element->RenderGUIElement(Rectf(0, 0, 128, 96));
    v = Vertices();
    ASSERT_EQ(v.size(), 16u);
    const float xs[4] = {x0, x0 + 2, x1 - 3, x1}, us[4] = {0, 2.0f / 16, 1 - 3.0f / 16, 1};
    const float ys[4] = {y0, y0 + 4, y1 - 1, y1}, vs[4] = {0, 4.0f / 8, 1 - 1.0f / 8, 1};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const GUITestVertex& vertex = v[size_t(4 * row + column)];
            EXPECT_EQ(vertex.x, xs[column]) << row << column;
            EXPECT_EQ(vertex.y, ys[row]) << row << column;
            EXPECT_FLOAT_EQ(vertex.u, us[column]) << row << column;
            EXPECT_FLOAT_EQ(vertex.v, vs[row]) << row << column;
            EXPECT_EQ(vertex.z, 0.0f);
        }

    // Immediate drawing without borders is one quad; x 10.4 width 20.3 covers pixels 10 to 31.
    m_Device.ClearCalls();
    DrawGUITexture(Rectf(10.4f, 5.0f, 20.3f, 7.0f), texture, Rectf(0.25f, 0.5f, 0.5f, 0.25f), 0, 0, 0, 0,
                   ColorRGBA32(1, 2, 3, 4), nullptr);
    EXPECT_EQ(CountEffectsCalls(m_Device.GetCalls(), "DynamicVBO::GetChunk 24 4 6 0"), 1u);
    EXPECT_EQ(CountEffectsCalls(m_Device.GetCalls(), "DynamicVBO::DrawChunk"), 1u);
    v = Vertices();
    ASSERT_EQ(v.size(), 4u);
    const float quad[4][4] = {{10, 12, 0.25f, 0.5f}, {31, 12, 0.75f, 0.5f}, {10, 5, 0.25f, 0.75f}, {31, 5, 0.75f, 0.75f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[size_t(i)].x, quad[i][0]) << i;
        EXPECT_EQ(v[size_t(i)].y, quad[i][1]) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].u, quad[i][2]) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].v, quad[i][3]) << i;
        EXPECT_EQ(ColorRGBA32(v[size_t(i)].r, v[size_t(i)].g, v[size_t(i)].b, v[size_t(i)].a), ColorRGBA32(1, 2, 3, 4));
    }
    EXPECT_EQ(Indices(), (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));

    // With borders, the grid runs from the bottom row y1 up to y0.
    DrawGUITexture(Rectf(0, 0, 16, 8), texture, 2, 3, 1, 4, ColorRGBA32(1, 2, 3, 4), nullptr);
    v = Vertices();
    ASSERT_EQ(v.size(), 16u);
    EXPECT_EQ(v[0].y, 8.0f);
    EXPECT_EQ(v[4].y, 4.0f);
    EXPECT_EQ(v[8].y, 1.0f);
    EXPECT_EQ(v[12].y, 0.0f);
    EXPECT_FLOAT_EQ(v[4].v, 0.5f);
    EXPECT_FLOAT_EQ(v[8].v, 1 - 1.0f / 8);

    LogEntryCapture log;
    m_Device.ClearCalls();
    DrawGUITexture(Rectf(0, 0, 4, 4), nullptr, ColorRGBA32(), nullptr);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"DrawGUITexture: texture is null"}));
    EXPECT_EQ(CountEffectsCalls(m_Device.GetCalls(), "DynamicVBO::"), 0u);
}

TEST_F(GUILayerRecorded, TextureScaleRule)
{
    const int savedLimit = Texture::GetMasterTextureLimit();
    GetGraphicsCaps().npotSupport = 0;
    Texture2D* padded = MakeEffectTexture(100, 50, {});
    ASSERT_EQ(padded->GetGLWidth(), 128);
    ASSERT_EQ(padded->GetGLHeight(), 64);
    EXPECT_EQ(GUITextureScale(*padded, 100, 50), Vector2f(0.78125f, 0.78125f));
    Texture2D* square = MakeEffectTexture(64, 32, {});
    EXPECT_EQ(GUITextureScale(*square, 64, 32), Vector2f(1, 1));
    padded->SetLightmapFormat(6);
    EXPECT_EQ(GUITextureScale(*padded, 100, 50), Vector2f(1, 1));
    padded->SetLightmapFormat(0);
    GetGraphicsCaps().npotSupport = 2;
    EXPECT_EQ(GUITextureScale(*padded, 100, 50), Vector2f(1, 1));
    GetGraphicsCaps().npotSupport = 0;

    // The element's sheet carries the scale on "_MainTex".
    GUITexture* element = AddGUITexture(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 1), padded);
    ASSERT_NE(element->GetSheet(), nullptr);
    const auto& envs = element->GetSheet()->GetSavedProperties().m_TexEnvs;
    const auto env = envs.find(ShaderPropertyID::GetID("_MainTex").index);
    ASSERT_NE(env, envs.end());
    EXPECT_EQ(env->second.m_Scale, Vector2f(0.78125f, 0.78125f));
    EXPECT_EQ(env->second.m_Offset, Vector2f(0, 0));
    Texture::SetMasterTextureLimit(savedLimit, false);
}

TEST_F(GUILayerRecorded, StoredFormFromTheToolsWriter)
{
    const std::vector<uint8_t> stored = sample_gui_texture::StoredBytes();
    // After the behaviour's fields: texture reference 12, colour 16, inset 16, four ints.
    ASSERT_GE(stored.size(), 60u);
    const uint8_t* own = stored.data() + stored.size() - 60;
    int32_t fileID;
    int64_t pathID;
    float color[4], inset[4];
    int32_t borders[4];
    std::memcpy(&fileID, own, 4);
    std::memcpy(&pathID, own + 4, 8);
    std::memcpy(color, own + 12, 16);
    std::memcpy(inset, own + 28, 16);
    std::memcpy(borders, own + 44, 16);
    EXPECT_EQ(fileID, 0);
    EXPECT_EQ(pathID, 0);
    EXPECT_EQ(color[1], sample_gui_texture::kColor.g);
    EXPECT_EQ(inset[2], sample_gui_texture::kInset.width);
    EXPECT_EQ((std::vector<int32_t>(borders, borders + 4)), (std::vector<int32_t>{5, 6, 7, 8}));

    GUITexture* read = Produce<GUITexture>();
    m_Objects.push_back(read);
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(stored.begin(), stored.end());
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer;
    transfer.SetupRead(reader, 0, data.size());
    read->TransferBinaryRead(transfer);
    EXPECT_EQ(read->GetColor(), sample_gui_texture::kColor);
    EXPECT_EQ(read->GetPixelInset().x, sample_gui_texture::kInset.x);
    EXPECT_EQ(read->GetPixelInset().height, sample_gui_texture::kInset.height);
    EXPECT_EQ(read->GetLeftBorder(), 5);
    EXPECT_EQ(read->GetRightBorder(), 6);
    EXPECT_EQ(read->GetTopBorder(), 7);
    EXPECT_EQ(read->GetBottomBorder(), 8);
    EXPECT_EQ(read->GetTexture(), nullptr);
}
