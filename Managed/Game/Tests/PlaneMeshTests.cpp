// Built planes against their grid formulas, the faceted plane's own corners, and the wave surface
// with its floaters against the sine formula on live objects.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Managed/Game/Screens/PlaneMeshBuilder.h"
#include "Managed/Game/Screens/WaveMesh.h"
#include "Managed/Game/Tests/SizedScreenWorld.h"
#include "Managed/Game/Tests/VectorExpectations.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Time.h"

namespace
{
namespace te = TovraEngine;
using game_tests::ExpectVectorNear;

class PlaneMeshes : public game_tests::ClockedScreenWorld
{
protected:
    PlaneMeshes() : ClockedScreenWorld(640, 480) {}
    te::GameObject* Made(const char* name, te::Vector3 at)
    {
        auto* gameObject = Tracked(qorvax::New<te::GameObject>(qorvax::StringNew(name)));
        gameObject->get_transform()->set_position(at);
        return gameObject;
    }
};

TEST_F(PlaneMeshes, ATwoByOnePlaneHasItsGridCoordinatesAndCellsInVertexOrder)
{
    te::Mesh* mesh = Tracked(Game::PlaneMeshBuilder::CreatePlane(2, 1, 4.0f, 2.0f));
    ASSERT_NE(mesh, nullptr);
    qorvax::Array<te::Vector3>* positions = mesh->get_vertices();
    qorvax::Array<te::Vector2>* uvs = mesh->get_uv();
    qorvax::Array<te::Color>* colours = mesh->get_colors();
    ASSERT_EQ(positions->Length(), 6);
    for (int32_t j = 0; j <= 1; ++j)
        for (int32_t i = 0; i <= 2; ++i)
        {
            const int32_t v = j * 3 + i;
            ExpectVectorNear((*positions)[v], {-2.0f + 2.0f * float(i), 0.0f, -1.0f + 2.0f * float(j)});
            EXPECT_FLOAT_EQ((*uvs)[v].x, float(i) / 2.0f);
            EXPECT_FLOAT_EQ((*uvs)[v].y, float(j));
            const te::Color c = (*colours)[v];
            EXPECT_TRUE(c.r >= 0.0f && c.r <= 1.0f) << v;
            EXPECT_EQ(c.g, 0.0f);
            EXPECT_EQ(c.b, 0.0f);
            EXPECT_EQ(c.a, 1.0f);
        }
    qorvax::Array<int32_t>* triangles = mesh->get_triangles();
    ASSERT_EQ(triangles->Length(), 12);
    // Cell i with a = i, b = a + 1, c = a + 3, d = c + 1: c, b, a, d, b, c.
    const std::vector<int32_t> expected = {3, 1, 0, 4, 1, 3, 4, 2, 1, 5, 2, 4};
    EXPECT_EQ(std::vector<int32_t>(triangles->begin(), triangles->end()), expected);
    for (const te::Vector3& n : *mesh->get_normals())
        ExpectVectorNear(n, {0.0f, 1.0f, 0.0f}, 1e-5f);
}

TEST_F(PlaneMeshes, APlaneWithoutSegmentsIsRefused)
{
    for (auto [x, z] : {std::pair{0, 1}, std::pair{3, 0}, std::pair{-1, -1}})
        EXPECT_EQ(Game::PlaneMeshBuilder::CreatePlane(x, z, 1.0f, 1.0f), nullptr) << x << " " << z;
}

TEST_F(PlaneMeshes, TheFacetedPlaneGivesEveryTriangleCornerItsOwnVertex)
{
    te::Mesh* mesh = Tracked(Game::PlaneMeshBuilder::CreateFacetedPlane());
    const int32_t n = 30 * 30 * 6;
    ASSERT_EQ(n, 5400);
    qorvax::Array<int32_t>* triangles = mesh->get_triangles();
    qorvax::Array<te::Vector3>* positions = mesh->get_vertices();
    ASSERT_EQ(positions->Length(), n);
    ASSERT_EQ(triangles->Length(), n);
    ASSERT_EQ(mesh->get_uv2()->Length(), n);
    for (int32_t k = 0; k < n; ++k)
        ASSERT_EQ((*triangles)[k], k);
    // Corner k of cell (i, j) lies on the 1-wide grid from -15: corners c, b, a, d, b, c.
    const int32_t offsets[6][2] = {{0, 1}, {1, 0}, {0, 0}, {1, 1}, {1, 0}, {0, 1}};
    for (int32_t cell : {0, 31, 899})
        for (int32_t corner = 0; corner < 6; ++corner)
        {
            const int32_t i = cell % 30, j = cell / 30;
            const te::Vector3 expected{-15.0f + float(i + offsets[corner][0]), 0.0f, -15.0f + float(j + offsets[corner][1])};
            ExpectVectorNear((*positions)[cell * 6 + corner], expected, 1e-4f);
            ExpectVectorNear((*mesh->get_normals())[cell * 6 + corner], {0.0f, 1.0f, 0.0f}, 1e-5f);
        }
}

TEST_F(PlaneMeshes, TheWaveMovesEachVertexBySineOfItsPhaseAndCarriesItsFloaters)
{
    te::Mesh* source = Tracked(Game::PlaneMeshBuilder::CreatePlane(4, 4, 8.0f, 8.0f));
    qorvax::Array<te::Color>* stored = source->get_colors();
    const std::vector<te::Color> colours(stored->begin(), stored->end());
    ASSERT_EQ(colours.size(), 25u);
    qorvax::Array<te::Vector3>* positions = source->get_vertices();
    const std::vector<te::Vector3> base(positions->begin(), positions->end());
    struct Case
    {
        float amplitude;
        te::Vector3 floaterAt;
        int expectedBound; // vertices within 1.1 of the floater
    };
    // The grid is 2 apart: a floater on a vertex binds that one; one at (1, 0, 1) binds none (√2 > 1.1).
    const Case cases[] = {{0.0f, {0, 0, 0}, 1}, {0.5f, {2, 0, 2}, 1}, {0.5f, {1, 0, 1}, 0}, {0.5f, {0.5f, 0, 0}, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.amplitude);
        te::GameObject* surface = Made("Surface", {0, 0, 0});
        surface->AddComponent<te::MeshFilter>();
        te::GameObject* floater = Made("Floater", c.floaterAt);
        OwnScriptOf<Game::WaveMesh>();
        Game::WaveMesh* wave = nullptr;
        try
        {
            wave = surface->AddComponent<Game::WaveMesh>();
        }
        catch (const qorvax::ManagedException& e)
        {
            FAIL() << e.Get()->GetMessage();
        }
        wave->amplitude = c.amplitude;
        wave->sourceMesh = source;
        wave->floaters->Add(floater->get_transform());
        try
        {
            Frame(0.25);
        }
        catch (const qorvax::ManagedException& e)
        {
            FAIL() << e.Get()->GetMessage();
        }
        ASSERT_EQ(wave->bindings->get_Count(), 1);
        ASSERT_EQ(wave->bindings->get_Item(0)->vertexIndices->get_Count(), c.expectedBound);
        Frame(0.25);
        const float t = te::Time::get_time();
        te::Mesh* shown = surface->GetComponent<te::MeshFilter>()->get_sharedMesh();
        ASSERT_NE(shown, source);
        qorvax::Array<te::Vector3>* moved = shown->get_vertices();
        float boundHeight = 0.0f;
        for (size_t i = 0; i < base.size(); ++i)
        {
            const te::Vector3 v = base[i];
            const float phase = 0.1f * (v.x + 0.5f * v.z) + 0.1f * v.z + (0.1f * colours[i].r + 1.0f * t);
            const float y = v.y + std::sin(phase) * c.amplitude;
            EXPECT_NEAR((*moved)[int32_t(i)].y, y, 1e-5f) << i;
            if (c.expectedBound == 1 && te::Vector3::Distance(v, c.floaterAt) <= 1.1f)
                boundHeight = y;
        }
        ExpectVectorNear((*source->get_vertices())[0], base[0]);
        const te::Vector3 at = floater->get_transform()->get_position();
        if (c.expectedBound == 0)
            ExpectVectorNear(at, c.floaterAt);
        else
            ExpectVectorNear(at, {c.floaterAt.x, boundHeight, c.floaterAt.z}, 1e-5f);
        if (c.amplitude == 0.0f)
            ExpectVectorNear(floater->get_transform()->get_up(), {0, 1, 0}, 1e-5f);
        surface->SetActive(false);
    }
}

TEST_F(PlaneMeshes, TwoVerticesAtOnePlaceWithOtherRedsMoveApart)
{
    te::GameObject* surface = Made("Surface", {0, 0, 0});
    surface->AddComponent<te::MeshFilter>();
    auto* source = Tracked(qorvax::New<te::Mesh>());
    auto* vertices = qorvax::NewArray<te::Vector3>(3);
    (*vertices)[0] = {1, 0, 1};
    (*vertices)[1] = {1, 0, 1};
    (*vertices)[2] = {2, 0, 1};
    auto* colours = qorvax::NewArray<te::Color>(3);
    (*colours)[0] = {0, 0, 0, 1};
    (*colours)[1] = {1, 0, 0, 1};
    (*colours)[2] = {0, 0, 0, 1};
    auto* triangles = qorvax::NewArray<int32_t>(3);
    (*triangles)[0] = 0;
    (*triangles)[1] = 1;
    (*triangles)[2] = 2;
    source->set_vertices(vertices);
    source->set_colors(colours);
    source->set_triangles(triangles);
    source->RecalculateNormals();
    OwnScriptOf<Game::WaveMesh>();
    auto* wave = surface->AddComponent<Game::WaveMesh>();
    wave->sourceMesh = source;
    wave->colourPhase = 2.0f;
    Frame(0.25);
    qorvax::Array<te::Vector3>* moved = surface->GetComponent<te::MeshFilter>()->get_sharedMesh()->get_vertices();
    const float t = te::Time::get_time();
    for (int32_t i : {0, 1})
        EXPECT_NEAR((*moved)[i].y, std::sin(0.1f * 1.5f + 0.1f + 2.0f * float(i) + t) * 0.5f, 1e-5f) << i;
    EXPECT_GT(std::fabs((*moved)[0].y - (*moved)[1].y), 0.1f);
}

TEST_F(PlaneMeshes, WithoutASourceMeshTheWaveBindsNothingAndDoesNothing)
{
    te::GameObject* surface = Made("Surface", {0, 0, 0});
    surface->AddComponent<te::MeshFilter>();
    te::GameObject* floater = Made("Floater", {0, 0, 0});
    OwnScriptOf<Game::WaveMesh>();
    auto* wave = surface->AddComponent<Game::WaveMesh>();
    wave->floaters->Add(floater->get_transform());
    Frame(0.25);
    Frame(0.25);
    ASSERT_EQ(wave->bindings->get_Count(), 1);
    EXPECT_EQ(wave->bindings->get_Item(0)->vertexIndices->get_Count(), 0);
    ExpectVectorNear(floater->get_transform()->get_position(), {0, 0, 0});
}
} // namespace
