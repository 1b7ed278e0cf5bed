// Position tweens of both classes on live objects at 0.25 s frames: the exact end, moves by an
// offset in either space, the speed rule, the from form, Prewarm, paths (front point, closed paths,
// clamped curves, the look-ahead point, local paths), the rigid-body hand-over, the damped step
// and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "Runtime/Qorvax/Tests/TweenTestWorld.h"
#include "Runtime/Settings/TimeManager.h"

namespace tween_tests
{
namespace
{
template <class Component> class TweenPosition : public TweenFamilyWorld<Component>
{
};
TYPED_TEST_SUITE(TweenPosition, BothTweenClasses);

te::Vector3 PositionOf(te::GameObject* object)
{
    return object->get_transform()->get_position();
}

qorvax::Object* Points(std::initializer_list<te::Vector3> points)
{
    auto* array = qorvax::NewArray<te::Vector3>(int32_t(points.size()));
    int32_t i = 0;
    for (const te::Vector3& p : points)
        (*array)[i++] = p;
    return array;
}

TYPED_TEST(TweenPosition, EachMethodEndsWhereItShould)
{
    using Tween = TypeParam;
    te::GameObject* marker = this->NewTarget("Marker");
    marker->get_transform()->set_position({7, 8, 9});
    struct Case
    {
        const char* name;
        void (*launch)(te::GameObject*, qorvax::Hashtable*);
        std::initializer_list<Pair> keys;
        te::Vector3 end;
        // A to tween's last step puts the end itself; by and add sum their steps.
        bool exact;
    };
    const Case cases[] = {
        {"to, overshooting", &Tween::TweenPositionTo, {{"position", Vector(1.3f, -2.7f, 5.1f)}, {"ease_type", Text("spring")}},
         {1.3f, -2.7f, 5.1f}, true},
        {"to one axis", &Tween::TweenPositionTo, {{"y", Number(4)}, {"ease_type", Text("easeOutElastic")}}, {1, 4, 3}, true},
        {"position before the axes", &Tween::TweenPositionTo, {{"position", Vector(0, 0, 0)}, {"x", Number(9)}}, {0, 0, 0},
         true},
        {"a transform's position", &Tween::TweenPositionTo, {{"position", marker->get_transform()}}, {7, 8, 9}, true},
        {"an unusable position", &Tween::TweenPositionTo, {{"position", Number(2)}, {"x", Number(9)}}, {1, 2, 3}, true},
        {"by an amount", &Tween::TweenPositionBy,
         {{"amount", Vector(1, 1, 1)}, {"space", qorvax::BoxValue(te::Space::World)}, {"ease_type", Text("linear")}},
         {2, 3, 4}, false},
        {"add one axis", &Tween::TweenPositionAdd, {{"z", Number(-3)}, {"ease_type", Text("linear")}}, {1, 2, 0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* moved = this->NewTarget("Moved");
        moved->get_transform()->set_position({1, 2, 3});
        auto* table = Args(c.keys);
        table->Add(qorvax::StringNew("time"), Number(0.5f));
        c.launch(moved, table);
        this->Frames(4);
        EXPECT_EQ(Components<Tween>(moved), 0);
        const te::Vector3 at = PositionOf(moved);
        if (c.exact)
        {
            EXPECT_EQ(at.x, c.end.x);
            EXPECT_EQ(at.y, c.end.y);
            EXPECT_EQ(at.z, c.end.z);
        }
        else
        {
            ExpectNear(at, c.end);
        }
    }
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});
}

TYPED_TEST(TweenPosition, AnOvershootingCurvePassesTheEndBeforeLandingOnIt)
{
    using Tween = TypeParam;
    te::GameObject* moved = this->NewTarget("Moved");
    Tween::TweenPositionTo(moved, Args({{"x", Number(1)}, {"time", Number(1)}, {"ease_type", Text("easeOutBack")}}));
    float furthest = 0.0f;
    for (int frame = 0; frame < 5; ++frame)
    {
        this->Frames(1);
        furthest = std::max(furthest, PositionOf(moved).x);
    }
    EXPECT_GT(furthest, 1.0f);
    EXPECT_EQ(PositionOf(moved).x, 1.0f);
}

TYPED_TEST(TweenPosition, ACurveGivenInPlaceOfTheSelectedOneIsTheOneFollowed)
{
    using Tween = TypeParam;
    te::GameObject* moved = this->NewTarget("Moved");
    Tween::TweenPositionTo(moved, Args({{"x", Number(8)}, {"time", Number(1)}, {"ease_type", Text("easeInQuad")}}));
    this->Frames(2);
    EXPECT_FLOAT_EQ(PositionOf(moved).x, 8.0f * 0.25f * 0.25f);
    Tween* tween = moved->GetComponent<Tween>();
    tween->ease = static_cast<Game::EasingFunction*>(qorvax::DelegateCreate(
        qorvax::ClassOf<Game::EasingFunction>(), tween, qorvax::ClassOf<Tween>()->GetMethod("Linear", 3)));
    this->Frames(1);
    EXPECT_FLOAT_EQ(PositionOf(moved).x, 8.0f * 0.5f);
}

// `pre_update` is the world position before a step, whatever moved the object since the last one,
// `post_update` the one the step left, also for a local tween under an offset parent. A curve of a
// script's own runs within the step: the position before is the one from before that curve ran.
TYPED_TEST(TweenPosition, EachStepKeepsTheWorldPositionsBeforeAndAfterIt)
{
    using Tween = TypeParam;
    te::GameObject* parent = this->NewTarget("Parent");
    parent->get_transform()->set_position({10, 0, 0});
    te::GameObject* child = this->NewTarget("Child");
    child->get_transform()->set_parent(parent->get_transform());
    child->get_transform()->set_localPosition({0, 0, 0});
    Tween::TweenPositionTo(child, Args({{"position", Vector(4, 0, 0)}, {"time", Number(1)}, {"is_local", qorvax::BoxValue(true)},
                                        {"ease_type", Text("linear")}}));
    Tween* tween = child->GetComponent<Tween>();
    this->Frames(1);
    ExpectNear(tween->pre_update, {10, 0, 0});
    ExpectNear(tween->post_update, {10, 0, 0});
    this->Frames(1);
    ExpectNear(tween->pre_update, {10, 0, 0});
    ExpectNear(tween->post_update, {11, 0, 0});
    child->get_transform()->set_position({20, 5, 0});
    this->Frames(1);
    ExpectNear(tween->pre_update, {20, 5, 0});
    ExpectNear(tween->post_update, {12, 0, 0});
    ExpectNear(PositionOf(child), {12, 0, 0});

    auto* pusher = child->AddComponent<TweenListener>();
    tween->ease = static_cast<Game::EasingFunction*>(qorvax::DelegateCreate(
        qorvax::ClassOf<Game::EasingFunction>(), pusher, qorvax::ClassOf<TweenListener>()->GetMethod("PushingLinear", 3)));
    this->Frames(1);
    ExpectNear(tween->pre_update, {12, 0, 0});
    ExpectNear(tween->post_update, {13, 0, 0});
}

TYPED_TEST(TweenPosition, AByMoveRunsAlongTheOwnAxesInSelfSpaceAndTheWorldAxesInWorldSpace)
{
    using Tween = TypeParam;
    struct Case
    {
        const char* name;
        qorvax::Object* space;
        te::Vector3 end;
    } cases[] = {
        {"self, the default", nullptr, {0, 0, -1}},
        {"world", qorvax::BoxValue(te::Space::World), {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* turned = this->NewTarget("Turned");
        turned->get_transform()->set_eulerAngles({0, 90, 0});
        auto* table = Args({{"amount", Vector(1, 0, 0)}, {"time", Number(0.5f)}, {"ease_type", Text("linear")}});
        if (c.space)
            table->Add(qorvax::StringNew("space"), c.space);
        Tween::TweenPositionBy(turned, table);
        this->Frames(4);
        ExpectNear(PositionOf(turned), c.end);
    }
}

TYPED_TEST(TweenPosition, AddAndByMoveAlikeAndAddToOtherMotion)
{
    using Tween = TypeParam;
    te::GameObject* added = this->NewTarget("Added");
    te::GameObject* by = this->NewTarget("By");
    auto table = [] { return Args({{"amount", Vector(2, -1, 4)}, {"time", Number(1)}, {"ease_type", Text("easeInOutSine")}}); };
    Tween::TweenPositionAdd(added, table());
    Tween::TweenPositionBy(by, table());
    for (int frame = 0; frame < 6; ++frame)
    {
        this->Frames(1);
        EXPECT_EQ(PositionOf(added), PositionOf(by));
        // Moved by another hand meanwhile: the tween's steps come on top.
        if (frame == 2)
        {
            added->get_transform()->Translate({0, 10, 0}, te::Space::World);
            by->get_transform()->Translate({0, 10, 0}, te::Space::World);
        }
    }
    ExpectNear(PositionOf(by), {2, 9, 4});
}

TYPED_TEST(TweenPosition, SpeedSetsTheTimeFromTheDistanceOrThePathLength)
{
    using Tween = TypeParam;
    auto* path = Points({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    // The length over the control points, the end segments included.
    auto* control = qorvax::NewArray<te::Vector3>(5);
    (*control)[0] = {-2, 0, 0};
    (*control)[1] = {0, 0, 0};
    (*control)[2] = {2, 0, 0};
    (*control)[3] = {2, 2, 0};
    (*control)[4] = {2, 4, 0};
    const float pathTime = Tween::PathLength(control) / 4.0f;
    struct Case
    {
        const char* name;
        void (*launch)(te::GameObject*, qorvax::Hashtable*);
        std::initializer_list<Pair> keys;
        float time;
    };
    const Case cases[] = {
        {"by", &Tween::TweenPositionBy, {{"amount", Vector(3, 4, 0)}, {"speed", Number(2)}}, 2.5f},
        {"to", &Tween::TweenPositionTo, {{"position", Vector(0, 6, 8)}, {"speed", Number(5)}}, 2.0f},
        {"path", &Tween::TweenPositionTo, {{"path", path}, {"speed", Number(4)}}, pathTime},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* moved = this->NewTarget("Moved");
        c.launch(moved, Args(c.keys));
        this->Frames(1);
        EXPECT_FLOAT_EQ(moved->GetComponent<Tween>()->time, c.time);
        Tween::StopTweens();
    }
}

TYPED_TEST(TweenPosition, AToTweenFromATransformKeepsItsPoseAsValues)
{
    using Tween = TypeParam;
    te::GameObject* pose = this->NewTarget("Pose");
    pose->get_transform()->set_position({1, 2, 3});
    pose->get_transform()->set_eulerAngles({0, 90, 0});
    pose->get_transform()->set_localScale({2, 2, 2});
    te::GameObject* moved = this->NewTarget("Moved");
    Tween::TweenPositionTo(moved, Args({{"position", pose->get_transform()}, {"time", Number(0.5f)}}));
    qorvax::Hashtable* table = NewestTable<Tween>();
    EXPECT_EQ(VectorIn(table, "position"), (te::Vector3{1, 2, 3}));
    EXPECT_NEAR(VectorIn(table, "rotation").y, 90.0f, 1e-3f);
    EXPECT_EQ(VectorIn(table, "scale"), (te::Vector3{2, 2, 2}));
    pose->get_transform()->set_position({-5, -5, -5});
    this->Frames(4);
    EXPECT_EQ(PositionOf(moved), (te::Vector3{1, 2, 3}));
}

TYPED_TEST(TweenPosition, TheFromFormPlacesTheStartAtOnceAndReturns)
{
    using Tween = TypeParam;
    te::GameObject* moved = this->NewTarget("Moved");
    moved->get_transform()->set_position({1, 2, 3});
    Tween::TweenPositionFrom(moved, Args({{"y", Number(7)}, {"time", Number(0.5f)}, {"delay", Number(0.5f)}}));
    EXPECT_EQ(PositionOf(moved), (te::Vector3{1, 7, 3}));
    EXPECT_EQ(VectorIn(NewestTable<Tween>(), "position"), (te::Vector3{1, 2, 3}));
    this->Frames(2);
    EXPECT_EQ(PositionOf(moved), (te::Vector3{1, 7, 3}));
    this->Frames(6);
    EXPECT_EQ(Tween::CountTweens(), 0);
    EXPECT_EQ(PositionOf(moved), (te::Vector3{1, 2, 3}));
}

TYPED_TEST(TweenPosition, TheFromFormWithAPathStartsOnItsFirstPointAndEndsWhereTheObjectStood)
{
    using Tween = TypeParam;
    te::GameObject* parent = this->NewTarget("Parent");
    parent->get_transform()->set_position({10, 0, 0});
    struct Case
    {
        const char* name;
        bool local;
        std::initializer_list<te::Vector3> path;
        int32_t launchedPoints;
    } cases[] = {
        {"ends where it stands", false, {{0, 0, 0}, {1, 0, 0}, {11, 2, 3}}, 3},
        {"ends elsewhere", false, {{0, 0, 0}, {1, 0, 0}}, 3},
        // Local points: the end is compared with the local position, not the world one.
        {"local, ends where it stands", true, {{0, 0, 0}, {1, 0, 0}, {1, 2, 3}}, 3},
        {"local, ends elsewhere", true, {{0, 0, 0}, {11, 2, 3}}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* moved = this->NewTarget("Moved");
        moved->get_transform()->set_parent(parent->get_transform());
        moved->get_transform()->set_localPosition({1, 2, 3});
        auto* table = Args({{"path", Points(c.path)}, {"time", Number(0.5f)}, {"is_local", qorvax::BoxValue(c.local)},
                            {"ease_type", Text("linear")}});
        Tween::TweenPositionFrom(moved, table);
        const te::Vector3 first = *c.path.begin();
        ExpectNear(c.local ? moved->get_transform()->get_localPosition() : PositionOf(moved), first);
        auto* launched = qorvax::DownCast<qorvax::Array<te::Vector3>>(Game::TweenArguments::Get(NewestTable<Tween>(), "path"));
        ASSERT_EQ(launched->Length(), c.launchedPoints);
        const te::Vector3 last = (*launched)[launched->Length() - 1];
        ExpectNear(last, c.local ? te::Vector3{1, 2, 3} : te::Vector3{11, 2, 3});
        this->Frames(4);
        ExpectNear(moved->get_transform()->get_localPosition(), {1, 2, 3});
    }
}

TYPED_TEST(TweenPosition, PrewarmNeverMovesAndRetiresOnItsSecondUpdate)
{
    using Tween = TypeParam;
    te::GameObject* warmed = this->NewTarget("Warmed");
    warmed->get_transform()->set_position({1, 2, 3});
    Tween::Prewarm(warmed);
    this->Frames(1);
    EXPECT_EQ(Tween::CountTweens(), 1);
    EXPECT_EQ(PositionOf(warmed), (te::Vector3{1, 2, 3}));
    this->Frames(1);
    EXPECT_EQ(Tween::CountTweens(), 0);
    EXPECT_EQ(PositionOf(warmed), (te::Vector3{1, 2, 3}));
}

TYPED_TEST(TweenPosition, APathStartsFromTheObjectUnlessToldToJumpOnIt)
{
    using Tween = TypeParam;
    struct Case
    {
        const char* name;
        qorvax::Object* moveToPath;
        te::Vector3 start;
        int32_t controlPoints;
        te::Vector3 firstStep;
    } cases[] = {
        {"away from the path", nullptr, {-4, 0, 0}, 7, {-4, 0, 0}},
        {"told not to join it", qorvax::BoxValue(false), {-4, 0, 0}, 6, {0, 0, 0}},
        {"on its first point", nullptr, {0, 0, 0}, 6, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* moved = this->NewTarget("Moved");
        moved->get_transform()->set_position(c.start);
        auto* table = Args({{"path", Points({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {4, 2, 0}})}, {"time", Number(1)},
                            {"ease_type", Text("linear")}});
        if (c.moveToPath)
            table->Add(qorvax::StringNew("move_to_path"), c.moveToPath);
        Tween::TweenPositionTo(moved, table);
        this->Frames(1);
        Tween* tween = moved->GetComponent<Tween>();
        ASSERT_NE(tween, nullptr);
        EXPECT_EQ(tween->vectors3->Length(), c.controlPoints);
        ExpectNear(PositionOf(moved), c.firstStep);
        this->Frames(4);
        EXPECT_EQ(PositionOf(moved), (te::Vector3{4, 2, 0}));
    }
}

TYPED_TEST(TweenPosition, AClosedPathReturnsWithTheTangentItLeftWith)
{
    using Tween = TypeParam;
    // The object's place is the path's first point once it is put in front.
    te::GameObject* moved = this->NewTarget("Moved");
    moved->get_transform()->set_position({0, 0, 0});
    Tween::TweenPositionTo(moved, Args({{"path", Points({{2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}})}, {"time", Number(1)}}));
    this->Frames(1);
    auto* path = moved->GetComponent<Tween>()->path;
    const float h = 1e-3f;
    const te::Vector3 leaving = (path->PointAt(h) - path->PointAt(0.0f)) / h;
    const te::Vector3 arriving = (path->PointAt(1.0f) - path->PointAt(1.0f - h)) / h;
    ExpectNear(path->PointAt(1.0f), {0, 0, 0}, 1e-5f);
    // Five points, four segments of a quarter each: the end tangent is half the chord over them.
    ExpectNear(leaving, arriving, 0.1f);
    EXPECT_GT(leaving.x, 1.0f);
}

TYPED_TEST(TweenPosition, APathStepFollowsTheClampedCurveAndLooksAhead)
{
    using Tween = TypeParam;
    te::GameObject* moved = this->NewTarget("Moved");
    // Below 0 at first: the curve holds the start instead of leaving the path.
    Tween::TweenPositionTo(moved, Args({{"path", Points({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}})}, {"time", Number(1)},
                                        {"ease_type", Text("easeInBack")}}));
    this->Frames(2);
    EXPECT_EQ(PositionOf(moved), (te::Vector3{0, 0, 0}));
    this->Frames(4);
    EXPECT_EQ(PositionOf(moved), (te::Vector3{3, 3, 0}));

    te::GameObject* facing = this->NewTarget("Facing");
    Tween::TweenPositionTo(facing, Args({{"path", Points({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}})}, {"time", Number(1)},
                                         {"ease_type", Text("linear")}, {"orient_to_path", qorvax::BoxValue(true)},
                                         {"look_ahead", Number(0.1f)}}));
    this->Frames(1);
    Tween* tween = facing->GetComponent<Tween>();
    ExpectNear(VectorIn(tween->arguments, "look_target"), tween->path->PointAt(0.1f));
    // Frames of 0.25 s: the step at 0.75 looks at 0.85, then the one at 1 at the last point.
    this->Frames(3);
    ExpectNear(VectorIn(tween->arguments, "look_target"), tween->path->PointAt(0.85f));
    this->Frames(1);
    ExpectNear(VectorIn(tween->arguments, "look_target"), {3, 3, 0}, 1e-5f);
}

TYPED_TEST(TweenPosition, ALocalPathRunsInTheParentsSpaceFromWhereTheObjectStands)
{
    using Tween = TypeParam;
    te::GameObject* parent = this->NewTarget("Parent");
    parent->get_transform()->set_position({10, 0, 0});
    te::GameObject* child = this->NewTarget("Child");
    child->get_transform()->set_parent(parent->get_transform());
    child->get_transform()->set_localPosition({-1, 0, 0});
    Tween::TweenPositionTo(child, Args({{"path", Points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}})}, {"time", Number(1)},
                                        {"is_local", qorvax::BoxValue(true)}, {"ease_type", Text("linear")}}));
    // No jump at the first step: the front point is the local place.
    this->Frames(1);
    ExpectNear(child->get_transform()->get_localPosition(), {-1, 0, 0});
    this->Frames(4);
    ExpectNear(child->get_transform()->get_localPosition(), {2, 0, 0});
    ExpectNear(PositionOf(child), {12, 0, 0});
}

// This world has no physics scene, so the body never moves: what it is handed is `post_update`.
TYPED_TEST(TweenPosition, ARigidBodyIsHandedEveryStepWhileTheTransformStaysPut)
{
    using Tween = TypeParam;
    this->m_Time->SetFixedDeltaTime(0.25f);
    te::GameObject* body = this->NewTarget("Body");
    body->AddComponent<te::Rigidbody>()->set_useGravity(false);
    Tween::TweenPositionTo(body, Args({{"position", Vector(4, 0, 0)}, {"time", Number(1)}, {"ease_type", Text("linear")}}));
    Tween* tween = body->GetComponent<Tween>();
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f})
    {
        this->Frames(1);
        EXPECT_EQ(PositionOf(body), (te::Vector3{0, 0, 0}));
        ExpectNear(tween->post_update, {x, 0, 0});
    }
    Tween::StepPosition(body, te::Vector3{4, 0, 0}, 1.0f);
    EXPECT_EQ(PositionOf(body), (te::Vector3{0, 0, 0}));
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});
}

TYPED_TEST(TweenPosition, ATweenWhoseBodyWentMovesTheTransformAndSaysSoOnce)
{
    using Tween = TypeParam;
    this->m_Time->SetFixedDeltaTime(0.25f);
    te::GameObject* body = this->NewTarget("Body");
    te::Rigidbody* rigidbody = body->AddComponent<te::Rigidbody>();
    rigidbody->set_useGravity(false);
    Tween::TweenPositionTo(body, Args({{"position", Vector(4, 0, 0)}, {"time", Number(1)}, {"ease_type", Text("linear")}}));
    this->Frames(1);
    te::Object::Destroy(rigidbody);
    this->Frames(5);
    EXPECT_EQ(PositionOf(body), (te::Vector3{4, 0, 0}));
    EXPECT_EQ(Tween::CountTweens(), 0);
    EXPECT_EQ(this->TakeLog().size(), 1u);
}

TYPED_TEST(TweenPosition, BadPathsAndValuesFailCleanly)
{
    using Tween = TypeParam;
    te::GameObject* moved = this->NewTarget("Moved");
    moved->get_transform()->set_position({1, 2, 3});
    // An empty path launches nothing.
    EXPECT_EQ(Raised([&] { Tween::TweenPositionTo(moved, Args({{"path", Points({})}})); }), "System.IndexOutOfRangeException");
    EXPECT_EQ(Raised([&] { Tween::TweenPositionFrom(moved, Args({{"path", Points({})}})); }),
              "System.IndexOutOfRangeException");
    EXPECT_EQ(Raised([&] { Tween::TweenPositionTo(moved, Args({{"path", Vector(1, 1, 1)}})); }), "System.InvalidCastException");
    // Integers that normalising leaves alone are not floats.
    EXPECT_EQ(Raised([&] { Tween::TweenPositionFrom(moved, Args({{"x", qorvax::BoxValue(int64_t(2))}})); }),
              "System.InvalidCastException");
    EXPECT_EQ(Raised([&] { Tween::StepPosition(moved, Args({{"time", qorvax::BoxValue(int64_t(2))}})); }),
              "System.InvalidCastException");
    EXPECT_EQ(Raised([&] { Tween::TweenPositionFrom(moved, Args({{"position", nullptr}})); }), "System.NullReferenceException");
    EXPECT_EQ(Raised([&] { Tween::StepPosition(nullptr, Args({})); }), "System.NullReferenceException");
    EXPECT_EQ(Tween::CountTweens(), 0);
    EXPECT_EQ(PositionOf(moved), (te::Vector3{1, 2, 3}));

    // One point: reported once, and the tween ends without a step.
    Tween::TweenPositionTo(moved, Args({{"path", Points({{5, 5, 5}})}, {"time", Number(1)}}));
    this->Frames(3);
    EXPECT_EQ(Tween::CountTweens(), 0);
    EXPECT_EQ(Components<Tween>(moved), 0);
    EXPECT_EQ(PositionOf(moved), (te::Vector3{1, 2, 3}));
    EXPECT_EQ(this->TakeLog().size(), 1u);
}

TYPED_TEST(TweenPosition, StepPositionDampsTowardItsTargetFromRest)
{
    using Tween = TypeParam;
    te::GameObject* moved = this->NewTarget("Moved");
    te::Transform* transform = moved->get_transform();
    const double dt = te::Time::get_deltaTime();
    struct Case
    {
        const char* name;
        std::initializer_list<Pair> keys;
        double target, smoothing;
    };
    const Case cases[] = {
        {"no time", {{"position", Vector(10, 0, 0)}}, 10, 0.05},
        {"time 2", {{"position", Vector(10, 0, 0)}, {"time", Number(2)}}, 10, 0.1},
        {"one axis", {{"x", Number(-10)}}, -10, 0.05},
        {"a key in capitals is not read", {{"Position", Vector(10, 0, 0)}}, 0, 0.05},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* table = Args(c.keys);
        // Twice from the same place: nothing carries over between calls.
        for (int call = 0; call < 2; ++call)
        {
            transform->set_position({0, 0, 0});
            Tween::StepPosition(moved, table);
            EXPECT_NEAR(transform->get_position().x, DampedFromRest(0, c.target, c.smoothing, dt), 1e-4);
        }
    }
}

// At 60 frames a second.
class StepPositionAtSixty : public TweenFamilyWorld<Game::TweenComponentCopy>
{
protected:
    StepPositionAtSixty() { m_FrameSeconds = 1.0 / 60.0; }
};

TEST_F(StepPositionAtSixty, EachCallCoversAboutFourteenAndAHalfPercent)
{
    Frames(1);
    ASSERT_NEAR(te::Time::get_deltaTime(), 1.0f / 60.0f, 1e-6f);
    te::GameObject* moved = NewTarget("Moved");
    moved->get_transform()->set_position({0, 0, 0});
    Game::TweenComponentCopy::StepPosition(moved, Args({{"position", Vector(100, 0, 0)}}));
    EXPECT_NEAR(PositionOf(moved).x, 14.5f, 0.05f);
    Game::TweenComponentCopy::StepPosition(moved, Args({{"position", Vector(100, 0, 0)}}));
    EXPECT_NEAR(PositionOf(moved).x, 14.5f + 85.5f * 0.145f, 0.1f);
}
} // namespace
} // namespace tween_tests
