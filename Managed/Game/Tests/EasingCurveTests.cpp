// The easing curves against their formulas, written out here in double precision, and the
// binding of each EaseType value to the curve method of its member's name.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "Kits/Qorvax/EnumUtil.h"
#include "Managed/Game/Tween/TweenComponent.h"
#include "Managed/Game/Tests/GameTestSupport.h"

namespace
{
namespace easing = Game::Easing;

// A few single-precision steps of the range, so that cancelling differences stay within bounds.
constexpr double kUlps = 8.0;

double Tolerance(double start, double end, double expected)
{
    return kUlps * FLT_EPSILON * std::fmax(1.0, std::fmax(std::fabs(end - start), std::fabs(expected)));
}

struct CurveCase
{
    const char* name;
    easing::Curve curve;
    float start, end, value;
    double expected;
};

const double kPi = 3.14159265358979323846;
const double kSqrtHalf = std::sqrt(0.5);

TEST(TweenEasing, CurvesFollowTheirFormulas)
{
    const CurveCase cases[] = {
        {"InQuad", easing::EaseInQuad, 0, 10, 0.5f, 10 * 0.25},
        {"OutQuad", easing::EaseOutQuad, 0, 10, 0.5f, -10 * 0.5 * (0.5 - 2)},
        {"InOutQuad 0.25", easing::EaseInOutQuad, 0, 10, 0.25f, 5 * 0.5 * 0.5},
        {"InOutQuad 0.75", easing::EaseInOutQuad, 0, 10, 0.75f, -5 * (0.5 * (0.5 - 2) - 1)},
        {"InCubic", easing::EaseInCubic, 0, 1, 0.5f, 0.125},
        {"OutCubic", easing::EaseOutCubic, 0, 1, 0.5f, -0.125 + 1},
        {"InOutCubic", easing::EaseInOutCubic, 0, 1, 0.25f, 0.5 * 0.125},
        {"InQuart", easing::EaseInQuart, 0, 1, 0.5f, 0.0625},
        {"OutQuart", easing::EaseOutQuart, 0, 1, 0.5f, -(0.0625 - 1)},
        {"InQuint", easing::EaseInQuint, 0, 1, 0.5f, 0.03125},
        {"OutQuint", easing::EaseOutQuint, 0, 1, 0.5f, -0.03125 + 1},
        {"InExpo at 0", easing::EaseInExpo, 0, 1, 0.0f, 1.0 / 1024},
        {"InExpo at 0.5", easing::EaseInExpo, 0, 1, 0.5f, std::pow(2.0, -5.0)},
        {"OutExpo at 1", easing::EaseOutExpo, 0, 1, 1.0f, 1 - 1.0 / 1024},
        {"InSine", easing::EaseInSine, 0, 1, 0.5f, 1 - std::cos(kPi / 4)},
        {"OutSine", easing::EaseOutSine, 0, 1, 0.5f, kSqrtHalf},
        {"InCirc", easing::EaseInCirc, 0, 1, 0.5f, 1 - std::sqrt(0.75)},
        {"OutCirc", easing::EaseOutCirc, 0, 1, 0.5f, std::sqrt(0.75)},
        {"OutBounce 0.2", easing::EaseOutBounce, 0, 1, 0.2f, 7.5625 * 0.04},
        {"OutBounce 0.5", easing::EaseOutBounce, 0, 1, 0.5f, 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75},
        {"OutBounce 1", easing::EaseOutBounce, 0, 1, 1.0f, 1.0},
        {"InBounce", easing::EaseInBounce, 0, 1, 0.5f, 1 - (7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75)},
        {"InBack", easing::EaseInBack, 0, 1, 0.5f, 0.25 * (2.70158 * 0.5 - 1.70158)},
        {"OutBack", easing::EaseOutBack, 0, 1, 0.5f, 0.25 * (2.70158 * -0.5 + 1.70158) + 1},
        {"InOutBack", easing::EaseInOutBack, 0, 1, 0.25f, 0.5 * 0.25 * (3.5949094 * 0.5 - 2.5949094)},
        {"OutElastic", easing::EaseOutElastic, 0, 1, 0.5f, 1 + std::pow(2.0, -5.0) * std::sin(0.425 * 2 * kPi / 0.3)},
        {"InElastic", easing::EaseInElastic, 0, 1, 0.5f, std::pow(2.0, -5.0) * std::sin(-0.575 * -2 * kPi / 0.3)},
        {"InElastic at 0", easing::EaseInElastic, 3, 7, 0.0f, 3},
        {"InElastic at 1", easing::EaseInElastic, 3, 7, 1.0f, 7},
        {"OutElastic at 0", easing::EaseOutElastic, 3, 7, 0.0f, 3},
        {"OutElastic at 1", easing::EaseOutElastic, 3, 7, 1.0f, 7},
        {"InOutElastic at 0", easing::EaseInOutElastic, 3, 7, 0.0f, 3},
        {"InOutElastic at 1", easing::EaseInOutElastic, 3, 7, 1.0f, 7},
        {"Linear clamps", easing::Linear, 0, 10, 1.5f, 10},
        {"InQuad extrapolates", easing::EaseInQuad, 0, 10, 2.0f, 40},
        {"AngleLerp forwards", easing::AngleLerp, 350, 10, 1.0f, 370},
        {"AngleLerp backwards", easing::AngleLerp, 10, 350, 1.0f, -10},
        {"AngleLerp keeps 180", easing::AngleLerp, 0, 180, 0.5f, 90},
        {"AngleLerp at exactly 180", easing::AngleLerp, 0, 180, 1.0f, 180},
        {"AngleLerp at exactly -180", easing::AngleLerp, 180, 0, 1.0f, 0},
    };
    for (const CurveCase& c : cases)
        EXPECT_NEAR(c.curve(c.start, c.end, c.value), c.expected, Tolerance(c.start, c.end, c.expected)) << c.name;
    // The sign of the overshoot and the dip, not just their size.
    EXPECT_GT(easing::EaseOutBack(0, 1, 0.8f), 1.0f);
    EXPECT_LT(easing::EaseInBack(0, 1, 0.2f), 0.0f);
    // The circular curves have no value outside their domain.
    EXPECT_TRUE(std::isnan(easing::EaseInCirc(0, 1, 1.5f)));
    EXPECT_TRUE(std::isnan(easing::EaseOutCirc(0, 1, 2.5f)));
}

TEST(TweenEasing, EveryCurveButTheExponentialsRunsFromStartToEnd)
{
    const easing::Curve curves[] = {
        easing::Linear,         easing::Spring,          easing::EaseInQuad,    easing::EaseOutQuad,
        easing::EaseInOutQuad,  easing::EaseInCubic,     easing::EaseOutCubic,  easing::EaseInOutCubic,
        easing::EaseInQuart,    easing::EaseOutQuart,    easing::EaseInOutQuart, easing::EaseInQuint,
        easing::EaseOutQuint,   easing::EaseInOutQuint,  easing::EaseInSine,    easing::EaseOutSine,
        easing::EaseInOutSine,  easing::EaseInCirc,      easing::EaseOutCirc,   easing::EaseInOutCirc,
        easing::EaseInBounce,   easing::EaseOutBounce,   easing::EaseInOutBounce, easing::EaseInBack,
        easing::EaseOutBack,    easing::EaseInOutBack,   easing::EaseInElastic, easing::EaseOutElastic,
        easing::EaseInOutElastic,
    };
    int index = 0;
    for (easing::Curve curve : curves)
    {
        EXPECT_NEAR(curve(-2, 6, 0.0f), -2.0, Tolerance(-2, 6, 2)) << "curve " << index;
        EXPECT_NEAR(curve(-2, 6, 1.0f), 6.0, Tolerance(-2, 6, 6)) << "curve " << index;
        ++index;
    }
    // The exponentials miss their ends by a 1024th (a 2048th for the in-out form) of the range.
    EXPECT_NEAR(easing::EaseInExpo(-2, 6, 0.0f), -2 + 8.0 / 1024, Tolerance(-2, 6, 2));
    EXPECT_NEAR(easing::EaseOutExpo(-2, 6, 1.0f), 6 - 8.0 / 1024, Tolerance(-2, 6, 6));
    EXPECT_NEAR(easing::EaseInOutExpo(-2, 6, 0.0f), -2 + 8.0 / 2048, Tolerance(-2, 6, 2));
    EXPECT_NEAR(easing::EaseInOutExpo(-2, 6, 1.0f), 6 - 8.0 / 2048, Tolerance(-2, 6, 6));
}

TEST(TweenEasing, AxesCurvesGiveTheBitsOfTheCurvePerComponent)
{
    // Fractions through every branch of the curves, both zeros, past both ends and not a number;
    // components of different ranges, one of them empty.
    const float fractions[] = {0.0f, -0.0f, 1e-7f, 0.1f, 0.25f, 0.36f, 0.5f, 0.7f, 0.8f, 0.95f,
                               0.999f, 1.0f, 1.25f, -0.3f, 2.5f, std::nanf("")};
    const TovraEngine::Vector3 starts[] = {{-2.0f, 0.0f, 1e6f}, {3.5f, -2.0f, 0.0f}};
    const TovraEngine::Vector3 ends[] = {{6.0f, 0.0f, -1e6f}, {3.25f, 6.0f, 0.0f}};
    const auto bits = [](float value) {
        uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        return word;
    };
    for (int32_t type = 0; type < int32_t(Game::EaseType::Punch); ++type)
    {
        const easing::Curve curve = easing::CurveOf(Game::EaseType(type));
        const easing::AxesCurve axes = easing::AxesCurveOf(Game::EaseType(type));
        ASSERT_NE(axes, nullptr) << "type " << type;
        for (float v : fractions)
            for (int pair = 0; pair < 2; ++pair)
            {
                const TovraEngine::Vector3 s = starts[pair], e = ends[pair];
                const TovraEngine::Vector3 eased = axes(s, e, v);
                const float expected[] = {curve(s.x, e.x, v), curve(s.y, e.y, v), curve(s.z, e.z, v)};
                const float answered[] = {eased.x, eased.y, eased.z};
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(bits(answered[i]), bits(expected[i]))
                        << "type " << type << " at " << v << ", axis " << i << " of vector " << pair;
            }
    }
    EXPECT_EQ(easing::AxesCurveOf(Game::EaseType::Punch), nullptr);
    EXPECT_EQ(easing::AxesCurveOf(Game::EaseType(-1)), nullptr);
}

TEST(TweenEasing, PunchCurveRestsAtBothEnds)
{
    EXPECT_EQ(easing::PunchCurve(3.0f, 0.0f), 0.0f);
    EXPECT_EQ(easing::PunchCurve(3.0f, 1.0f), 0.0f);
    EXPECT_NEAR(easing::PunchCurve(1.0f, 0.075f), std::pow(2.0, -0.75), 1e-6);
    EXPECT_NEAR(easing::PunchCurve(2.0f, 0.3f), 2 * std::pow(2.0, -3.0) * std::sin(0.3 * 2 * kPi / 0.3), 1e-6);
}

class TweenEaseSelection : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

float CallEase(Game::EasingFunction* ease, float start, float end, float value)
{
    void* args[] = {&start, &end, &value};
    return qorvax::UnboxValue<float>(qorvax::DelegateInvoke(ease, args));
}

// The decided mapping of the values 0 to 31; 16 and 21 are the defaults the tweens name.
const std::pair<const char*, easing::Curve> kSelectable[32] = {
    {"EaseInQuad", easing::EaseInQuad},     {"EaseOutQuad", easing::EaseOutQuad},
    {"EaseInOutQuad", easing::EaseInOutQuad}, {"EaseInCubic", easing::EaseInCubic},
    {"EaseOutCubic", easing::EaseOutCubic}, {"EaseInOutCubic", easing::EaseInOutCubic},
    {"EaseInQuart", easing::EaseInQuart},   {"EaseOutQuart", easing::EaseOutQuart},
    {"EaseInOutQuart", easing::EaseInOutQuart}, {"EaseInQuint", easing::EaseInQuint},
    {"EaseOutQuint", easing::EaseOutQuint}, {"EaseInOutQuint", easing::EaseInOutQuint},
    {"EaseInSine", easing::EaseInSine},     {"EaseOutSine", easing::EaseOutSine},
    {"EaseInOutSine", easing::EaseInOutSine}, {"EaseInExpo", easing::EaseInExpo},
    {"EaseOutExpo", easing::EaseOutExpo},   {"EaseInOutExpo", easing::EaseInOutExpo},
    {"EaseInCirc", easing::EaseInCirc},     {"EaseOutCirc", easing::EaseOutCirc},
    {"EaseInOutCirc", easing::EaseInOutCirc}, {"Linear", easing::Linear},
    {"Spring", easing::Spring},             {"EaseInBounce", easing::EaseInBounce},
    {"EaseOutBounce", easing::EaseOutBounce}, {"EaseInOutBounce", easing::EaseInOutBounce},
    {"EaseInBack", easing::EaseInBack},     {"EaseOutBack", easing::EaseOutBack},
    {"EaseInOutBack", easing::EaseInOutBack}, {"EaseInElastic", easing::EaseInElastic},
    {"EaseOutElastic", easing::EaseOutElastic}, {"EaseInOutElastic", easing::EaseInOutElastic},
};

template <class Component> void ExpectEveryValueBindsItsNamedCurve()
{
    auto* component = static_cast<Component*>(qorvax::ObjectNew(qorvax::ClassOf<Component>()));
    for (int32_t value = 0; value < 32; ++value)
    {
        component->ease = nullptr;
        component->ease_type = static_cast<Game::EaseType>(value);
        component->SelectEasing();
        ASSERT_NE(component->ease, nullptr) << value;
        EXPECT_EQ(qorvax::EnumToString(qorvax::ClassOf<Game::EaseType>(), value), kSelectable[value].first);
        EXPECT_EQ(component->ease->GetMethod()->GetName(), kSelectable[value].first);
        EXPECT_EQ(component->ease->GetMethod()->GetClass(), qorvax::ClassOf<Component>());
        EXPECT_EQ(component->ease->get_Target(), component);
        // The curve the appliers call directly while `ease` is this delegate.
        EXPECT_EQ(easing::CurveOf(component->ease_type), kSelectable[value].second) << value;
        for (float v : {0.1f, 0.45f, 0.8f, 0.95f})
            EXPECT_EQ(CallEase(component->ease, 1.0f, 5.0f, v), kSelectable[value].second(1.0f, 5.0f, v))
                << kSelectable[value].first << " at " << v;
    }
    component->ease = nullptr;
    component->ease_type = Game::EaseType::Punch;
    component->SelectEasing();
    EXPECT_EQ(component->ease, nullptr);
    EXPECT_EQ(easing::CurveOf(Game::EaseType::Punch), nullptr);
    EXPECT_EQ(easing::CurveOf(static_cast<Game::EaseType>(-1)), nullptr);
}

TEST_F(TweenEaseSelection, EveryValueBindsItsNamedCurveOnBothClasses)
{
    ExpectEveryValueBindsItsNamedCurve<Game::TweenComponent>();
    ExpectEveryValueBindsItsNamedCurve<Game::TweenComponentCopy>();
}
} // namespace
