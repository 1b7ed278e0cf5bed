// The vertex helper's streams, records and mesh conversions, and the shadow, outline and
// position-as-UV1 effects rewriting a quad.
#include <functional>
#include <string>

#include "Managed/TovraEngine.UI/Graphics/Shadow.h"
#include "Managed/TovraEngine.UI/Graphics/VertexHelper.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

class VertexHelperWorld : public ui_tests::UITestWorld
{
protected:
    // A 10 x 10 quad at the origin, white at the given alpha.
    static ui::VertexHelper* Quad(uint8_t alpha)
    {
        auto* vh = qorvax::New<ui::VertexHelper>();
        const float corners[4][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
        for (const auto& c : corners)
            vh->AddVert(te::Vector3{c[0], c[1], 0}, te::Color32{255, 255, 255, alpha}, te::Vector2{c[0] / 10, c[1] / 10});
        vh->AddTriangle(0, 1, 2);
        vh->AddTriangle(2, 3, 0);
        return vh;
    }
    static qorvax::List<te::UIVertex>* Stream(ui::VertexHelper* vh)
    {
        auto* stream = qorvax::New<qorvax::List<te::UIVertex>>();
        vh->GetUIVertexStream(stream);
        return stream;
    }
    static std::string RaisedBy(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const qorvax::ManagedException& e)
        {
            return e.Get()->GetClass()->GetFullName();
        }
        return "";
    }
    template <class T> T* Effect()
    {
        return AddScript<T>(NewUIObject("Effect"));
    }
};

TEST_F(VertexHelperWorld, VerticesRecordsAndQuadsKeepTheStreamsInStep)
{
    ui::VertexHelper* vh = Quad(255);
    te::UIVertex v{};
    vh->PopulateUIVertex(v, 2);
    EXPECT_EQ(v.position, (te::Vector3{10, 10, 0}));
    EXPECT_EQ(v.normal, (te::Vector3{0, 0, -1}));
    EXPECT_EQ(v.tangent, (te::Vector4{1, 0, 0, -1}));
    EXPECT_EQ(v.uv1, (te::Vector2{0, 0}));
    v.uv1 = te::Vector2{3, 4};
    vh->SetUIVertex(v, 2);
    te::UIVertex back{};
    vh->PopulateUIVertex(back, 2);
    EXPECT_EQ(back.uv1, (te::Vector2{3, 4}));

    auto* quad = qorvax::NewArray<te::UIVertex>(4);
    vh->AddUIVertexQuad(quad);
    EXPECT_EQ(vh->get_currentVertCount(), 8);
    ASSERT_EQ(vh->get_currentIndexCount(), 12);
    const int32_t added[6] = {4, 5, 6, 6, 7, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(vh->m_Indices->get_Item(6 + i), added[i]);
    EXPECT_EQ(RaisedBy([&] { vh->AddUIVertexQuad(qorvax::NewArray<te::UIVertex>(3)); }), "System.IndexOutOfRangeException");
    EXPECT_EQ(RaisedBy([&] { vh->PopulateUIVertex(v, 99); }), "System.ArgumentOutOfRangeException");

    // The triangle list and back: one record per index.
    qorvax::List<te::UIVertex>* stream = Stream(vh);
    EXPECT_EQ(stream->get_Count(), 12);
    vh->Clear();
    EXPECT_EQ(vh->get_currentVertCount(), 0);
    vh->AddUIVertexTriangleStream(stream);
    EXPECT_EQ(vh->get_currentVertCount(), 12);
    EXPECT_EQ(vh->m_Indices->get_Item(11), 11);

    vh->Dispose();
    EXPECT_EQ(RaisedBy([&] { vh->get_currentVertCount(); }), "System.NullReferenceException");
    EXPECT_EQ(RaisedBy([&] { vh->AddTriangle(0, 1, 2); }), "System.NullReferenceException");
}

TEST_F(VertexHelperWorld, FillMeshTakesUpTo64999VerticesAndRefuses65000LeavingTheMeshEmpty)
{
    auto* mesh = qorvax::New<te::Mesh>();
    ui::VertexHelper* vh = Quad(200);
    vh->FillMesh(mesh);
    // Back through a helper made from the mesh: the same streams and indices.
    auto* copy = qorvax::New<ui::VertexHelper>(mesh);
    ASSERT_EQ(copy->get_currentVertCount(), 4);
    ASSERT_EQ(copy->get_currentIndexCount(), 6);
    te::UIVertex v{};
    copy->PopulateUIVertex(v, 3);
    EXPECT_EQ(v.position, (te::Vector3{10, 0, 0}));
    EXPECT_EQ(v.color.a, 200);
    EXPECT_EQ(v.uv0, (te::Vector2{1, 0}));
    EXPECT_EQ(copy->m_Indices->get_Item(5), 0);

    for (int32_t count : {64999, 65000})
    {
        vh->Clear();
        for (int32_t i = 0; i < count; ++i)
            vh->AddVert(te::Vector3{float(i), 0, 0}, te::Color32{}, te::Vector2{});
        const std::string raised = RaisedBy([&] { vh->FillMesh(mesh); });
        EXPECT_EQ(mesh->get_vertices()->Length(), count == 64999 ? 64999 : 0) << count;
        EXPECT_EQ(raised, count == 64999 ? "" : "System.ArgumentException") << count;
    }
}

// An outline of one quad: four shifted, recoloured copies first, then the quad itself.
TEST_F(VertexHelperWorld, OutlineAddsFourShiftedCopiesUnderTheQuad)
{
    auto* outline = Effect<ui::Outline>();
    outline->set_effectColor(te::Color{1, 0, 0, 0.502f});
    outline->set_effectDistance(te::Vector2{2, 3});
    ui::VertexHelper* vh = Quad(128);
    qorvax::List<te::UIVertex>* before = Stream(vh);
    outline->ModifyMesh(vh);
    qorvax::List<te::UIVertex>* after = Stream(vh);
    ASSERT_EQ(after->get_Count(), 30);
    const float shifts[4][2] = {{2, 3}, {2, -3}, {-2, 3}, {-2, -3}};
    for (int copy = 0; copy < 5; ++copy)
        for (int i = 0; i < 6; ++i)
        {
            const te::UIVertex& original = before->get_Item(i);
            const te::UIVertex& vertex = after->get_Item(6 * copy + i);
            const float dx = copy < 4 ? shifts[copy][0] : 0, dy = copy < 4 ? shifts[copy][1] : 0;
            EXPECT_EQ(vertex.position, (te::Vector3{original.position.x + dx, original.position.y + dy, 0}))
                << copy << "," << i;
            // 0.502 x 255 gives 128; with the graphic's alpha 128 x 128 / 255 = 64.
            const te::Color32 expected = copy < 4 ? te::Color32{255, 0, 0, 64} : original.color;
            EXPECT_EQ(vertex.color.r, expected.r);
            EXPECT_EQ(vertex.color.a, expected.a) << copy << "," << i;
        }
}

TEST_F(VertexHelperWorld, ShadowSettingsAndTheGraphicAlpha)
{
    auto* shadow = Effect<ui::Shadow>();
    EXPECT_EQ(shadow->get_effectDistance(), (te::Vector2{1, -1}));
    EXPECT_EQ(shadow->get_effectColor().a, 0.5f);
    EXPECT_TRUE(shadow->get_useGraphicAlpha());
    shadow->set_effectDistance(te::Vector2{700, -900});
    EXPECT_EQ(shadow->get_effectDistance(), (te::Vector2{600, -600}));

    shadow->set_effectColor(te::Color{0, 0, 1, 0.502f});
    struct Case
    {
        bool useGraphicAlpha;
        uint8_t shadowAlpha;
    };
    for (const Case c : {Case{true, 64}, Case{false, 128}})
    {
        shadow->set_useGraphicAlpha(c.useGraphicAlpha);
        ui::VertexHelper* vh = Quad(128);
        shadow->ModifyMesh(vh);
        qorvax::List<te::UIVertex>* after = Stream(vh);
        ASSERT_EQ(after->get_Count(), 12);
        EXPECT_EQ(after->get_Item(1).position, (te::Vector3{600, -590, 0}));
        EXPECT_EQ(after->get_Item(1).color.a, c.shadowAlpha);
        EXPECT_EQ(after->get_Item(7).position, (te::Vector3{0, 10, 0}));
        EXPECT_EQ(after->get_Item(7).color.a, 128);
    }

    // Disabled, it leaves the mesh alone.
    shadow->set_enabled(false);
    ui::VertexHelper* vh = Quad(255);
    shadow->ModifyMesh(vh);
    EXPECT_EQ(vh->get_currentVertCount(), 4);
}

TEST_F(VertexHelperWorld, PositionAsUV1CopiesEachPositionAndMeshFormsGoThroughAHelper)
{
    auto* effect = Effect<ui::PositionAsUV1>();
    auto* vh = qorvax::New<ui::VertexHelper>();
    vh->AddVert(te::Vector3{10, 20, 0}, te::Color32{}, te::Vector2{});
    effect->ModifyMesh(vh);
    te::UIVertex v{};
    vh->PopulateUIVertex(v, 0);
    EXPECT_EQ(v.uv1, (te::Vector2{10, 20}));

    // The mesh form: made into a helper, modified and written back into the same mesh.
    auto* mesh = qorvax::New<te::Mesh>();
    Quad(255)->FillMesh(mesh);
    effect->ModifyMesh(mesh);
    qorvax::Array<te::Vector2>* uv2 = mesh->get_uv2();
    ASSERT_EQ(uv2->Length(), 4);
    EXPECT_EQ(uv2->Data()[2], (te::Vector2{10, 10}));
    EXPECT_EQ(mesh->get_triangles()->Length(), 6);
}
} // namespace
