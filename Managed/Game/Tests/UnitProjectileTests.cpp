// Unit projectiles and the effect spawner over the unit and named-object spawners: hits only on
// the owner's target with the hit-effect kinds played in order, the end once the owner or its
// target is gone, projectiles fired from a named point of the unit's model along the arc, and
// effects that follow a unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Qorvax/Exception.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ArcMotion.h"
#include "Managed/Game/Screens/EffectSpawner.h"
#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Screens/TimedEffect.h"
#include "Managed/Game/Screens/TriggerRelay.h"
#include "Managed/Game/Tests/SpawnTestWorld.h"
#include "Managed/Game/Tests/VectorExpectations.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/SpawnedEffect.h"
#include "Managed/Game/Units/UnitProjectile.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Physics.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Transform/Transform.h"

namespace
{
namespace te = TovraEngine;
using game_tests::ExpectVectorNear;

const char* const kShotPath = "Test/Shot";
const char* const kBurstPath = "Test/Burst";
const char* const kSkippedPath = "Test/Skipped";
const char* const kHitSound = "Sounds/Hit";
const char* const kPointName = "Muzzle";

class UnitProjectiles : public game_tests::SpawnWorld
{
protected:
    void SetUp() override
    {
        SpawnWorld::SetUp();
        for (const char* path : {kOtherActorPath, kShotPath, kBurstPath, kSkippedPath})
            StorePrefab(path, false);
        for (auto own : {&GameWorld::OwnScriptOf<Game::UnitProjectile>, &GameWorld::OwnScriptOf<Game::TriggerRelay>,
                         &GameWorld::OwnScriptOf<Game::SoundSource>, &GameWorld::OwnScriptOf<Game::SpawnedEffect>,
                         &GameWorld::OwnScriptOf<Game::EffectFollower>, &GameWorld::OwnScriptOf<Game::TimedEffect>})
            (this->*own)();
        Game::SoundPlayer::get_Instance()->ClearSounds();
        Game::EffectSpawner::get_Instance()->DestroyRoot();
    }
    void TearDown() override
    {
        Game::SoundPlayer::get_Instance()->ClearSounds();
        Game::EffectSpawner::get_Instance()->DestroyRoot();
        EndFrame();
        SpawnWorld::TearDown();
    }
    // An actor unit with a collider, registered in the spawner.
    Game::Unit* Actor(te::Vector3 at)
    {
        Game::Unit* unit = SpawnActor(2, at);
        Tovra::GameObject& native = *static_cast<Tovra::GameObject*>(
            ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(unit->get_gameObject())));
        AddComponent(native, BoxCollider::kClassID, nullptr, nullptr);
        return unit;
    }
    // A hunter with a point of the name one unit above and in front of it, after the target.
    Game::Unit* Hunter(Game::Unit* target)
    {
        Game::Unit* hunter = Actor({0, 0, 0});
        auto* point = Tracked(qorvax::New<te::GameObject>(qorvax::StringNew(kPointName)));
        point->get_transform()->SetParent(hunter->get_transform(), false);
        point->get_transform()->set_localPosition({0.0f, 1.0f, 1.0f});
        hunter->get_Targeting()->SetTarget(target);
        return hunter;
    }
    static Game::AttackDescription* Attack(std::vector<Game::HitEffect*> hits)
    {
        auto* attack = qorvax::New<Game::AttackDescription>();
        attack->prefabName = qorvax::StringNew(kShotPath);
        attack->pointName = qorvax::StringNew(kPointName);
        attack->speed = 30.0f;
        for (Game::HitEffect* hit : hits)
            attack->hitEffects->Add(hit);
        return attack;
    }
    static Game::HitEffect* Hit(int32_t kind, const char* name, int32_t flag = 0)
    {
        return qorvax::New<Game::HitEffect>(kind, qorvax::StringNew(name), flag);
    }
    static std::vector<std::string> EffectNames()
    {
        std::vector<std::string> names;
        Game::NamedObjectSpawner::get_Instance()->get_Effects()->ForEach([&](int32_t, Game::SpawnedEffect* effect) {
            names.push_back(effect->get_gameObject()->get_name()->ToUTF8());
        });
        return names;
    }
    // The spawned effect of the path (the first when there are several).
    static Game::SpawnedEffect* EffectOf(const char* path)
    {
        Game::SpawnedEffect* found = nullptr;
        Game::NamedObjectSpawner::get_Instance()->get_Effects()->ForEach([&](int32_t, Game::SpawnedEffect* effect) {
            if (found == nullptr && effect->get_gameObject()->get_name()->ToUTF8() == path)
                found = effect;
        });
        return found;
    }
    static std::vector<std::string> Sounds()
    {
        std::vector<std::string> names;
        auto* pool = Game::SoundPlayer::get_Instance()->pool;
        for (int32_t i = 0; pool != nullptr && i < pool->get_Count(); ++i)
            names.push_back(pool->get_Item(i)->clipName->ToUTF8());
        return names;
    }
    static std::vector<std::string> Without(std::vector<std::string> names, const char* dropped)
    {
        std::erase(names, std::string(dropped));
        return names;
    }
    bool Alive(te::Object* object)
    {
        EndFrame();
        return !te::Object::op_Equality(object, nullptr);
    }
};

TEST_F(UnitProjectiles, AShotFromTheNamedPointFliesTheArcToTheLaunchPointWithItsSideFlag)
{
    for (int32_t flag : {0, 1})
    {
        Game::Unit* target = Actor({0, 0, 10});
        Game::Unit* hunter = Hunter(target);
        hunter->get_Data()->value2 = flag;
        Game::AttackDescription* attack = Attack({});
        Game::UnitProjectile* shot = Game::EffectSpawner::get_Instance()->SpawnProjectile(hunter, attack, 0, 0, 10);
        ASSERT_NE(shot, nullptr);
        te::GameObject* root = Game::EffectSpawner::get_Instance()->root;
        ASSERT_FALSE(te::Object::op_Equality(root, nullptr));
        EXPECT_EQ(root->get_name()->ToUTF8(), Game::Literals::kObjectProjectileRoot);
        EXPECT_EQ(shot->get_gameObject()->get_name()->ToUTF8(), kShotPath);
        ExpectVectorNear(shot->get_transform()->get_position(), {0, 1, 1});
        EXPECT_EQ(shot->get_Owner(), hunter);
        EXPECT_EQ(shot->get_Attack(), attack);
        EXPECT_EQ(shot->GetSideFlag(0), flag != 0);
        EXPECT_EQ(shot->GetSideFlag(1), flag == 0);
        auto* arc = qorvax::DownCast<Game::ArcMotion>(shot->motion);
        ASSERT_NE(arc, nullptr);
        EXPECT_EQ(arc->get_Speed(), 30.0f);
        EXPECT_FALSE(arc->get_IsIdle());
        // The arc from the point (0, 1, 1) to (0, 0, 10): the last point is the launch target.
        ExpectVectorNear((*arc->get_Path())[9], {0, 0, 10});
        Game::EffectSpawner::get_Instance()->DestroyRoot();
    }
}

TEST_F(UnitProjectiles, NothingIsFiredWithoutAUnitADescriptionOrThePoint)
{
    Game::Unit* target = Actor({0, 0, 10});
    Game::Unit* hunter = Hunter(target);
    Game::EffectSpawner* spawner = Game::EffectSpawner::get_Instance();
    Game::AttackDescription* noPoint = Attack({});
    noPoint->pointName = qorvax::StringNew("Nowhere");
    EXPECT_EQ(spawner->SpawnProjectile(hunter, noPoint, 0, 0, 10), nullptr);
    EXPECT_EQ(spawner->SpawnProjectile(hunter, nullptr, 0, 0, 10), nullptr);
    EXPECT_EQ(spawner->SpawnProjectile(nullptr, Attack({}), 0, 0, 10), nullptr);
    EXPECT_EQ(spawner->SpawnFollowEffect(nullptr, Attack({})), nullptr);
    EXPECT_TRUE(EffectNames().empty());
}

TEST_F(UnitProjectiles, OnlyTheOwnersTargetIsHitAndTheKindsPlayAnEffectASoundOrNothingInOrder)
{
    Game::Unit* target = Actor({0, 0, 10});
    Game::Unit* bystander = Actor({0, 0, 5});
    Game::Unit* hunter = Hunter(target);
    Game::UnitProjectile* shot = Game::EffectSpawner::get_Instance()->SpawnProjectile(
        hunter, Attack({Hit(0, kBurstPath), Hit(5, kSkippedPath), Hit(1, kHitSound, 3)}), 0, 0, 10);
    ASSERT_NE(shot, nullptr);
    shot->get_transform()->set_localScale({2.0f, 2.0f, 2.0f});
    shot->OnHit(bystander->GetComponent<te::Collider>(), 0);
    shot->OnHit(hunter->GetComponent<te::Collider>(), 0);
    EXPECT_TRUE(Alive(shot)) << "it passes through every unit but the target";
    EXPECT_EQ(Without(EffectNames(), kShotPath), std::vector<std::string>{});
    EXPECT_TRUE(Sounds().empty());
    shot->OnHit(target->GetComponent<te::Collider>(), 0);
    EXPECT_EQ(Without(EffectNames(), kShotPath), std::vector<std::string>{kBurstPath});
    EXPECT_EQ(Sounds(), std::vector<std::string>{kHitSound});
    Game::SpawnedEffect* burst = EffectOf(kBurstPath);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->get_Mode(), 1);
    ExpectVectorNear(burst->get_transform()->get_localScale(), {2, 2, 2});
    EXPECT_FALSE(Alive(shot));
}

TEST_F(UnitProjectiles, AShotWhoseOwnerOrTargetIsGoneEndsAtItsNextStepEvenInFlight)
{
    for (bool ownerGoes : {true, false})
    {
        Game::Unit* target = Actor({0, 0, 10});
        Game::Unit* hunter = Hunter(target);
        Game::UnitProjectile* shot = Game::EffectSpawner::get_Instance()->SpawnProjectile(hunter, Attack({}), 0, 0, 10);
        ASSERT_NE(shot, nullptr);
        Frame(0.02);
        shot->Update();
        ASSERT_TRUE(Alive(shot)) << ownerGoes;
        te::Object::DestroyImmediate((ownerGoes ? hunter : target)->get_gameObject());
        Frame(0.02);
        shot->Update();
        EXPECT_FALSE(Alive(shot)) << ownerGoes;
    }
}

TEST_F(UnitProjectiles, ANullHitListIsANullReferenceBeforeAnythingPlays)
{
    Game::Unit* target = Actor({0, 0, 10});
    Game::UnitProjectile* shot =
        Game::EffectSpawner::get_Instance()->SpawnProjectile(Hunter(target), Attack({}), 0, 0, 10);
    shot->SetAttack(nullptr);
    EXPECT_THROW(shot->OnHit(target->GetComponent<te::Collider>(), 0), qorvax::ManagedException);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(Alive(shot));
}

TEST_F(UnitProjectiles, AFollowEffectKeepsToItsUnitAndGoesWithIt)
{
    Game::Unit* unit = Actor({3, 0, 4});
    Game::AttackDescription* description = Attack({});
    Game::EffectFollower* follower = Game::EffectSpawner::get_Instance()->SpawnFollowEffect(unit, description);
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->get_Unit(), unit);
    EXPECT_EQ(follower->get_gameObject()->get_name()->ToUTF8(), kShotPath);
    follower->LateUpdate();
    ExpectVectorNear(follower->get_transform()->get_position(), {3, 0, 4});
    unit->get_transform()->set_position({5, 0, 1});
    follower->LateUpdate();
    ExpectVectorNear(follower->get_transform()->get_position(), {5, 0, 1});
    te::Object::DestroyImmediate(unit->get_gameObject());
    follower->LateUpdate();
    EXPECT_FALSE(Alive(follower));
}

TEST_F(UnitProjectiles, ATimedEffectPlaysItsEntriesWhereItIsAtItsScale)
{
    auto* effect = Tracked(qorvax::New<te::GameObject>(qorvax::StringNew("Area")))->AddComponent<Game::TimedEffect>();
    effect->get_transform()->set_position({1, 2, 3});
    effect->get_transform()->set_localScale({0.5f, 0.5f, 0.5f});
    effect->PlayEffects(Attack({Hit(1, kHitSound, 1), Hit(7, kSkippedPath), Hit(0, kBurstPath)})->hitEffects);
    EXPECT_EQ(Sounds(), std::vector<std::string>{kHitSound});
    const std::vector<std::string> names = EffectNames();
    ASSERT_EQ(names, std::vector<std::string>{kBurstPath});
    Game::SpawnedEffect* burst = EffectOf(kBurstPath);
    ExpectVectorNear(burst->get_transform()->get_position(), {1, 2, 3});
    ExpectVectorNear(burst->get_transform()->get_localScale(), {0.5f, 0.5f, 0.5f});
}
} // namespace
