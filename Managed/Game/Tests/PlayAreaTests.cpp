// The play area on live objects: the x-z box of its collider with both ends inside, the clamp,
// the marker effect set, replaced and removed and following the player, the positions of the
// spawn point sets, and the game flow handing it the stage's marker.
#include <gtest/gtest.h>

#include "Managed/Game/Data/CompositeRecord.h"
#include "Managed/Game/Tests/BehaviourTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Tests/VectorExpectations.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/TovraEngine/Transform.h"

namespace
{
namespace te = TovraEngine;
using game_tests::ExpectVectorNear;

class PlayAreas : public game_tests::BehaviourWorld
{
protected:
    static int32_t EffectCount() { return Game::NamedObjectSpawner::get_Instance()->get_Effects()->get_Count(); }
};

TEST_F(PlayAreas, TheBoxHoldsItsEdgesAndClampsInXAndZ)
{
    Game::PlayArea* area = MakePlayArea({0, 0, 0}, {5, 1, 5});
    struct Case
    {
        float x, z;
        bool inside;
    };
    for (const Case& c : {Case{5.0f, -5.0f, true}, Case{5.01f, 0.0f, false}, Case{0.0f, 0.0f, true},
                          Case{-5.0f, 5.0f, true}, Case{0.0f, -5.01f, false}})
        EXPECT_EQ(area->IsInside(c.x, c.z), c.inside) << c.x << ", " << c.z;
    ExpectVectorNear(area->ClampInside(7.0f, 3.0f, -9.0f), {5, 3, -5});
    ExpectVectorNear(area->ClampInside(1.0f, -8.0f, 2.0f), {1, -8, 2});
    // Moved, the box goes with its object.
    Game::PlayArea* moved = MakePlayArea({10, 0, 0}, {5, 1, 5});
    EXPECT_TRUE(moved->IsInside(15.0f, 0.0f));
    EXPECT_FALSE(moved->IsInside(4.9f, 0.0f));
    // Without a collider every point is outside and kept.
    moved->area = nullptr;
    EXPECT_FALSE(moved->IsInside(10.0f, 0.0f));
    ExpectVectorNear(moved->ClampInside(70.0f, 1.0f, -90.0f), {70, 1, -90});
}

TEST_F(PlayAreas, TheMarkerIsReplacedRemovedAndFollowsThePlayer)
{
    Game::PlayArea* area = MakePlayArea({0, 0, 0}, {5, 1, 5});
    auto* placeholder = Tracked(qorvax::New<te::GameObject>(qorvax::StringNew("Placeholder")));
    area->placeholder = placeholder;
    area->SetMarker(qorvax::StringNew("Markers/Stage"));
    EndFrame();
    EXPECT_TRUE(te::Object::op_Equality(placeholder, nullptr));
    Game::SpawnedEffect* first = area->get_Marker();
    ASSERT_FALSE(te::Object::op_Equality(first, nullptr));
    const int32_t firstId = first->get_Id();
    EXPECT_EQ(EffectCount(), 1);
    // The same name again: the first goes and the marker is made anew.
    area->SetMarker(qorvax::StringNew("Markers/Stage"));
    EndFrame();
    EXPECT_TRUE(te::Object::op_Equality(first, nullptr));
    ASSERT_FALSE(te::Object::op_Equality(area->get_Marker(), nullptr));
    EXPECT_NE(area->get_Marker()->get_Id(), firstId);
    EXPECT_EQ(EffectCount(), 1);
    // Two letters (or none): the marker goes and none is shown.
    for (const char* name : {"Mk", static_cast<const char*>(nullptr)})
    {
        area->SetMarker(qorvax::StringNew("Markers/Stage"));
        area->SetMarker(name == nullptr ? nullptr : qorvax::StringNew(name));
        EndFrame();
        EXPECT_TRUE(te::Object::op_Equality(area->get_Marker(), nullptr));
        EXPECT_EQ(EffectCount(), 0);
    }
}

TEST_F(PlayAreas, TheMarkerStaysWithoutAPlayerAndFollowsOne)
{
    // The marker's display object is its prefab's instance: a stored prefab gives it one.
    Tovra::GameObject& prefab = NewGameObject("MarkerPrefab");
    AddResource("Markers/Stage", prefab);
    Game::PlayArea* area = MakePlayArea({0, 0, 0}, {5, 1, 5});
    area->SetMarker(qorvax::StringNew("Markers/Stage"));
    Frame(0.02);
    te::GameObject* shown = area->get_Marker()->get_Instance();
    ASSERT_FALSE(te::Object::op_Equality(shown, nullptr));
    shown->get_transform()->set_position({1, 0, 1});
    area->Update();
    ExpectVectorNear(shown->get_transform()->get_position(), {1, 0, 1});
    game_tests::TestPlayer* player = MakePlayer("Player", {3, 0, -2}, 1.0f, 0.0f);
    area->Update();
    ExpectVectorNear(shown->get_transform()->get_position(), {3, 0, -2});
    player->get_Mover()->SetPosition(-4.0f, 0.0f, 4.0f);
    area->Update();
    ExpectVectorNear(shown->get_transform()->get_position(), {-4, 0, 4});
}

TEST_F(PlayAreas, TheGameFlowHandsTheAreaTheStagesMarkerAtTheIndex)
{
    Game::PlayArea* area = MakePlayArea({0, 0, 0}, {5, 1, 5});
    Game::GameFlow* flow = Game::GameFlow::get_Instance();
    // Without a stage record the area is left alone.
    flow->SetLevelIndex(1);
    EXPECT_EQ(flow->levelIndex, 1);
    EXPECT_TRUE(te::Object::op_Equality(area->get_Marker(), nullptr));
    auto* record = qorvax::New<Game::CompositeRecord>(game_tests::Row({{"id", "2"}}));
    record->firstList->Add(qorvax::StringNew("Markers/Zero"));
    record->firstList->Add(qorvax::StringNew("Markers/One"));
    flow->levelRecord = record;
    flow->SetLevelIndex(1);
    ASSERT_FALSE(te::Object::op_Equality(area->get_Marker(), nullptr));
    EXPECT_EQ(qorvax::Utf16ToUtf8(area->get_Marker()->get_gameObject()->get_name()->View()), "Markers/One");
    // An index past the list names nothing: the marker goes.
    flow->SetLevelIndex(5);
    EndFrame();
    EXPECT_TRUE(te::Object::op_Equality(area->get_Marker(), nullptr));
    flow->levelIndex = 0;
}

TEST_F(PlayAreas, ARecordPositionWithoutItsSetIsTheOrigin)
{
    ExpectVectorNear(Game::PlayArea::GetRecordPosition(12345), {0, 0, 0});
}
} // namespace
