// Facing tweens of both classes on live objects at 0.25 s frames: the wrap of the facing end, the
// axis rule, the speed rule, the tables of the entry points, the from form, local facing under a
// turned parent, the damped step with its smoothing times, the late update's facing while an object
// moves, and the errors.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Qorvax/Tests/TweenTestWorld.h"
#include "Runtime/Settings/TimeManager.h"

namespace tween_tests
{
namespace
{
using Strings = std::vector<std::string>;

template <class Component> class TweenFacing : public TweenFamilyWorld<Component>
{
};
TYPED_TEST_SUITE(TweenFacing, BothTweenClasses);

// A point on the horizon, from the origin, at `yaw` degrees from forward toward right.
qorvax::Object* HorizonPoint(double yaw)
{
    const double rad = yaw * std::acos(-1.0) / 180.0;
    return Vector(float(std::sin(rad)), 0, float(std::cos(rad)));
}

// The pitch, in the engine's sign (up is negative), of a look along (1, 1, 1).
float DiagonalPitch()
{
    return float(-std::atan2(1.0, std::sqrt(2.0)) * 180.0 / std::acos(-1.0));
}

TYPED_TEST(TweenFacing, TheFacingEndLiesWithinHalfATurnOfTheStart)
{
    using Tween = TypeParam;
    struct Case
    {
        float start, facing, end;
    } cases[] = {{350, 10, 370}, {10, 350, -10}, {20, 100, 100}, {300, 90, 450}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " facing " << c.facing);
        te::GameObject* looker = this->NewTarget("Looker");
        looker->get_transform()->set_eulerAngles({0, c.start, 0});
        Tween::TweenFacingTo(looker, Args({{"look_target", HorizonPoint(c.facing)}}));
        this->Frames(1);
        Tween* tween = looker->GetComponent<Tween>();
        ASSERT_NE(tween, nullptr);
        EXPECT_NEAR((*tween->vectors3)[1].y, c.end, 1e-2f);
        // Preparing shows nothing yet: the look-at was undone.
        EXPECT_ROTATION(looker->get_transform()->get_rotation(), 0, c.start, 0);
        Tween::StopTweens();
    }
}

TYPED_TEST(TweenFacing, TheTurnAxisKeepsTheOtherAnglesOfTheStart)
{
    using Tween = TypeParam;
    struct Case
    {
        const char* axis; // null: no key
        float x, y;
    } cases[] = {{nullptr, DiagonalPitch(), 45}, {"y", 0, 45}, {"x", DiagonalPitch(), 0}, {"X", DiagonalPitch(), 45},
                 {"up", DiagonalPitch(), 45}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.axis ? c.axis : "no axis");
        te::GameObject* looker = this->NewTarget("Looker");
        auto* table = Args({{"look_target", Vector(1, 1, 1)}, {"time", Number(0.5f)}, {"ease_type", Text("linear")}});
        if (c.axis)
            table->Add(qorvax::StringNew("turn_axis"), Text(c.axis));
        Tween::TweenFacingTo(looker, table);
        this->Frames(4);
        EXPECT_EQ(Components<Tween>(looker), 0);
        EXPECT_ROTATION(looker->get_transform()->get_rotation(), c.x, c.y, 0);
    }
}

TYPED_TEST(TweenFacing, SpeedSetsTheTimeFromTheAngleTurned)
{
    using Tween = TypeParam;
    struct Case
    {
        float speed, time;
        size_t errors;
    } cases[] = {{45, 2, 0}, {-45, 1, 1}, {0, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed);
        te::GameObject* looker = this->NewTarget("Looker");
        Tween::TweenFacingTo(looker, Args({{"look_target", HorizonPoint(90)}, {"speed", Number(c.speed)}}));
        this->Frames(1);
        EXPECT_NEAR(looker->GetComponent<Tween>()->time, c.time, 1e-4f);
        EXPECT_EQ(this->TakeLog().size(), c.errors);
        Tween::StopTweens();
    }
}

TYPED_TEST(TweenFacing, TheTableKeepsALookTransformsPose)
{
    using Tween = TypeParam;
    te::GameObject* mark = this->NewTarget("Mark");
    mark->get_transform()->set_position({4, 0, 4});
    mark->get_transform()->set_eulerAngles({0, 30, 0});
    Tween::TweenFacingTo(this->NewTarget("Looker"), Args({{"look_target", mark->get_transform()}, {"time", Number(2)}}));
    qorvax::Hashtable* table = NewestTable<Tween>();
    EXPECT_EQ(VectorIn(table, "position"), (te::Vector3{4, 0, 4}));
    EXPECT_NEAR(VectorIn(table, "rotation").y, 30.0f, 1e-3f);
    EXPECT_TRUE(qorvax::StringEquals(Game::TweenArguments::ReadText(table, "type"), qorvax::StringNew("look")));

    // A point adds only the codes.
    Tween::TweenFacingTo(this->NewTarget("Other"), te::Vector3{1, 0, 0}, 1.0f);
    EXPECT_FALSE(Game::TweenArguments::Has(NewestTable<Tween>(), "position"));
    EXPECT_FALSE(Game::TweenArguments::Has(NewestTable<Tween>(), "rotation"));
    this->Frames(10);
    EXPECT_EQ(Tween::CountTweens(), 0);
}

TYPED_TEST(TweenFacing, TheFromFormFacesAtOnceAndTurnsBack)
{
    using Tween = TypeParam;
    te::GameObject* looker = this->NewTarget("Looker");
    looker->get_transform()->set_eulerAngles({0, 30, 0});
    Tween::TweenFacingFrom(looker, Args({{"look_target", HorizonPoint(90)}, {"time", Number(0.5f)}}));
    EXPECT_ROTATION(looker->get_transform()->get_rotation(), 0, 90, 0);
    qorvax::Hashtable* table = NewestTable<Tween>();
    EXPECT_NEAR(VectorIn(table, "rotation").y, 30.0f, 1e-3f);
    EXPECT_TRUE(qorvax::StringEquals(Game::TweenArguments::ReadText(table, "type"), qorvax::StringNew("rotate")));
    EXPECT_TRUE(qorvax::StringEquals(Game::TweenArguments::ReadText(table, "method"), qorvax::StringNew("to")));
    this->Frames(4);
    EXPECT_ROTATION(looker->get_transform()->get_rotation(), 0, 30, 0);
    EXPECT_EQ(Tween::CountTweens(), 0);
}

TYPED_TEST(TweenFacing, LocalFacingUnderATurnedParentFacesTheTarget)
{
    using Tween = TypeParam;
    // The parent turns its child a quarter to the right; the look target lies straight ahead.
    te::GameObject* parent = this->NewTarget("Parent");
    parent->get_transform()->set_eulerAngles({0, 90, 0});
    te::GameObject* looker = this->NewTarget("Looker");
    looker->get_transform()->set_parent(parent->get_transform());
    Tween::TweenFacingTo(looker, Args({{"look_target", Vector(0, 0, 5)}, {"is_local", qorvax::BoxValue(true)},
                                       {"time", Number(0.5f)}, {"ease_type", Text("linear")}}));
    this->Frames(4);
    EXPECT_ROTATION(looker->get_transform()->get_rotation(), 0, 0, 0);

    // The from form goes back to the former local angles.
    looker->get_transform()->set_localEulerAngles({0, 20, 0});
    Tween::TweenFacingFrom(looker, Args({{"look_target", Vector(0, 0, 5)}, {"is_local", qorvax::BoxValue(true)},
                                         {"time", Number(0.5f)}}));
    EXPECT_ROTATION(looker->get_transform()->get_rotation(), 0, 0, 0);
    this->Frames(4);
    EXPECT_ROTATION(looker->get_transform()->get_localRotation(), 0, 20, 0);
    EXPECT_ROTATION(looker->get_transform()->get_rotation(), 0, 110, 0);
}

TYPED_TEST(TweenFacing, StepFacingDampsWithItsSmoothingTime)
{
    using Tween = TypeParam;
    te::GameObject* looker = this->NewTarget("Looker");
    te::Transform* transform = looker->get_transform();
    const double dt = te::Time::get_deltaTime();
    ASSERT_GT(dt, 0.0);
    struct Case
    {
        const char* name;
        std::initializer_list<Pair> keys;
        double smoothing;
    };
    const Case cases[] = {
        {"time", {{"time", Number(1)}}, 0.0075},
        {"facing time", {{"facing_time", Number(1)}}, 0.05},
        {"neither", {}, 0.05},
        {"facing time before time", {{"time", Number(1)}, {"facing_time", Number(2)}}, 0.1},
        {"keys are read as written", {{"Time", Number(1)}}, 0.05},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* table = Args(c.keys);
        table->Add(qorvax::StringNew("look_target"), HorizonPoint(90));
        // Twice from the same angles: nothing carries over between calls.
        for (int call = 0; call < 2; ++call)
        {
            transform->set_eulerAngles({0, 0, 0});
            Tween::StepFacing(looker, table);
            EXPECT_ROTATION(transform->get_rotation(), 0, float(DampedFromRest(0, 90, c.smoothing, dt)), 0);
        }
    }
    // The turn axis applies after the damped turn.
    transform->set_eulerAngles({0, 0, 0});
    Tween::StepFacing(looker, Args({{"look_target", Vector(1, 1, 1)}, {"turn_axis", Text("y")}}));
    EXPECT_ROTATION(transform->get_rotation(), 0, float(DampedFromRest(0, 45, 0.05, dt)), 0);

    // A frame of no time turns nothing.
    this->m_Time->SetTimeScale(0.0f);
    this->Frames(1);
    transform->set_eulerAngles({0, 30, 0});
    Tween::StepFacing(looker, te::Vector3{1, 0, 0}, 1.0f);
    EXPECT_ROTATION(transform->get_rotation(), 0, 30, 0);
    this->m_Time->SetTimeScale(1.0f);
    EXPECT_EQ(this->TakeLog(), Strings{});
}

TYPED_TEST(TweenFacing, TheLateUpdateTurnsMovingShakingAndPunchedObjects)
{
    using Tween = TypeParam;
    struct Case
    {
        const char* type;
        const char* method;
        bool turns;
    } cases[] = {{"move", "to", true}, {"shake", "position", true}, {"punch", "rotation", true}, {"scale", "to", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        te::GameObject* mover = this->NewTarget("Mover");
        this->template Launch<Tween>(mover, c.type, c.method, {{"look_target", Vector(3, 0, 3)}, {"time", Number(1)}});
        this->Frames(6);
        EXPECT_EQ(Tween::CountTweens(), 0);
        if (c.turns)
            EXPECT_ROTATION(mover->get_transform()->get_rotation(), 0, 45, 0);
        else
            EXPECT_ROTATION(mover->get_transform()->get_rotation(), 0, 0, 0);
    }
    // Not while it waits out its delay.
    te::GameObject* waiting = this->NewTarget("Waiting");
    this->template Launch<Tween>(waiting, "move", "to", {{"look_target", Vector(3, 0, 3)}, {"delay", Number(5)}});
    this->Frames(3);
    EXPECT_ROTATION(waiting->get_transform()->get_rotation(), 0, 0, 0);
}

TYPED_TEST(TweenFacing, WithoutAUsableLookTargetNothingTurns)
{
    using Tween = TypeParam;
    te::GameObject* looker = this->NewTarget("Looker");
    looker->get_transform()->set_eulerAngles({0, 30, 0});

    // A tween without one is reported when it begins and retired.
    Tween::TweenFacingTo(looker, Args({{"time", Number(0.5f)}}));
    EXPECT_EQ(this->TakeLog(), Strings{});
    this->Frames(3);
    EXPECT_EQ(this->TakeLog().size(), 1u);
    EXPECT_EQ(Tween::CountTweens(), 0);
    EXPECT_EQ(Components<Tween>(looker), 0);
    EXPECT_ROTATION(looker->get_transform()->get_rotation(), 0, 30, 0);

    // Values that are neither a transform nor a point run a tween that stays where it is.
    te::GameObject* gone = this->NewTarget("Gone");
    te::Transform* goneTransform = gone->get_transform();
    te::Object::DestroyImmediate(gone);
    for (qorvax::Object* value : {static_cast<qorvax::Object*>(this->NewTarget("Object")),
                                  static_cast<qorvax::Object*>(goneTransform), Text("there")})
    {
        Tween::TweenFacingTo(looker, Args({{"look_target", value}, {"time", Number(0.5f)}}));
        this->Frames(4);
        EXPECT_ROTATION(looker->get_transform()->get_rotation(), 0, 30, 0);
    }
    EXPECT_EQ(this->TakeLog(), Strings{});

    // The step reports a missing key and changes nothing.
    Tween::StepFacing(looker, Args({{"Look_Target", Vector(1, 0, 0)}}));
    EXPECT_EQ(this->TakeLog().size(), 1u);
    EXPECT_ROTATION(looker->get_transform()->get_rotation(), 0, 30, 0);
}

TYPED_TEST(TweenFacing, BadValuesRaiseTheirErrorsToTheCaller)
{
    using Tween = TypeParam;
    te::GameObject* looker = this->NewTarget("Looker");
    EXPECT_EQ(Raised([&] { Tween::TweenFacingFrom(looker, Args({{"time", Number(1)}})); }),
              "System.NullReferenceException");
    EXPECT_EQ(Raised([&] { Tween::StepFacing(looker, Args({{"look_target", nullptr}})); }),
              "System.NullReferenceException");
    EXPECT_EQ(Raised([&] { Tween::StepFacing(looker, Args({{"look_target", Vector(1, 0, 0)}, {"time", Text("1")}})); }),
              "System.InvalidCastException");
    EXPECT_EQ(Raised([&] {
                  Tween::StepFacing(looker, Args({{"look_target", Vector(1, 0, 0)}, {"up_vector", Number(1)}}));
              }),
              "System.InvalidCastException");
    EXPECT_ROTATION(looker->get_transform()->get_rotation(), 0, 0, 0);
    // The axis rule fails after the look-at: the object faces the point, and no tween starts.
    EXPECT_EQ(Raised([&] {
                  Tween::TweenFacingFrom(looker, Args({{"look_target", HorizonPoint(90)}, {"turn_axis", Number(1)}}));
              }),
              "System.InvalidCastException");
    EXPECT_ROTATION(looker->get_transform()->get_rotation(), 0, 90, 0);
    EXPECT_EQ(Tween::CountTweens(), 0);
}
} // namespace
} // namespace tween_tests
