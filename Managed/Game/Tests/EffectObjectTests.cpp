// The named object spawner and its effects on live objects: the inactive instance switched on at
// the first frame, replay in mode 2 and removal once nothing plays in every other mode, scaling,
// an effect on a unit's attachment point that goes with its unit or tells its state it has
// finished, and the unit action relay's clips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Screens/SoundSource.h"
#include "Managed/Game/Tests/VectorExpectations.h"
#include "Managed/Game/Tests/ViewTestWorld.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/UnitActionRelay.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/AnimationState.h"

namespace
{
namespace te = TovraEngine;
namespace lit = Game::Literals;
using game_tests::ExpectVectorNear;
using game_tests::TestUnit;
using game_tests::UnitLog;
using Game::NamedObjectSpawner;
using Game::SpawnedEffect;

const char* const kEffectPath = "Test/Effects/Pulse";
const char* const kPulse = "Pulse";

class EffectObjects : public game_tests::ViewWorld
{
protected:
    void SetUp() override
    {
        ViewWorld::SetUp();
        Tovra::GameObject& prefab = NewGameObject(kEffectPath);
        AddLegacyAnimation(prefab, {kPulse});
        AddResource(kEffectPath, prefab);
    }
    static NamedObjectSpawner* Spawner() { return NamedObjectSpawner::get_Instance(); }
    static SpawnedEffect* Spawn(int32_t mode, const char* path = kEffectPath)
    {
        return Spawner()->Spawn(1, 2, 3, 0, 0, 0, 1, qorvax::StringNew(path), 1.0f, mode);
    }
    static te::Animation* AnimationOf(SpawnedEffect* effect)
    {
        return effect->get_Instance()->GetComponent<te::Animation>();
    }
    static bool Kept(SpawnedEffect* effect) { return Spawner()->get_Effects()->ContainsKey(effect->get_Id()); }
};

TEST_F(EffectObjects, ASpawnedEffectWaitsInactiveForItsFirstFrame)
{
    SpawnedEffect* effect = Spawn(1);
    ASSERT_NE(effect, nullptr);
    te::GameObject* holder = effect->get_gameObject();
    EXPECT_EQ(effect->get_Id(), holder->GetInstanceID());
    EXPECT_EQ(holder->get_name()->ToUTF8(), kEffectPath);
    EXPECT_EQ(holder->get_transform()->get_parent(), Spawner()->root->get_transform());
    EXPECT_EQ(Spawner()->root->get_name()->ToUTF8(), lit::kObjectEffectRoot);
    ExpectVectorNear(holder->get_transform()->get_position(), {1, 2, 3});
    ASSERT_NE(effect->get_Instance(), nullptr);
    EXPECT_EQ(effect->get_Instance()->get_transform()->get_parent(), holder->get_transform());
    EXPECT_FALSE(effect->get_Instance()->get_activeSelf());
    EXPECT_TRUE(effect->get_Playing());
    EXPECT_EQ(effect->get_Mode(), 1);
    EXPECT_TRUE(Kept(effect));

    // The pulse does not play on its own: the first frame finds nothing running and removes it.
    effect->Tick();
    EXPECT_FALSE(Kept(effect));
    EndFrame();
    EXPECT_TRUE(te::Object::op_Equality(effect, nullptr));
}

TEST_F(EffectObjects, ALoopingEffectReplaysOnceEverythingHasFinished)
{
    SpawnedEffect* effect = Spawn(2);
    effect->Tick();
    EXPECT_TRUE(effect->get_Instance()->get_activeSelf());
    EXPECT_TRUE(Kept(effect));
    EXPECT_TRUE(effect->get_Playing());
    EXPECT_TRUE(AnimationOf(effect)->get_isPlaying());
    for (int round = 0; round < 2; ++round)
    {
        AnimationOf(effect)->Stop();
        effect->Tick();
        EXPECT_TRUE(AnimationOf(effect)->get_isPlaying()) << round;
        EXPECT_TRUE(Kept(effect));
    }
    effect->Stop();
    EXPECT_FALSE(effect->get_Playing());
    EXPECT_FALSE(AnimationOf(effect)->get_isPlaying());
    EXPECT_FALSE(effect->RefreshPlaying());
}

TEST_F(EffectObjects, OnlyAPositiveScaleScalesTheEffectObject)
{
    SpawnedEffect* effect = Spawn(2);
    te::Transform* holder = effect->get_transform();
    for (float s : {0.0f, -1.0f})
    {
        effect->SetScale(s);
        effect->SetScaleAndRate(s);
        ExpectVectorNear(holder->get_localScale(), {1, 1, 1});
    }
    effect->SetScale(2.0f);
    ExpectVectorNear(holder->get_localScale(), {2, 2, 2});
    effect->SetScaleAndRate(0.5f);
    ExpectVectorNear(holder->get_localScale(), {0.5f, 0.5f, 0.5f});
    effect->SetPosition(4, 5, 6);
    ExpectVectorNear(effect->get_Instance()->get_transform()->get_position(), {4, 5, 6});
}

TEST_F(EffectObjects, AnEffectWithoutItsPrefabOrInstanceRemovesItselfOnItsFirstFrame)
{
    SpawnedEffect* effect = Spawn(2, "Test/Effects/Missing");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->get_Instance(), nullptr);
    EXPECT_TRUE(Kept(effect));
    effect->Tick();
    EXPECT_FALSE(Kept(effect));

    // So does one whose instance was destroyed elsewhere.
    SpawnedEffect* bereft = Spawn(2);
    te::Object::DestroyImmediate(bereft->get_Instance());
    bereft->Tick();
    EXPECT_FALSE(Kept(bereft));
}

TEST_F(EffectObjects, RemovalAndClearingDestroyInstancesAndTheRoot)
{
    SpawnedEffect* first = Spawn(2);
    SpawnedEffect* second = Spawn(2);
    te::GameObject* instance = first->get_Instance();
    Spawner()->Remove(first->get_Id());
    Spawner()->Remove(first->get_Id());
    EXPECT_FALSE(Kept(first));
    EXPECT_EQ(first->get_Instance(), nullptr);
    // An effect destroyed elsewhere only leaves its entry.
    te::Object::DestroyImmediate(second->get_gameObject());
    EXPECT_TRUE(Kept(second));
    Spawner()->Remove(second->get_Id());
    EXPECT_FALSE(Kept(second));

    SpawnedEffect* third = Spawn(2);
    te::GameObject* root = Spawner()->root;
    Spawner()->ClearAll();
    EXPECT_EQ(Spawner()->get_Effects()->get_Count(), 0);
    EXPECT_EQ(third->get_Instance(), nullptr);
    EndFrame();
    EXPECT_TRUE(te::Object::op_Equality(instance, nullptr));
    EXPECT_TRUE(te::Object::op_Equality(root, nullptr));
    EXPECT_TRUE(te::Object::op_Equality(third, nullptr));
    // The spawner makes a new root for the next effect.
    EXPECT_NE(Spawn(1), nullptr);
}

TEST_F(EffectObjects, AnAttachedEffectSitsOnItsPointAndGoesWithItsUnit)
{
    TestUnit* unit = MakeModelUnit({}, {lit::kAttachmentNames[13]});
    EXPECT_EQ(Spawner()->SpawnAttached(nullptr, qorvax::StringNew(kEffectPath), 1.0f, 2, 13), nullptr);
    Game::UnitAttachedEffect* effect = Spawner()->SpawnAttached(unit, qorvax::StringNew(kEffectPath), 1.0f, 2, 13);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->get_Unit(), unit);
    EXPECT_EQ(effect->get_Instance()->get_transform()->get_parent(), unit->get_View()->GetAttachment(13));
    effect->Tick();
    EXPECT_TRUE(Kept(effect));
    te::Object::DestroyImmediate(unit->get_gameObject());
    effect->Tick();
    EXPECT_FALSE(Kept(effect));

    // A unit without the point gets an effect with nothing loaded, which removes itself.
    TestUnit* bare = MakeModelUnit({}, {});
    Game::UnitAttachedEffect* unplaced = Spawner()->SpawnAttached(bare, qorvax::StringNew(kEffectPath), 1.0f, 2, 13);
    ASSERT_NE(unplaced, nullptr);
    EXPECT_EQ(unplaced->get_Instance(), nullptr);
    unplaced->Tick();
    EXPECT_FALSE(Kept(unplaced));
}

TEST_F(EffectObjects, AFinishedAttachedEffectTellsItsUnitsStateWithCode3)
{
    TestUnit* unit = MakeModelUnit({}, {lit::kAttachmentNames[15]});
    unit->Tick();
    UnitLog().clear();
    Game::UnitAttachedEffect* effect = Spawner()->SpawnAttached(unit, qorvax::StringNew(kEffectPath), 1.0f, 1, 15);
    effect->Tick();
    EXPECT_EQ(UnitLog(), std::vector<std::string>{"message 3"});
    EXPECT_FALSE(Kept(effect));
}

class Relay : public game_tests::ViewWorld
{
protected:
    void SetUp() override
    {
        ViewWorld::SetUp();
        OwnScriptOf<Game::SoundSource>();
    }
    TestUnit* AnimatedUnit()
    {
        Tovra::GameObject& gameObject = NewGameObject("Relayed");
        AddLegacyAnimation(gameObject, {lit::kClipRun, lit::kClipIdle, lit::kClipGrow, lit::kClipMiss,
                                        lit::kClipCaught, lit::kClipReaction, lit::kClipActorLoop, lit::kClipDeath});
        TestUnit* unit = AddScript<TestUnit>(gameObject);
        unit->Init(DefaultRecord(), nullptr, 0, 0, 0, 0, 0, 0, 1);
        return unit;
    }
    static int WrapModeOf(TestUnit* unit, const char* clip)
    {
        return Native<::Animation>(unit->GetComponent<te::Animation>())->GetState(clip)->GetWrapMode();
    }
};

TEST_F(Relay, EachRequestPlaysItsClipRunAtTheGivenSpeedAndTheRestAt1)
{
    TestUnit* unit = AnimatedUnit();
    auto* animator = dynamic_cast<Game::UnitAnimator*>(unit->get_Animator());
    ASSERT_NE(animator, nullptr);
    Game::UnitActionRelay* relay = Game::UnitActionRelay::get_Instance();
    using Request = void (*)(Game::UnitActionRelay*, Game::Unit*);
    const struct
    {
        Request request;
        const char* clip;
        float speed;
        int wrapMode;
    } cases[] = {
        {[](Game::UnitActionRelay* r, Game::Unit* u) { r->PlayRun(u, 0.7f); }, lit::kClipRun, 0.7f, 2},
        {[](Game::UnitActionRelay* r, Game::Unit* u) { r->PlayIdle(u); }, lit::kClipIdle, 1.0f, 2},
        {[](Game::UnitActionRelay* r, Game::Unit* u) { r->PlayIdleAgain(u); }, lit::kClipIdle, 1.0f, 2},
        {[](Game::UnitActionRelay* r, Game::Unit* u) { r->PlayGrow(u); }, lit::kClipGrow, 1.0f, 2},
        {[](Game::UnitActionRelay* r, Game::Unit* u) { r->PlayMiss(u); }, lit::kClipMiss, 1.0f, 1},
        {[](Game::UnitActionRelay* r, Game::Unit* u) { r->PlayCaught(u); }, lit::kClipCaught, 1.0f, 1},
        {[](Game::UnitActionRelay* r, Game::Unit* u) { r->PlayReaction(u); }, lit::kClipReaction, 1.0f, 1},
        {[](Game::UnitActionRelay* r, Game::Unit* u) { r->PlayActorLoop(u); }, lit::kClipActorLoop, 1.0f, 2},
        {[](Game::UnitActionRelay* r, Game::Unit* u) { r->PlayDeath(u); }, lit::kClipDeath, 1.0f, 1},
    };
    for (const auto& c : cases)
    {
        c.request(relay, unit);
        ASSERT_NE(animator->get_ClipName(), nullptr) << c.clip;
        EXPECT_EQ(animator->get_ClipName()->ToUTF8(), c.clip);
        EXPECT_FLOAT_EQ(animator->get_Speed(), c.speed) << c.clip;
        EXPECT_EQ(WrapModeOf(unit, c.clip), c.wrapMode) << c.clip;
    }
}

TEST_F(Relay, TheMissRequestPlaysTheMissSoundFirst)
{
    TestUnit* unit = AnimatedUnit();
    Game::SoundPlayer* sounds = Game::SoundPlayer::get_Instance();
    const auto missEntries = [&] {
        int count = 0;
        for (int32_t i = 0; i < sounds->pool->get_Count(); ++i)
            if (sounds->pool->get_Item(i)->clipName->ToUTF8() == lit::kSoundMiss)
                ++count;
        return count;
    };
    const int before = missEntries();
    Game::UnitActionRelay::get_Instance()->PlayMiss(unit);
    EXPECT_EQ(missEntries(), before + 1);
    Game::UnitActionRelay::get_Instance()->PlayMiss(nullptr);
    sounds->ClearSounds();
}

TEST_F(Relay, ADestroyedUnitIsNoRequestAndAUnitWithoutAnAnimatorRaises)
{
    TestUnit* unit = AnimatedUnit();
    te::Object::DestroyImmediate(unit->get_gameObject());
    Game::UnitActionRelay::get_Instance()->PlayDeath(unit);
    Game::UnitActionRelay::get_Instance()->PlayMiss(unit);
    TestUnit* still = MakeUnit("Still", {0, 0, 0}, false);
    EXPECT_THROW(Game::UnitActionRelay::get_Instance()->PlayIdle(still), qorvax::ManagedException);
}
} // namespace
