// Shake and punch tweens of both classes on live objects at 0.25 s frames, under a seeded engine
// generator: the draws of each shake, the punch curve on each axis, the return to rest, the
// prepared frame of a facing punch, the tables the entry points launch and the amount rules.
#include <gtest/gtest.h>

#include <cmath>

#include "Managed/Game/Tween/EasingCurves.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Qorvax/Tests/TweenTestWorld.h"

namespace tween_tests
{
namespace
{
// The engine generator seeded for the test, and put back as it was afterwards.
template <class Component> class TweenShake : public TweenFamilyWorld<Component>
{
protected:
    static constexpr uint32_t kSeed = 1234;
    void SetUp() override
    {
        TweenFamilyWorld<Component>::SetUp();
        m_SavedRand = GetScriptingRand();
        GetScriptingRand().Seed(kSeed);
    }
    void TearDown() override
    {
        GetScriptingRand() = m_SavedRand;
        TweenFamilyWorld<Component>::TearDown();
    }

private:
    XorShift128 m_SavedRand;
};
TYPED_TEST_SUITE(TweenShake, BothTweenClasses);

using ReadVector = te::Vector3 (*)(te::Transform*);
te::Vector3 WorldPosition(te::Transform* t)
{
    return t->get_position();
}
te::Vector3 LocalScale(te::Transform* t)
{
    return t->get_localScale();
}

TYPED_TEST(TweenShake, ShakesDrawXYZWithinTheFadingBoundAndEndOnTheStart)
{
    using Tween = TypeParam;
    struct Case
    {
        const char* name;
        void (*launch)(te::GameObject*, qorvax::Hashtable*);
        ReadVector read;
    } cases[] = {
        {"position", &Tween::TweenPositionShake, &WorldPosition},
        {"scale", &Tween::TweenScaleShake, &LocalScale},
        {"rotation", &Tween::TweenRotationShake, nullptr},
    };
    const te::Vector3 amount{1, 2, -3};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* shaken = this->NewTarget("Shaken");
        te::Transform* transform = shaken->get_transform();
        transform->set_position({1, 1, 1});
        transform->set_localScale({2, 2, 2});
        const te::Vector3 start = c.read ? c.read(transform) : te::Vector3{};
        // The same seed again: the draws the steps should make, x, y, z each step.
        XorShift128 expected(this->kSeed);
        GetScriptingRand().Seed(this->kSeed);
        c.launch(shaken, Args({{"amount", qorvax::BoxValue(amount)}, {"time", Number(1)}}));
        for (float p : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
        {
            SCOPED_TRACE(p);
            this->Frames(1);
            const float fade = 1.0f - p;
            const float x = expected.Range(-(fade * amount.x), fade * amount.x);
            const float y = expected.Range(-(fade * amount.y), fade * amount.y);
            const float z = expected.Range(-(fade * amount.z), fade * amount.z);
            EXPECT_LE(std::fabs(x), fade * 1.0f);
            EXPECT_LE(std::fabs(z), fade * 3.0f);
            if (c.read)
            {
                ExpectNear(c.read(transform) - start, {x, y, z}, 1e-5f);
            }
            else
            {
                EXPECT_ROTATION(transform->get_rotation(), x, y, z);
            }
        }
        EXPECT_EQ(Components<Tween>(shaken), 0);
        if (c.read)
        {
            EXPECT_EQ(c.read(transform), start);
        }
        else
        {
            EXPECT_ROTATION(transform->get_rotation(), 0, 0, 0);
        }
    }
}

TYPED_TEST(TweenShake, AShakeOfNothingHoldsTheStartAgainstOtherMotion)
{
    using Tween = TypeParam;
    te::GameObject* held = this->NewTarget("Held");
    held->get_transform()->set_position({1, 2, 3});
    Tween::TweenPositionShake(held, te::Vector3{0, 0, 0}, 1.0f);
    this->Frames(1);
    held->get_transform()->set_position({9, 9, 9});
    this->Frames(1);
    EXPECT_EQ(held->get_transform()->get_position(), (te::Vector3{1, 2, 3}));
}

TYPED_TEST(TweenShake, ALocalShakeShakesAboutTheChildsOwnPlace)
{
    using Tween = TypeParam;
    te::GameObject* parent = this->NewTarget("Parent");
    parent->get_transform()->set_position({10, 0, 0});
    te::GameObject* child = this->NewTarget("Child");
    child->get_transform()->set_parent(parent->get_transform());
    child->get_transform()->set_localPosition({1, 0, 0});
    Tween::TweenPositionShake(child, Args({{"amount", Vector(0.5f, 0, 0)}, {"time", Number(1)},
                                           {"is_local", qorvax::BoxValue(true)}}));
    for (int frame = 0; frame < 4; ++frame)
    {
        this->Frames(1);
        EXPECT_NEAR(child->get_transform()->get_localPosition().x, 1.0f, 0.5f);
    }
    this->Frames(1);
    EXPECT_EQ(child->get_transform()->get_localPosition(), (te::Vector3{1, 0, 0}));
}

TYPED_TEST(TweenShake, PunchesFollowTheCurveAndANegativeAmountMirrorsIt)
{
    using Tween = TypeParam;
    struct Case
    {
        const char* name;
        void (*launch)(te::GameObject*, te::Vector3, float);
        ReadVector read;
    } cases[] = {
        {"position", &Tween::TweenPositionPunch, &WorldPosition},
        {"scale", &Tween::TweenScalePunch, &LocalScale},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* up = this->NewTarget("Up");
        te::GameObject* down = this->NewTarget("Down");
        te::GameObject* still = this->NewTarget("Still");
        for (te::GameObject* o : {up, down, still})
        {
            o->get_transform()->set_position({1, 1, 1});
            o->get_transform()->set_localScale({1, 1, 1});
        }
        c.launch(up, {0, 2, 0}, 1.0f);
        c.launch(down, {0, -2, 0}, 1.0f);
        c.launch(still, {0, 0, 0}, 1.0f);
        for (float p : {0.0f, 0.25f, 0.5f, 0.75f})
        {
            SCOPED_TRACE(p);
            this->Frames(1);
            const te::Vector3 u = c.read(up->get_transform());
            const te::Vector3 d = c.read(down->get_transform());
            EXPECT_NEAR(u.y - 1.0f, Game::Easing::PunchCurve(2.0f, p), 1e-5f);
            EXPECT_NEAR(d.y - 1.0f, -(u.y - 1.0f), 1e-5f);
            EXPECT_EQ(u.x, 1.0f);
            EXPECT_EQ(d.z, 1.0f);
            EXPECT_EQ(c.read(still->get_transform()), (te::Vector3{1, 1, 1}));
        }
        // At rest when done: exactly for the scale, within the summed moves' error for positions.
        this->Frames(1);
        EXPECT_EQ(Tween::CountTweens(), 0);
        ExpectNear(c.read(up->get_transform()), {1, 1, 1}, 1e-5f);
        ExpectNear(c.read(down->get_transform()), {1, 1, 1}, 1e-5f);
        if (c.read == &LocalScale)
        {
            EXPECT_EQ(up->get_transform()->get_localScale().y, 1.0f);
        }
    }
}

TYPED_TEST(TweenShake, ARotationPunchTurnsAboutItsOwnOrTheWorldAxes)
{
    using Tween = TypeParam;
    struct Case
    {
        const char* name;
        te::Space space;
        // Turned 90 degrees about y first: its own x is the world's -z.
        te::Quaternion (*expected)(float angle);
    } cases[] = {
        {"self", te::Space::Self, [](float a) { return te::Quaternion::op_Multiply(EulerRotation(0, 90, 0), EulerRotation(a, 0, 0)); }},
        {"world", te::Space::World, [](float a) { return te::Quaternion::op_Multiply(EulerRotation(a, 0, 0), EulerRotation(0, 90, 0)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* turned = this->NewTarget("Turned");
        turned->get_transform()->set_eulerAngles({0, 90, 0});
        Tween::TweenRotationPunch(turned, Args({{"amount", Vector(40, 0, 0)}, {"time", Number(1)},
                                                {"space", qorvax::BoxValue(c.space)}}));
        this->Frames(3);
        EXPECT_PRED2(SameRotation, turned->get_transform()->get_rotation(), c.expected(Game::Easing::PunchCurve(40, 0.5f)));
        this->Frames(2);
        EXPECT_ROTATION(turned->get_transform()->get_rotation(), 0, 90, 0);
    }
}

TYPED_TEST(TweenShake, AFacingPositionPunchMovesAlongThePreparedAxes)
{
    using Tween = TypeParam;
    te::GameObject* punched = this->NewTarget("Punched");
    // Facing a point to its left: the late update turns it away from its prepared rotation.
    Tween::TweenPositionPunch(punched, Args({{"amount", Vector(2, 0, 0)}, {"time", Number(1)},
                                             {"look_target", Vector(-10, 0, 0)}}));
    for (float p : {0.0f, 0.25f, 0.5f})
    {
        this->Frames(1);
        const te::Vector3 at = punched->get_transform()->get_position();
        EXPECT_NEAR(at.x, Game::Easing::PunchCurve(2, p), 1e-5f);
        EXPECT_NEAR(at.z, 0.0f, 1e-5f);
    }
    EXPECT_GT(std::fabs(punched->get_transform()->get_eulerAngles().y), 1.0f);
}

TYPED_TEST(TweenShake, TheEntryPointsLaunchTheirCodesAndPunchesTheirOwnEaseType)
{
    using Tween = TypeParam;
    te::GameObject* target = this->NewTarget("Target");
    Tween::TweenPositionShake(target, te::Vector3{0.5f, 0.5f, 0}, 1.0f);
    qorvax::Hashtable* shake = NewestTable<Tween>();
    EXPECT_EQ(VectorIn(shake, "amount"), (te::Vector3{0.5f, 0.5f, 0}));
    EXPECT_EQ(Describe(Game::TweenArguments::Get(shake, "time")), "1");
    EXPECT_EQ(Describe(Game::TweenArguments::Get(shake, "type")), "shake");
    EXPECT_EQ(Describe(Game::TweenArguments::Get(shake, "method")), "position");
    EXPECT_FALSE(Game::TweenArguments::Has(shake, "ease_type"));
    struct Case
    {
        void (*launch)(te::GameObject*, qorvax::Hashtable*);
        const char* type;
        const char* method;
    } cases[] = {
        {&Tween::TweenScaleShake, "shake", "scale"},       {&Tween::TweenRotationShake, "shake", "rotation"},
        {&Tween::TweenPositionPunch, "punch", "position"}, {&Tween::TweenRotationPunch, "punch", "rotation"},
        {&Tween::TweenScalePunch, "punch", "scale"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        c.launch(target, Args({{"Ease_Type", Text("linear")}, {"time", Number(1)}}));
        qorvax::Hashtable* table = NewestTable<Tween>();
        EXPECT_EQ(Describe(Game::TweenArguments::Get(table, "type")), c.type);
        EXPECT_EQ(Describe(Game::TweenArguments::Get(table, "method")), c.method);
        qorvax::Object* ease = Game::TweenArguments::Get(table, "ease_type");
        if (std::string(c.type) == "punch")
        {
            ASSERT_TRUE(qorvax::HoldsExactly<Game::EaseType>(ease));
            EXPECT_EQ(int32_t(qorvax::UnboxValue<Game::EaseType>(ease)), 32);
        }
        else
        {
            EXPECT_EQ(Describe(ease), "linear");
        }
    }
}

TYPED_TEST(TweenShake, TheAmountComesFromAmountOrTheAxisKeys)
{
    using Tween = TypeParam;
    struct Case
    {
        const char* name;
        std::initializer_list<Pair> keys;
        te::Vector3 amount;
    };
    const Case cases[] = {
        {"amount before the axes", {{"amount", Vector(1, 2, 3)}, {"x", Number(9)}}, {1, 2, 3}},
        {"only y", {{"y", Number(2)}}, {0, 2, 0}},
        {"nothing", {}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* punched = this->NewTarget("Punched");
        Tween::TweenScalePunch(punched, Args(c.keys));
        this->Frames(1);
        EXPECT_EQ((*punched->GetComponent<Tween>()->vectors3)[1], c.amount);
        Tween::StopTweens();
    }
    // An integer that normalising leaves alone is no float: the preparer fails and nothing steps.
    te::GameObject* punched = this->NewTarget("Punched");
    Tween::TweenScalePunch(punched, Args({{"y", qorvax::BoxValue(int64_t(2))}, {"time", Number(1)}}));
    this->Frames(2);
    EXPECT_EQ(punched->get_transform()->get_localScale(), (te::Vector3{1, 1, 1}));
    EXPECT_FALSE(punched->GetComponent<Tween>()->is_running);
}
} // namespace
} // namespace tween_tests
