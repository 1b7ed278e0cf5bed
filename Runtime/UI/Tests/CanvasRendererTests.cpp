#include <algorithm>
#include <functional>
#include <iterator>

#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/UI/Tests/CanvasTestSupport.h"

namespace
{
typedef UI::CanvasRenderer R;

// A canvas with one renderer below it, registered and synchronised.
class CanvasRendererFixture : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_Root = Make("Root");
        m_Canvas = AddCanvas(m_Root);
        m_Leaf = Make("Leaf", m_Root);
        m_Renderer = AddRenderer(m_Leaf);
        Settle();
    }

    void Settle()
    {
        RegisterRenderers(*m_Canvas);
        Synchronise(*m_Canvas);
        ASSERT_EQ(m_Renderer->GetDirtyFlags(), 0);
        m_Canvas->GetRenderData().flags = 0;
    }

    Material* MakeMaterial()
    {
        auto* material = static_cast<Material*>(Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Assets.push_back(material);
        return material;
    }

    CanvasRenderInstruction& Main() { return m_Canvas->GetRenderData().instructions[0]; }

    UI::RectTransform* m_Root = nullptr;
    UI::Canvas* m_Canvas = nullptr;
    UI::RectTransform* m_Leaf = nullptr;
    UI::CanvasRenderer* m_Renderer = nullptr;
};

struct SetterCase
{
    const char* name;
    // Run before the renderer settles again; may be empty.
    std::function<void(UI::CanvasRenderer&, CanvasRendererFixture&)> prepare;
    std::function<void(UI::CanvasRenderer&, CanvasRendererFixture&)> act;
    uint16_t expected;
};

class CanvasRendererSetters : public CanvasRendererFixture, public ::testing::WithParamInterface<SetterCase>
{
public:
    using CanvasRendererFixture::MakeMaterial;
    using CanvasRendererFixture::MakeMesh;
};

const Rectf kClip(1, 2, 30, 40);

const SetterCase kSetterCases[] = {
    {"SetMesh", {}, [](R& r, CanvasRendererFixture&) { r.SetMesh(nullptr); }, 0x825},
    {"Clear", {}, [](R& r, CanvasRendererFixture&) { r.Clear(); }, 0xC6D},
    {"SetColor", {}, [](R& r, CanvasRendererFixture&) { r.SetColor(ColorRGBAf(1, 0, 0, 1)); }, 0x840},
    {"SetColorRepeated", [](R& r, CanvasRendererFixture&) { r.SetColor(ColorRGBAf(1, 0, 0, 1)); },
     [](R& r, CanvasRendererFixture&) { r.SetColor(ColorRGBAf(1, 0, 0, 1)); }, 0x840},
    {"SetMaterialCount", {}, [](R& r, CanvasRendererFixture&) { r.SetMaterialCount(2); }, 0x808},
    {"SetMaterial", [](R& r, CanvasRendererFixture&) { r.SetMaterialCount(1); },
     [](R& r, CanvasRendererFixture& f) { r.SetMaterial(static_cast<CanvasRendererSetters&>(f).MakeMaterial(), 0); }, 0x808},
    {"SetMaterialSame", [](R& r, CanvasRendererFixture&) { r.SetMaterialCount(1); },
     [](R& r, CanvasRendererFixture&) { r.SetMaterial(nullptr, 0); }, 0},
    {"SetPopMaterialCount", {}, [](R& r, CanvasRendererFixture&) { r.SetPopMaterialCount(1); }, 0x808},
    {"SetPopMaterial", [](R& r, CanvasRendererFixture&) { r.SetPopMaterialCount(1); },
     [](R& r, CanvasRendererFixture& f) { r.SetPopMaterial(static_cast<CanvasRendererSetters&>(f).MakeMaterial(), 0); }, 0x808},
    {"SetTextureNoneAgain", {}, [](R& r, CanvasRendererFixture&) { r.SetTexture(nullptr); }, 0},
    {"EnableRectClipping", {}, [](R& r, CanvasRendererFixture&) { r.EnableRectClipping(kClip); }, 0x810},
    {"EnableRectClippingRepeated", [](R& r, CanvasRendererFixture&) { r.EnableRectClipping(kClip); },
     [](R& r, CanvasRendererFixture&) { r.EnableRectClipping(kClip); }, 0},
    {"DisableRectClipping", [](R& r, CanvasRendererFixture&) { r.EnableRectClipping(kClip); },
     [](R& r, CanvasRendererFixture&) { r.DisableRectClipping(); }, 0x810},
    {"DisableRectClippingWhenOff", {}, [](R& r, CanvasRendererFixture&) { r.DisableRectClipping(); }, 0},
    {"SetCull", {}, [](R& r, CanvasRendererFixture&) { r.SetCull(true); }, 0xA00},
    {"SetCullUnchanged", {}, [](R& r, CanvasRendererFixture&) { r.SetCull(false); }, 0},
    {"CanvasGroupChanged", {}, [](R& r, CanvasRendererFixture&) { r.OnCanvasGroupChanged(); }, 0x880},
    {"Registration", {},
     [](R& r, CanvasRendererFixture&) { r.RegisterWithCanvas(*r.GetCanvas(), false); }, 0xBFF},
    {"Move", {}, [](R& r, CanvasRendererFixture&)
     { static_cast<Transform*>(r.GetGameObject().QueryTransform())->SetLocalPosition(Vector3f(5, 0, 0)); }, 0x813},
};
} // namespace

TEST_P(CanvasRendererSetters, SetTheirDirtyBitsAndMarkTheRendererPending)
{
    const SetterCase& c = GetParam();
    if (c.prepare)
    {
        c.prepare(*m_Renderer, *this);
        Settle();
    }
    c.act(*m_Renderer, *this);
    EXPECT_EQ(m_Renderer->GetDirtyFlags(), c.expected);
    EXPECT_EQ(Manager().IsPending(*m_Canvas, *m_Renderer), c.expected != 0);
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasRendererSetters, ::testing::ValuesIn(kSetterCases),
                         [](const ::testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.name); });

using CanvasRendererBehaviour = CanvasRendererFixture;

TEST_F(CanvasRendererBehaviour, SynchronisationAppliesTheBitsInItsOrder)
{
    const uint16_t expected[] = {0x100, 0x002, 0x200, 0x020, 0x004, 0x001, 0x010, 0x040, 0x080, 0x008};
    ASSERT_EQ(std::size(R::kSynchronisationOrder), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(R::kSynchronisationOrder[i], expected[i]) << i;

    // One synchronisation of a move, a new mesh and materials: the bounds use the new matrix and
    // the new local box, the draw count the new mesh and materials, and the flags are spent.
    m_Leaf->SetLocalPosition(Vector3f(10, 20, 0));
    m_Renderer->SetMesh(MakeMesh(3, Vector3f(-1, -2, 0), Vector3f(1, 2, 0)));
    m_Renderer->SetMaterialCount(2);
    m_Renderer->SetColor(ColorRGBAf(0.5f, 0.25f, 1, 1));
    m_Renderer->EnableRectClipping(kClip);
    Synchronise(*m_Canvas);
    EXPECT_EQ(m_Renderer->GetDirtyFlags(), 0);
    const CanvasRenderInstruction& main = Main();
    EXPECT_EQ(main.canvasBounds.m_Min, Vector3f(9, 18, 0));
    EXPECT_EQ(main.canvasBounds.m_Max, Vector3f(11, 22, 0));
    EXPECT_EQ(main.rectLow, Vector4f(9, 18, -11, -22));
    EXPECT_EQ(main.rectHigh, Vector4f(11, 22, -9, -18));
    EXPECT_TRUE(main.isFlat);
    EXPECT_EQ(main.drawCount, 2);
    EXPECT_EQ(main.colour, ColorRGBAf(0.5f, 0.25f, 1, 1));
    EXPECT_TRUE(main.clipEnabled);
    EXPECT_EQ(main.clipRect, kClip);
    EXPECT_NE(main.meshData, nullptr);
    EXPECT_TRUE(m_Canvas->GetRenderData().HasFlags(CanvasRenderData::kRebuildBatches));
}

TEST_F(CanvasRendererBehaviour, AMoveOfTheWholeCanvasKeepsTheBatchesUnlessPixelPerfect)
{
    NotificationCounter* counter = AddCounter(m_Leaf);
    m_Root->SetPosition(Vector3f(3, 0, 0));
    EXPECT_EQ(m_Renderer->GetDirtyFlags(), 0x013);
    m_Canvas->GetRenderData().flags = 0;
    Synchronise(*m_Canvas);
    EXPECT_FALSE(m_Canvas->GetRenderData().HasFlags(CanvasRenderData::kRebuildBatches));
    EXPECT_EQ(counter->dimensionChanges, 0);

    // A pixel-perfect overlay canvas snaps its geometry: the move rebuilds and re-lays out.
    m_Canvas->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    m_Canvas->SetPixelPerfect(true);
    Settle();
    m_Root->SetPosition(Vector3f(4, 0, 0));
    EXPECT_EQ(m_Renderer->GetDirtyFlags(), 0x813);
    EXPECT_EQ(counter->dimensionChanges, 1);
    m_Canvas->GetRenderData().flags = 0;
    Synchronise(*m_Canvas);
    EXPECT_TRUE(m_Canvas->GetRenderData().HasFlags(CanvasRenderData::kRebuildBatches));
}

TEST_F(CanvasRendererBehaviour, AMeshOfNineSubMeshesWarnsAndDrawsEight)
{
    LogCapture log;
    m_Renderer->SetMesh(MakeMesh(9));
    EXPECT_EQ(log.Count("Mesh has more than the 8 submeshes. Extra submeshes will be ignored."), 1);
    EXPECT_EQ(m_Renderer->GetSubMeshCount(), 9);
    m_Renderer->SetMaterialCount(9);
    Synchronise(*m_Canvas);
    EXPECT_EQ(Main().drawCount, 8);
    EXPECT_EQ(Main().subMeshes[7].vertexCount, 8u);
    // Sub-mesh i has i + 1 vertices and 3 (i + 1) indices; only the first 8 count.
    EXPECT_EQ(m_Renderer->GetVertexContribution(), 36);
    EXPECT_EQ(m_Renderer->GetIndexContribution(), 108);
}

TEST_F(CanvasRendererBehaviour, MaterialIndicesOutsideTheListAreRefused)
{
    m_Renderer->SetMaterialCount(2);
    Material* material = MakeMaterial();
    LogCapture log;
    m_Renderer->SetMaterial(material, 2);
    m_Renderer->SetPopMaterial(material, 0);
    EXPECT_EQ(log.Count("Failed setting material. Index is out of bounds."), 2);
    EXPECT_TRUE(m_Renderer->GetMaterial(2).IsNull());
    EXPECT_TRUE(m_Renderer->GetMaterial(-1).IsNull());
    m_Renderer->SetMaterial(material, 1);
    EXPECT_EQ(m_Renderer->GetMaterial(1).Resolve(), material);
}

TEST_F(CanvasRendererBehaviour, ContributionsDoubleWithAPopInstructionAndVanishWhenCulled)
{
    m_Renderer->SetMesh(MakeMesh(2));
    Synchronise(*m_Canvas);
    CanvasRenderData& data = m_Canvas->GetRenderData();
    EXPECT_EQ(data.totalVertices, 3);
    EXPECT_EQ(data.totalIndices, 9);

    // The pop instruction needs the list rebuilt; it follows the renderer's subtree.
    UI::CanvasRenderer* child = AddRenderer(Make("Child", m_Leaf));
    m_Renderer->SetHasPopInstruction(true);
    EXPECT_TRUE(data.HasFlags(CanvasRenderData::kRebuildInstructions));
    RegisterRenderers(*m_Canvas);
    Synchronise(*m_Canvas);
    ASSERT_EQ(data.instructions.size(), 3u);
    EXPECT_EQ(m_Renderer->GetMainLink().instructionIndex, 0);
    EXPECT_EQ(child->GetMainLink().instructionIndex, 1);
    EXPECT_EQ(m_Renderer->GetPopLink().instructionIndex, 2);
    EXPECT_EQ(data.totalVertices, 6);
    EXPECT_EQ(data.totalIndices, 18);
    EXPECT_EQ(data.instructions[2].meshData, data.instructions[0].meshData);

    m_Renderer->SetCull(true);
    Synchronise(*m_Canvas);
    EXPECT_EQ(data.totalVertices, 0);
    EXPECT_EQ(data.totalIndices, 0);
    EXPECT_TRUE(Main().cull);
    m_Renderer->SetCull(false);
    Synchronise(*m_Canvas);
    EXPECT_EQ(data.totalVertices, 6);
}

TEST_F(CanvasRendererBehaviour, RegistrationLinksTheRendererToItsInstruction)
{
    UI::CanvasRenderer* fresh = AddRenderer(Make("Fresh", m_Root));
    EXPECT_EQ(fresh->GetAbsoluteDepth(), -1);
    EXPECT_EQ(fresh->GetCanvas(), m_Canvas);
    EXPECT_FALSE(fresh->GetMainLink().IsRegistered());
    RegisterRenderers(*m_Canvas);
    EXPECT_EQ(fresh->GetMainLink().owner, &m_Canvas->GetRenderData());
    EXPECT_EQ(fresh->GetMainLink().slotIndex, 1);
    EXPECT_TRUE(fresh->GetHasMoved());

    // Destroying the renderer empties its slot and asks for a new list.
    m_Canvas->GetRenderData().flags = 0;
    GameObject& gameObject = fresh->GetGameObject();
    DestroyObjectWithChecks(&gameObject, true);
    m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), &gameObject));
    EXPECT_EQ(m_Canvas->GetRenderData().links[1], nullptr);
    EXPECT_TRUE(m_Canvas->GetRenderData().HasFlags(CanvasRenderData::kRebuildInstructions));
    const CanvasManager::RendererSet* pending = Manager().GetPendingRenderers(*m_Canvas);
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->count(fresh), 0u);
    EXPECT_EQ(pending->count(m_Renderer), 1u);
}

TEST_F(CanvasRendererBehaviour, ChangesWaitWithoutACanvasAndReparentingAsksForANewList)
{
    UI::RectTransform* loose = Make("Loose");
    UI::CanvasRenderer* renderer = AddRenderer(loose);
    EXPECT_EQ(renderer->GetCanvas(), nullptr);
    renderer->SetColor(ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(renderer->GetDirtyFlags(), 0x840);

    m_Canvas->GetRenderData().flags = 0;
    loose->SetParent(m_Root);
    EXPECT_EQ(renderer->GetCanvas(), m_Canvas);
    EXPECT_TRUE(m_Canvas->GetRenderData().HasFlags(CanvasRenderData::kRebuildInstructions));

    // Out again: the canvas it left rebuilds without it.
    RegisterRenderers(*m_Canvas);
    Synchronise(*m_Canvas);
    m_Canvas->GetRenderData().flags = 0;
    loose->SetParent(nullptr);
    EXPECT_EQ(renderer->GetCanvas(), nullptr);
    EXPECT_TRUE(m_Canvas->GetRenderData().HasFlags(CanvasRenderData::kRebuildInstructions));
}

TEST_F(CanvasRendererBehaviour, ADestroyedCanvasLeavesNoRendererOrNestedCanvasPointingAtIt)
{
    UI::Canvas* nested = AddCanvas(Make("Nested", m_Root));
    ASSERT_EQ(nested->GetParentCanvas(), m_Canvas);
    DestroyObjectWithChecks(m_Canvas, true);
    EXPECT_EQ(m_Renderer->GetCanvas(), nullptr);
    EXPECT_FALSE(m_Renderer->GetMainLink().IsRegistered());
    EXPECT_TRUE(nested->IsRootCanvas());
    EXPECT_EQ(Manager().GetRootCanvases(), std::vector<UI::Canvas*>{nested});
    m_Renderer->SetColor(ColorRGBAf(0, 0, 1, 1));
    EXPECT_EQ(m_Renderer->GetDirtyFlags(), 0x840);
}
