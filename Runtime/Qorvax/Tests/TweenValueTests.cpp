// Value tweens of both classes on live objects at 0.25 s frames: the kind the start value picks,
// the reports to the update callback from the start to exactly the end, the speed rule, the
// refusals, and the step functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Qorvax/Tests/TweenTestWorld.h"

namespace tween_tests
{
namespace
{
template <class Component> class TweenValues : public TweenFamilyWorld<Component>
{
protected:
    // A target whose listener receives the reports.
    te::GameObject* Listened()
    {
        te::GameObject* target = this->NewTarget("Reported");
        target->AddComponent<TweenListener>();
        return target;
    }
    // The reports of the update callback since the last take.
    std::vector<std::string> Reports()
    {
        std::vector<std::string> reports;
        for (const std::string& entry : this->Take())
            if (entry.rfind("Updated(", 0) == 0) reports.push_back(entry.substr(8, entry.size() - 9));
        return reports;
    }
};
TYPED_TEST_SUITE(TweenValues, BothTweenClasses);

qorvax::Object* Flat(float x, float y)
{
    return qorvax::BoxValue(te::Vector2{x, y});
}
qorvax::Object* Area(float x, float y, float width, float height)
{
    return qorvax::BoxValue(te::Rect{x, y, width, height});
}
qorvax::Object* Tint(float r, float g, float b, float a)
{
    return qorvax::BoxValue(te::Color{r, g, b, a});
}

TYPED_TEST(TweenValues, ReportsRunFromTheStartToExactlyTheEnd)
{
    using Tween = TypeParam;
    struct Case
    {
        const char* name;
        qorvax::Object* from;
        qorvax::Object* to;
        const char* kind;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        // Integers are floats once normalised; the default curve is the linear one.
        {"integers",
         qorvax::BoxValue(int32_t(0)),
         qorvax::BoxValue(int32_t(10)),
         "float",
         {"0", "2.5", "5", "7.5", "10"}},
        {"Vector2", Flat(0, 4), Flat(4, 0), "vector2", {"(0, 4)", "(1, 3)", "(2, 2)", "(3, 1)", "(4, 0)"}},
        {"Vector3",
         Vector(0, 0, 4),
         Vector(4, 8, 0),
         "vector3",
         {"(0, 0, 4)", "(1, 2, 3)", "(2, 4, 2)", "(3, 6, 1)", "(4, 8, 0)"}},
        // The size moves as well as the corner.
        {"Rect",
         Area(0, 0, 4, 8),
         Area(4, 4, 0, 0),
         "rect",
         {"(0, 0, 4, 8)", "(1, 1, 3, 6)", "(2, 2, 2, 4)", "(3, 3, 1, 2)", "(4, 4, 0, 0)"}},
        {"Color",
         Tint(0, 1, 0, 1),
         Tint(1, 0, 0.5f, 0),
         "color",
         {"(0, 1, 0, 1)", "(0.25, 0.75, 0.125, 0.75)", "(0.5, 0.5, 0.25, 0.5)", "(0.75, 0.25, 0.375, 0.25)",
          "(1, 0, 0.5, 0)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* target = this->Listened();
        auto* table =
            Args({{"from", c.from}, {"to", c.to}, {"time", Number(1)}, {"onupdate", Text("UpdatedWith")}});
        Tween::TweenValue(target, table);
        EXPECT_EQ(qorvax::StringToUTF8(qorvax::DownCast<qorvax::String>(
                      Game::TweenArguments::Get(NewestTable<Tween>(), "method"))),
                  c.kind);
        this->Frames(6);
        EXPECT_EQ(this->Reports(), c.reports);
        EXPECT_EQ(Tween::CountTweens(), 0);
        // Nothing on the object changed.
        EXPECT_EQ(target->get_transform()->get_position(), (te::Vector3{0, 0, 0}));
    }
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});
}

TYPED_TEST(TweenValues, TheLastReportIsTheEndWhateverTheCurve)
{
    using Tween = TypeParam;
    auto reportsWith = [this](const char* ease)
    {
        Tween::TweenValue(this->Listened(), Args({{"from", Number(0)},
                                                  {"to", Number(10)},
                                                  {"ease_type", Text(ease)},
                                                  {"onupdate", Text("UpdatedWith")}}));
        this->Frames(6);
        std::vector<float> values;
        for (const std::string& report : this->Reports())
            values.push_back(std::stof(report));
        return values;
    };
    // 10 (1 - 2^(-10 p)) is still short of 10 at p = 1.
    const std::vector<float> expo = reportsWith("easeOutExpo");
    ASSERT_EQ(expo.size(), 5u);
    EXPECT_EQ(expo.front(), 0);
    EXPECT_NEAR(expo[3], 10 * (1 - std::pow(2.0, -7.5)), 1e-4);
    EXPECT_EQ(expo.back(), 10);
    // The back curve passes its end before it settles.
    const std::vector<float> back = reportsWith("easeOutBack");
    ASSERT_EQ(back.size(), 5u);
    EXPECT_GT(*std::max_element(back.begin(), back.end() - 1), 10);
    EXPECT_EQ(back.back(), 10);
}

TYPED_TEST(TweenValues, SpeedSetsTheTimeOfFloatsAndVectorsOnly)
{
    using Tween = TypeParam;
    struct Case
    {
        const char* name;
        qorvax::Object* from;
        qorvax::Object* to;
        float speed, time;
        size_t errors;
    };
    const Case cases[] = {
        {"float", Number(10), Number(4), 3, 2, 0},
        {"Vector2", Flat(0, 0), Flat(3, 4), 2, 2.5f, 0},
        {"Vector3", Vector(0, 0, 0), Vector(0, 3, 4), 2, 2.5f, 0},
        {"Rect", Area(0, 0, 1, 1), Area(3, 4, 1, 1), 2, 1, 0},
        {"Color", Tint(0, 0, 0, 0), Tint(1, 1, 1, 1), 2, 1, 0},
        {"no speed", Number(10), Number(4), 0, 1, 1},
        {"a speed below 0", Number(10), Number(4), -3, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* target = this->Listened();
        Tween::TweenValue(target, Args({{"from", c.from},
                                        {"to", c.to},
                                        {"time", Number(1)},
                                        {"speed", Number(c.speed)},
                                        {"onupdate", Text("UpdatedWith")}}));
        this->Frames(1);
        EXPECT_FLOAT_EQ(target->GetComponent<Tween>()->time, c.time);
        EXPECT_EQ(this->TakeLog().size(), c.errors);
        Tween::StopTweens();
        this->Frames(1);
        this->Take();
    }
}

TYPED_TEST(TweenValues, IncompleteOrMismatchedTablesAreRefused)
{
    using Tween = TypeParam;
    te::GameObject* target = this->Listened();
    struct Case
    {
        const char* name;
        std::initializer_list<Pair> keys;
    };
    const Case refused[] = {
        {"no update callback", {{"from", Number(0)}, {"to", Number(1)}}},
        {"no end", {{"from", Number(0)}, {"onupdate", Text("UpdatedWith")}}},
        {"a start of no value kind",
         {{"from", Text("0")}, {"to", Number(1)}, {"onupdate", Text("UpdatedWith")}}},
        {"a 64-bit integer start",
         {{"from", qorvax::BoxValue(int64_t(0))}, {"to", Number(1)}, {"onupdate", Text("UpdatedWith")}}},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.name);
        Tween::TweenValue(target, Args(c.keys));
        EXPECT_EQ(this->TakeLog().size(), 1u);
        EXPECT_EQ(Tween::CountTweens(), 0);
        EXPECT_EQ(Components<Tween>(target), 0);
    }
    EXPECT_EQ(Raised(
                  [&]
                  {
                      Tween::TweenValue(
                          target,
                          Args({{"from", nullptr}, {"to", Number(1)}, {"onupdate", Text("UpdatedWith")}}));
                  }),
              "System.NullReferenceException");
    EXPECT_EQ(Tween::CountTweens(), 0);

    // The end's type is the preparation's business: it stops there with the invalid cast, and the
    // callback hears nothing.
    Tween::TweenValue(
        target, Args({{"from", Flat(0, 0)}, {"to", Vector(1, 1, 1)}, {"onupdate", Text("UpdatedWith")}}));
    EXPECT_EQ(Tween::CountTweens(), 1);
    this->Frames(2);
    const std::vector<std::string> log = this->TakeLog();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& entry)
                            { return entry.find("InvalidCastException") != std::string::npos; }))
        << ::testing::PrintToString(log);
    EXPECT_EQ(this->Reports(), std::vector<std::string>{});
    Tween::StopTweens();
}

TYPED_TEST(TweenValues, StepFunctionsMoveByTheSpeedTimesTheFrame)
{
    using Tween = TypeParam;
    this->m_FrameSeconds = 0.02;
    this->Frames(2);
    ASSERT_FLOAT_EQ(te::Time::get_deltaTime(), 0.02f);
    // Nothing clamps: a speed times delta time of 1 lands on the target, more passes it.
    EXPECT_FLOAT_EQ(Tween::StepFloat(0, 10, 5), 1);
    EXPECT_FLOAT_EQ(Tween::StepFloat(0, 10, 50), 10);
    EXPECT_FLOAT_EQ(Tween::StepFloat(0, 10, 60), 12);
    EXPECT_FLOAT_EQ(Tween::StepFloat(0, 10, -5), -1);
    EXPECT_EQ(Tween::StepVector2({0, 10}, {10, 0}, 5), (te::Vector2{1, 9}));
    EXPECT_EQ(Tween::StepVector3({0, 10, 5}, {10, 0, 5}, 5), (te::Vector3{1, 9, 5}));
    const te::Rect moved = Tween::StepRect({0, 0, 10, 10}, {10, 20, 30, 40}, 5);
    EXPECT_FLOAT_EQ(moved.get_x(), 1);
    EXPECT_FLOAT_EQ(moved.get_y(), 2);
    EXPECT_FLOAT_EQ(moved.get_width(), 12);
    EXPECT_FLOAT_EQ(moved.get_height(), 13);
    this->m_FrameSeconds = 0.25;
}
} // namespace
} // namespace tween_tests
