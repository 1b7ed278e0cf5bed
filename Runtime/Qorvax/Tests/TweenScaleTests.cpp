// Scale tweens of both classes on live objects at 0.25 s frames: the end of each method with the
// per-axis keys, the exact end, the speed rule, the from form's start shown at once, a transform's
// pose kept in the table, and the damped step.
#include <gtest/gtest.h>

#include "Runtime/Qorvax/Tests/TweenTestWorld.h"

namespace tween_tests
{
namespace
{
template <class Component> class TweenScale : public TweenFamilyWorld<Component>
{
};
TYPED_TEST_SUITE(TweenScale, BothTweenClasses);

TYPED_TEST(TweenScale, EachMethodEndsExactlyOnItsScale)
{
    using Tween = TypeParam;
    te::GameObject* model = this->NewTarget("Model");
    model->get_transform()->set_localScale({5, 6, 7});
    struct Case
    {
        const char* name;
        void (*launch)(te::GameObject*, qorvax::Hashtable*);
        std::initializer_list<Pair> keys;
        te::Vector3 end;
    };
    const Case cases[] = {
        {"by multiplies", &Tween::TweenScaleBy, {{"amount", Vector(2, 0.5f, 1)}}, {2, 1, 3}},
        {"add adds", &Tween::TweenScaleAdd, {{"amount", Vector(2, 0.5f, 1)}}, {3, 2.5f, 4}},
        {"to replaces", &Tween::TweenScaleTo, {{"scale", Vector(4, 4, 4)}}, {4, 4, 4}},
        {"by one axis", &Tween::TweenScaleBy, {{"y", Number(3)}}, {1, 6, 3}},
        {"add one axis", &Tween::TweenScaleAdd, {{"y", Number(3)}}, {1, 5, 3}},
        {"to one axis", &Tween::TweenScaleTo, {{"y", Number(3)}}, {1, 3, 3}},
        {"the amount before the axes", &Tween::TweenScaleBy, {{"amount", Vector(2, 2, 2)}, {"x", Number(9)}}, {2, 4, 6}},
        {"the scale before the axes", &Tween::TweenScaleTo, {{"scale", Vector(4, 4, 4)}, {"x", Number(9)}}, {4, 4, 4}},
        {"a transform's scale", &Tween::TweenScaleTo, {{"scale", model->get_transform()}}, {5, 6, 7}},
        {"an unusable scale", &Tween::TweenScaleTo, {{"scale", Number(2)}}, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* scaled = this->NewTarget("Scaled");
        scaled->get_transform()->set_localScale({1, 2, 3});
        auto* table = Args(c.keys);
        table->Add(qorvax::StringNew("time"), Number(0.5f));
        // The default curve falls short of the end: the last step puts the end itself.
        c.launch(scaled, table);
        this->Frames(4);
        EXPECT_EQ(Components<Tween>(scaled), 0);
        EXPECT_EQ(scaled->get_transform()->get_localScale(), c.end);
    }
}

TYPED_TEST(TweenScale, StepsFollowTheCurve)
{
    using Tween = TypeParam;
    te::GameObject* scaled = this->NewTarget("Scaled");
    Tween::TweenScaleTo(scaled, Args({{"scale", Vector(3, 1, 5)}, {"time", Number(1)}, {"ease_type", Text("easeInQuad")}}));
    this->Frames(1);
    for (float t : {0.25f, 0.5f, 0.75f})
    {
        this->Frames(1);
        const te::Vector3 shown = scaled->get_transform()->get_localScale();
        EXPECT_NEAR(shown.x, 1 + 2 * t * t, 1e-6f);
        EXPECT_FLOAT_EQ(shown.y, 1);
        EXPECT_NEAR(shown.z, 1 + 4 * t * t, 1e-6f);
    }
}

TYPED_TEST(TweenScale, SpeedSetsTheTimeFromTheDistance)
{
    using Tween = TypeParam;
    struct Case
    {
        float speed, time;
        size_t errors;
    } cases[] = {{0.5f, 4, 0}, {0, 1, 1}, {-2, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed);
        te::GameObject* scaled = this->NewTarget("Scaled");
        Tween::TweenScaleTo(scaled, Args({{"scale", Vector(1, 1, 3)}, {"speed", Number(c.speed)}, {"time", Number(1)}}));
        this->Frames(1);
        EXPECT_FLOAT_EQ(scaled->GetComponent<Tween>()->time, c.time);
        EXPECT_EQ(this->TakeLog().size(), c.errors);
        Tween::StopTweens();
    }
}

TYPED_TEST(TweenScale, TheFromFormShowsItsStartAtOnce)
{
    using Tween = TypeParam;
    te::GameObject* scaled = this->NewTarget("Scaled");
    Tween::TweenScaleFrom(scaled, Args({{"scale", Vector(2, 2, 2)}, {"delay", Number(1)}, {"time", Number(0.5f)}}));
    EXPECT_EQ(scaled->get_transform()->get_localScale(), (te::Vector3{2, 2, 2}));
    EXPECT_EQ(VectorIn(NewestTable<Tween>(), "scale"), (te::Vector3{1, 1, 1}));
    this->Frames(3);
    EXPECT_EQ(scaled->get_transform()->get_localScale(), (te::Vector3{2, 2, 2}));
    this->Frames(5);
    EXPECT_EQ(Tween::CountTweens(), 0);
    EXPECT_EQ(scaled->get_transform()->get_localScale(), (te::Vector3{1, 1, 1}));

    // One axis; an unusable value keeps the scale.
    Tween::TweenScaleFrom(scaled, Args({{"z", Number(4)}}));
    EXPECT_EQ(scaled->get_transform()->get_localScale(), (te::Vector3{1, 1, 4}));
    te::GameObject* kept = this->NewTarget("Kept");
    Tween::TweenScaleFrom(kept, Args({{"scale", Number(3)}}));
    EXPECT_EQ(kept->get_transform()->get_localScale(), (te::Vector3{1, 1, 1}));
}

TYPED_TEST(TweenScale, AToTweenFromATransformKeepsItsPoseInTheTable)
{
    using Tween = TypeParam;
    te::GameObject* model = this->NewTarget("Model");
    model->get_transform()->set_position({1, 2, 3});
    model->get_transform()->set_localScale({2, 3, 4});
    Tween::TweenScaleTo(this->NewTarget("Scaled"), Args({{"scale", model->get_transform()}}));
    qorvax::Hashtable* table = NewestTable<Tween>();
    EXPECT_EQ(VectorIn(table, "position"), (te::Vector3{1, 2, 3}));
    EXPECT_EQ(VectorIn(table, "rotation"), (te::Vector3{0, 0, 0}));
    EXPECT_EQ(VectorIn(table, "scale"), (te::Vector3{2, 3, 4}));
}

TYPED_TEST(TweenScale, StepScaleDampsTowardItsTargetFromRest)
{
    using Tween = TypeParam;
    te::GameObject* scaled = this->NewTarget("Scaled");
    te::Transform* transform = scaled->get_transform();
    struct Case
    {
        const char* name;
        double frameSeconds;
        std::initializer_list<Pair> keys;
        te::Vector3 target;
        double smoothing;
    };
    const Case cases[] = {
        {"time 2", 0.25, {{"scale", Vector(3, 1, 2)}, {"time", Number(2)}}, {3, 1, 2}, 0.1},
        {"no time at 60 frames a second", 1.0 / 60, {{"scale", Vector(3, 1, 2)}}, {3, 1, 2}, 0.05},
        {"one axis", 0.25, {{"y", Number(4)}}, {1, 4, 1}, 0.05},
        {"keys are read as written", 0.25, {{"Scale", Vector(3, 3, 3)}}, {1, 1, 1}, 0.05},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        this->m_FrameSeconds = c.frameSeconds;
        this->Frames(1);
        const double dt = te::Time::get_deltaTime();
        auto* table = Args(c.keys);
        // Twice from the same scale: nothing carries over between calls.
        for (int call = 0; call < 2; ++call)
        {
            transform->set_localScale({1, 1, 1});
            Tween::StepScale(scaled, table);
            const te::Vector3 shown = transform->get_localScale();
            EXPECT_NEAR(shown.x, DampedFromRest(1, c.target.x, c.smoothing, dt), 1e-5);
            EXPECT_NEAR(shown.y, DampedFromRest(1, c.target.y, c.smoothing, dt), 1e-5);
            EXPECT_NEAR(shown.z, DampedFromRest(1, c.target.z, c.smoothing, dt), 1e-5);
        }
    }
    this->m_FrameSeconds = 0.25;
}

TYPED_TEST(TweenScale, BadValuesRaiseTheirErrorsToTheCaller)
{
    using Tween = TypeParam;
    te::GameObject* scaled = this->NewTarget("Scaled");
    EXPECT_EQ(Raised([&] { Tween::TweenScaleFrom(scaled, Args({{"x", Text("2")}})); }), "System.InvalidCastException");
    EXPECT_EQ(Raised([&] { Tween::TweenScaleFrom(scaled, Args({{"scale", nullptr}})); }), "System.NullReferenceException");
    EXPECT_EQ(Raised([&] { Tween::StepScale(scaled, Args({{"time", Text("2")}})); }), "System.InvalidCastException");
    EXPECT_EQ(Raised([&] { Tween::StepScale(nullptr, Args({})); }), "System.NullReferenceException");
    EXPECT_EQ(scaled->get_transform()->get_localScale(), (te::Vector3{1, 1, 1}));
    EXPECT_EQ(Tween::CountTweens(), 0);
}
} // namespace
} // namespace tween_tests
