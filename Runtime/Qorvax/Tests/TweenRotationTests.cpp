// Rotation tweens of both classes on live objects at 0.25 s frames: the end of each method, the
// wrap of the `to` end, the start shown at once by the from form, the speed rule, rewinding loops,
// the rigid-body hand-over and the immediate step.
#include <gtest/gtest.h>

#include "Runtime/Qorvax/Tests/TweenTestWorld.h"
#include "Runtime/Settings/TimeManager.h"

namespace tween_tests
{
namespace
{
template <class Component> class TweenRotation : public TweenFamilyWorld<Component>
{
};
TYPED_TEST_SUITE(TweenRotation, BothTweenClasses);

TYPED_TEST(TweenRotation, AWholeTurnByStepsThroughTheQuartersAndEndsWhereItBegan)
{
    using Tween = TypeParam;
    te::GameObject* spinner = this->NewTarget("Spinner");
    Tween::TweenRotationBy(spinner, Args({{"amount", Vector(0, 1, 0)}, {"time", Number(1)}, {"ease_type", Text("linear")}}));
    this->Frames(1);
    EXPECT_ROTATION(spinner->get_transform()->get_rotation(), 0, 0, 0);
    for (float y : {90.0f, 180.0f, 270.0f, 360.0f})
    {
        this->Frames(1);
        EXPECT_ROTATION(spinner->get_transform()->get_rotation(), 0, y, 0);
    }
    EXPECT_EQ(Tween::CountTweens(), 0);
}

TYPED_TEST(TweenRotation, EachMethodEndsOnItsAngles)
{
    using Tween = TypeParam;
    te::GameObject* pose = this->NewTarget("Pose");
    pose->get_transform()->set_eulerAngles({0, 45, 0});
    // Turned about y alone, the added turns of the own axes sum up as angles do.
    struct Case
    {
        const char* name;
        void (*launch)(te::GameObject*, qorvax::Hashtable*);
        std::initializer_list<Pair> keys;
        te::Vector3 end;
    };
    const Case cases[] = {
        {"to angles", &Tween::TweenRotationTo, {{"rotation", Vector(0, 90, 0)}}, {0, 90, 0}},
        {"to one axis", &Tween::TweenRotationTo, {{"x", Number(30)}}, {30, 10, 0}},
        {"to the pose of a transform", &Tween::TweenRotationTo, {{"rotation", pose->get_transform()}}, {0, 45, 0}},
        {"to an unusable value", &Tween::TweenRotationTo, {{"rotation", pose}}, {0, 10, 0}},
        {"add one axis", &Tween::TweenRotationAdd, {{"x", Number(30)}}, {30, 10, 0}},
        {"add an amount before the axes", &Tween::TweenRotationAdd,
         {{"amount", Vector(0, 90, 0)}, {"x", Number(30)}}, {0, 100, 0}},
        {"by half a turn", &Tween::TweenRotationBy, {{"amount", Vector(0, 0.5f, 0)}}, {0, 190, 0}},
        {"by a quarter turn of one axis", &Tween::TweenRotationBy, {{"y", Number(0.25f)}}, {0, 100, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* turned = this->NewTarget("Turned");
        turned->get_transform()->set_eulerAngles({0, 10, 0});
        auto* table = Args(c.keys);
        table->Add(qorvax::StringNew("time"), Number(0.5f));
        table->Add(qorvax::StringNew("ease_type"), Text("linear"));
        c.launch(turned, table);
        this->Frames(4);
        EXPECT_ROTATION(turned->get_transform()->get_rotation(), c.end.x, c.end.y, c.end.z);
        EXPECT_EQ(Components<Tween>(turned), 0);
    }
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});
}

TYPED_TEST(TweenRotation, AToTweenFromATransformKeepsItsPoseInTheTable)
{
    using Tween = TypeParam;
    te::GameObject* pose = this->NewTarget("Pose");
    pose->get_transform()->set_position({1, 2, 3});
    pose->get_transform()->set_localScale({2, 2, 2});
    pose->get_transform()->set_eulerAngles({0, 45, 0});
    Tween::TweenRotationTo(this->NewTarget("Turned"), Args({{"rotation", pose->get_transform()}}));
    qorvax::Hashtable* table = NewestTable<Tween>();
    EXPECT_EQ(VectorIn(table, "position"), (te::Vector3{1, 2, 3}));
    EXPECT_EQ(VectorIn(table, "scale"), (te::Vector3{2, 2, 2}));
    EXPECT_NEAR(VectorIn(table, "rotation").y, 45.0f, 1e-3f);
}

TYPED_TEST(TweenRotation, TheToEndLiesWithinHalfATurnOfTheStart)
{
    using Tween = TypeParam;
    struct Case
    {
        float start, end, wrapped;
    } cases[] = {
        {350, 10, 370}, {10, 350, -10}, {0, 180, 180}, {0, -180, -180}, {10, 720, 360}, {90, 100, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
        te::GameObject* turned = this->NewTarget("Turned");
        turned->get_transform()->set_eulerAngles({0, c.start, 0});
        Tween::TweenRotationTo(turned, Args({{"rotation", Vector(0, c.end, 0)}}));
        this->Frames(1);
        Tween* tween = turned->GetComponent<Tween>();
        ASSERT_NE(tween, nullptr);
        EXPECT_NEAR((*tween->vectors3)[1].y, c.wrapped, 1e-3f);
        Tween::StopTweens();
    }
}

TYPED_TEST(TweenRotation, TheFromFormShowsItsAnglesAtOnceAndTurnsBack)
{
    using Tween = TypeParam;
    te::GameObject* turned = this->NewTarget("Turned");
    turned->get_transform()->set_eulerAngles({0, 20, 0});
    Tween::TweenRotationFrom(turned, Args({{"rotation", Vector(0, 90, 0)}, {"time", Number(0.5f)}, {"delay", Number(1)}}));
    EXPECT_ROTATION(turned->get_transform()->get_rotation(), 0, 90, 0);
    EXPECT_NEAR(VectorIn(NewestTable<Tween>(), "rotation").y, 20.0f, 1e-3f);
    this->Frames(3);
    EXPECT_ROTATION(turned->get_transform()->get_rotation(), 0, 90, 0);
    this->Frames(7);
    EXPECT_EQ(Tween::CountTweens(), 0);
    EXPECT_ROTATION(turned->get_transform()->get_rotation(), 0, 20, 0);

    // Per axis, and in the local space of a turned parent.
    te::GameObject* parent = this->NewTarget("Parent");
    parent->get_transform()->set_eulerAngles({0, 90, 0});
    te::GameObject* child = this->NewTarget("Child");
    child->get_transform()->set_parent(parent->get_transform());
    child->get_transform()->set_localEulerAngles({0, 10, 0});
    Tween::TweenRotationFrom(child, Args({{"y", Number(40)}, {"is_local", qorvax::BoxValue(true)}, {"time", Number(0.5f)}}));
    EXPECT_ROTATION(child->get_transform()->get_localRotation(), 0, 40, 0);
    this->Frames(4);
    EXPECT_ROTATION(child->get_transform()->get_localRotation(), 0, 10, 0);
}

TYPED_TEST(TweenRotation, SpeedSetsTheTimeFromTheAngleTurned)
{
    using Tween = TypeParam;
    struct Case
    {
        const char* name;
        void (*launch)(te::GameObject*, qorvax::Hashtable*);
        std::initializer_list<Pair> keys;
        float time;
        bool logged;
    };
    const Case cases[] = {
        {"to", &Tween::TweenRotationTo, {{"rotation", Vector(0, 90, 0)}, {"speed", Number(45)}}, 2, false},
        {"add", &Tween::TweenRotationAdd, {{"amount", Vector(30, 0, 40)}, {"speed", Number(10)}}, 5, false},
        {"by", &Tween::TweenRotationBy, {{"amount", Vector(0, 1, 0)}, {"speed", Number(180)}}, 2, false},
        {"no speed", &Tween::TweenRotationTo, {{"rotation", Vector(0, 90, 0)}, {"time", Number(3)}}, 3, false},
        // A speed that would never arrive keeps the time, with an error.
        {"speed 0", &Tween::TweenRotationTo, {{"rotation", Vector(0, 90, 0)}, {"speed", Number(0)}}, 1, true},
        {"speed below 0", &Tween::TweenRotationBy, {{"amount", Vector(0, 1, 0)}, {"speed", Number(-90)}}, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* turned = this->NewTarget("Turned");
        c.launch(turned, Args(c.keys));
        this->Frames(1);
        EXPECT_FLOAT_EQ(turned->GetComponent<Tween>()->time, c.time);
        EXPECT_EQ(this->TakeLog().size(), c.logged ? 1u : 0u);
        Tween::StopTweens();
    }
}

TYPED_TEST(TweenRotation, OnlyTheToMethodEndsExactlyOnItsAnglesWithACurveThatFallsShort)
{
    using Tween = TypeParam;
    // The default curve reaches 1 - 2^-10 of the way at the end.
    const float shortOfNinety = 90.0f * (1.0f - 1.0f / 1024.0f);
    te::GameObject* to = this->NewTarget("To");
    te::GameObject* added = this->NewTarget("Added");
    Tween::TweenRotationTo(to, Args({{"rotation", Vector(0, 90, 0)}, {"time", Number(0.5f)}}));
    Tween::TweenRotationAdd(added, Args({{"amount", Vector(0, 90, 0)}, {"time", Number(0.5f)}}));
    this->Frames(4);
    EXPECT_ROTATION(to->get_transform()->get_rotation(), 0, 90, 0);
    EXPECT_ROTATION(added->get_transform()->get_rotation(), 0, shortOfNinety, 0);
}

TYPED_TEST(TweenRotation, LoopsOfAddAndByRewindWhatTheyTurned)
{
    using Tween = TypeParam;
    struct Case
    {
        void (*launch)(te::GameObject*, qorvax::Hashtable*);
        te::Vector3 amount;
    } cases[] = {{&Tween::TweenRotationAdd, {0, 90, 0}}, {&Tween::TweenRotationBy, {0, 0.25f, 0}}};
    for (const Case& c : cases)
    {
        te::GameObject* turned = this->NewTarget("Turned");
        c.launch(turned, Args({{"amount", qorvax::BoxValue(c.amount)}, {"time", Number(0.5f)},
                               {"ease_type", Text("linear")}, {"loop_type", Text("loop")}}));
        this->Frames(2);
        EXPECT_ROTATION(turned->get_transform()->get_rotation(), 0, 45, 0);
        // The end, then at once the start of the next leg: the turn so far is taken back.
        this->Frames(1);
        EXPECT_ROTATION(turned->get_transform()->get_rotation(), 0, 0, 0);
        this->Frames(2);
        EXPECT_ROTATION(turned->get_transform()->get_rotation(), 0, 45, 0);
        Tween::StopTweens();
    }
}

// This world has no physics scene, so the body never turns: what it is handed is the rotation of
// the angles the applier reached, `post_update`.
TYPED_TEST(TweenRotation, ARigidBodyIsHandedEveryStepWhileTheTransformStaysPut)
{
    using Tween = TypeParam;
    this->m_Time->SetFixedDeltaTime(0.25f);
    te::GameObject* body = this->NewTarget("Body");
    body->AddComponent<te::Rigidbody>()->set_useGravity(false);
    Tween::TweenRotationTo(body, Args({{"rotation", Vector(0, 90, 0)}, {"time", Number(1)}, {"ease_type", Text("linear")}}));
    Tween* tween = body->GetComponent<Tween>();
    for (float y : {0.0f, 22.5f, 45.0f, 67.5f, 90.0f})
    {
        this->Frames(1);
        EXPECT_ROTATION(body->get_transform()->get_rotation(), 0, 0, 0);
        EXPECT_ROTATION(te::Quaternion::EulerVector(tween->post_update), 0, y, 0);
    }
    EXPECT_EQ(Tween::CountTweens(), 0);
    Tween::StepRotation(body, te::Vector3{0, 90, 0}, 1.0f);
    EXPECT_ROTATION(body->get_transform()->get_rotation(), 0, 0, 0);
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});
}

TYPED_TEST(TweenRotation, StepRotationDampsTowardItsTargetFromRest)
{
    using Tween = TypeParam;
    te::GameObject* turned = this->NewTarget("Turned");
    te::Transform* transform = turned->get_transform();
    const double dt = te::Time::get_deltaTime();
    struct Case
    {
        const char* name;
        std::initializer_list<Pair> keys;
        double target, smoothing;
    };
    const Case cases[] = {
        {"no rotation turns toward zero", {{"time", Number(2)}}, 0, 0.1},
        {"a target and no time", {{"rotation", Vector(0, 100, 0)}}, 100, 0.05},
        {"a transform's angles", {{"rotation", nullptr}}, 70, 0.05},
        {"a key in capitals is not read", {{"Rotation", Vector(0, 100, 0)}, {"Time", Number(8)}}, 0, 0.05},
        {"the shorter way", {{"rotation", Vector(0, 350, 0)}, {"time", Number(1)}}, -10, 0.05},
    };
    te::GameObject* pose = this->NewTarget("Pose");
    pose->get_transform()->set_eulerAngles({0, 70, 0});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* table = Args(c.keys);
        if (table->ContainsKey(qorvax::StringNew("rotation")) && !table->get_Item(qorvax::StringNew("rotation")))
            table->set_Item(qorvax::StringNew("rotation"), pose->get_transform());
        // Twice from the same angles: nothing carries over between calls.
        for (int call = 0; call < 2; ++call)
        {
            transform->set_eulerAngles({0, 40, 0});
            Tween::StepRotation(turned, table);
            EXPECT_ROTATION(transform->get_rotation(), 0, float(DampedFromRest(40, c.target, c.smoothing, dt)), 0);
        }
    }
    // The convenience form reads the same keys.
    transform->set_eulerAngles({0, 40, 0});
    Tween::StepRotation(turned, te::Vector3{0, 100, 0}, 1.0f);
    EXPECT_ROTATION(transform->get_rotation(), 0, float(DampedFromRest(40, 100, 0.05, dt)), 0);
}

TYPED_TEST(TweenRotation, BadValuesRaiseTheirErrorsToTheCaller)
{
    using Tween = TypeParam;
    te::GameObject* turned = this->NewTarget("Turned");
    EXPECT_EQ(Raised([&] { Tween::TweenRotationFrom(turned, Args({{"x", Text("ten")}})); }), "System.InvalidCastException");
    EXPECT_EQ(Raised([&] { Tween::TweenRotationFrom(turned, Args({{"rotation", nullptr}})); }),
              "System.NullReferenceException");
    EXPECT_EQ(Raised([&] { Tween::StepRotation(turned, Args({{"is_local", Number(1)}})); }), "System.InvalidCastException");
    EXPECT_EQ(Raised([&] { Tween::TweenRotationTo(nullptr, Args({})); }), "System.NullReferenceException");
    EXPECT_EQ(Tween::CountTweens(), 0);
    EXPECT_ROTATION(turned->get_transform()->get_rotation(), 0, 0, 0);
}
} // namespace
} // namespace tween_tests
