// The game's tween component on live game objects: a waking component's reading of its argument
// table from its own class's registry, and placing an object on a path from a script's table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Managed/Game/Tween/TweenComponent.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/Tests/TweenTestWorld.h"
#include "Runtime/Transform/Transform.h"

namespace te = TovraEngine;

namespace
{
qorvax::String* TweenKey(const char* text)
{
    return qorvax::StringNew(text);
}

class TweenComponentWorld : public tween_tests::TweenWorld
{
protected:
    template <class Component> Component* AddTween(Tovra::GameObject& gameObject)
    {
        QorvaxBehaviour& behaviour =
            LoadBehaviour(gameObject, &ScriptFor(scripting_detail::Engine(qorvax::ClassOf<Component>())));
        return static_cast<Component*>(scripting_detail::Kit(behaviour.GetInstance()));
    }
    // Registers as a launch does: at the front, the newest first.
    template <class Component> qorvax::Hashtable* Launched(te::GameObject* target)
    {
        auto* table = qorvax::New<qorvax::Hashtable>();
        table->Add(TweenKey("target"), target);
        Component::Registry()->Insert(0, table);
        return table;
    }
};

TEST_F(TweenComponentWorld, AWakingComponentReadsTheNewestTableOfItsObjectFromItsOwnClass)
{
    Tovra::GameObject& mover = NewGameObject("Mover");
    Tovra::GameObject& other = NewGameObject("Other");
    qorvax::Hashtable* older = Launched<Game::TweenComponentCopy>(Managed(mover));
    older->Add(TweenKey("time"), qorvax::BoxValue(5.0f));
    qorvax::Hashtable* newer = Launched<Game::TweenComponentCopy>(Managed(mover));
    newer->Add(TweenKey("id"), TweenKey("id-1"));
    newer->Add(TweenKey("type"), TweenKey("move"));
    newer->Add(TweenKey("method"), TweenKey("to"));
    newer->Add(TweenKey("name"), TweenKey("slide"));
    newer->Add(TweenKey("time"), qorvax::BoxValue(2.0f));
    newer->Add(TweenKey("ease_type"), TweenKey("linear"));
    newer->Add(TweenKey("loop_type"), qorvax::BoxValue(Game::LoopType::PingPong));
    newer->Add(TweenKey("is_local"), qorvax::BoxValue(true));
    Launched<Game::TweenComponentCopy>(Managed(other))->Add(TweenKey("time"), qorvax::BoxValue(9.0f));

    auto* tween = AddTween<Game::TweenComponentCopy>(mover);
    tween->ReadArguments();
    EXPECT_EQ(tween->arguments, newer);
    EXPECT_EQ(qorvax::StringToUTF8(tween->id), "id-1");
    EXPECT_EQ(qorvax::StringToUTF8(tween->type), "move");
    EXPECT_EQ(qorvax::StringToUTF8(tween->method), "to");
    EXPECT_EQ(qorvax::StringToUTF8(tween->name), "slide");
    EXPECT_EQ(tween->time, 2.0f);
    EXPECT_EQ(tween->delay, 0.0f);
    EXPECT_FALSE(tween->physics);
    EXPECT_EQ(tween->ease_type, Game::EaseType::Linear);
    EXPECT_EQ(tween->loop_type, Game::LoopType::PingPong);
    EXPECT_EQ(tween->color_property, Game::ColorProperty::_Color);
    EXPECT_EQ(tween->space, te::Space::Self);
    EXPECT_TRUE(tween->is_local);
    EXPECT_FALSE(tween->use_real_time);
    ASSERT_NE(tween->ease, nullptr);
    EXPECT_EQ(tween->ease->GetMethod()->GetName(), "Linear");

    // Absent keys take the defaults: one second, the out-expo curve.
    Tovra::GameObject& plain = NewGameObject("Plain");
    Launched<Game::TweenComponentCopy>(Managed(plain));
    auto* defaults = AddTween<Game::TweenComponentCopy>(plain);
    defaults->ReadArguments();
    EXPECT_EQ(defaults->time, 1.0f);
    EXPECT_EQ(defaults->ease_type, Game::EaseType::EaseOutExpo);
    EXPECT_EQ(defaults->loop_type, Game::LoopType::None);
    EXPECT_EQ(defaults->id, nullptr);

    // The other class's registry is not this one's: no table, the read stops at once.
    Tovra::GameObject& elsewhere = NewGameObject("Elsewhere");
    Launched<Game::TweenComponent>(Managed(elsewhere));
    auto* stranger = AddTween<Game::TweenComponentCopy>(elsewhere);
    EXPECT_EQ(tween_tests::Raised([&] { stranger->ReadArguments(); }), "System.NullReferenceException");
    EXPECT_EQ(stranger->arguments, nullptr);
}

TEST_F(TweenComponentWorld, AValueOfTheWrongTypeStopsTheReadWhereItStands)
{
    Tovra::GameObject& mover = NewGameObject("Mover");
    qorvax::Hashtable* table = Launched<Game::TweenComponent>(Managed(mover));
    const double seconds = 2.0; // left unconverted: the table never went through normalisation
    table->Add(TweenKey("id"), TweenKey("kept"));
    table->Add(TweenKey("time"), qorvax::BoxValue(seconds));
    table->Add(TweenKey("ease_type"), TweenKey("Linear"));
    auto* tween = AddTween<Game::TweenComponent>(mover);
    EXPECT_EQ(tween_tests::Raised([&] { tween->ReadArguments(); }), "System.InvalidCastException");
    EXPECT_EQ(qorvax::StringToUTF8(tween->id), "kept");
    EXPECT_EQ(tween->ease, nullptr);
    EXPECT_EQ(static_cast<int32_t>(tween->ease_type), 0);
}

struct SplineSample
{
    double x, y, z;
};

// The uniform Catmull-Rom polynomial of the segment from b to c at s.
SplineSample CatmullRom(te::Vector3 a, te::Vector3 b, te::Vector3 c, te::Vector3 d, double s)
{
    auto axis = [s](double pa, double pb, double pc, double pd) {
        return 0.5 * (2 * pb + (-pa + pc) * s + (2 * pa - 5 * pb + 4 * pc - pd) * s * s +
                      (-pa + 3 * pb - 3 * pc + pd) * s * s * s);
    };
    return {axis(a.x, b.x, c.x, d.x), axis(a.y, b.y, c.y, d.y), axis(a.z, b.z, c.z, d.z)};
}

TEST_F(TweenComponentWorld, AScriptsTablePlacesItsObjectOnAClosedPath)
{
    Tovra::GameObject& mover = NewGameObject("Mover");
    const te::Vector3 p{1, 0, 0}, q{4, 2, 1}, r{2, 5, -3};
    auto* path = qorvax::NewArray<te::Vector3>(4);
    (*path)[0] = p;
    (*path)[1] = q;
    (*path)[2] = r;
    (*path)[3] = p;
    const int32_t whole = 1;
    auto* pairs = qorvax::NewArray<qorvax::Object*>(6);
    (*pairs)[0] = TweenKey("Target");
    (*pairs)[1] = Managed(mover);
    (*pairs)[2] = TweenKey("PATH");
    (*pairs)[3] = path;
    (*pairs)[4] = TweenKey("Time");
    (*pairs)[5] = qorvax::BoxValue(whole);
    qorvax::Hashtable* table =
        Game::TweenComponentCopy::NormalizeArguments(Game::TweenComponentCopy::MakeArgumentTable(pairs));
    auto* target = qorvax::DownCast<te::GameObject>(Game::TweenArguments::Get(table, "target"));
    auto* points = qorvax::DownCast<Game::Spline::Points>(Game::TweenArguments::Get(table, "path"));
    const float end = Game::TweenArguments::Read<float>(table, "time");
    ASSERT_EQ(target, Managed(mover));
    ASSERT_EQ(points, path);

    // Control points R, P, Q, R, P, Q: three segments of a third each.
    const struct
    {
        float fraction;
        SplineSample expected;
    } stops[] = {
        {0.0f, {p.x, p.y, p.z}},
        {0.25f, CatmullRom(r, p, q, r, 0.75)},
        {0.5f, CatmullRom(p, q, r, p, 0.5)},
        {end, {p.x, p.y, p.z}},
    };
    auto& transform = *static_cast<Transform*>(mover.QueryTransform());
    for (const auto& stop : stops)
    {
        Game::TweenComponentCopy::PlaceOnPath(target, points, stop.fraction);
        const Vector3f at = transform.GetPosition();
        EXPECT_NEAR(at.x, stop.expected.x, 1e-4) << stop.fraction;
        EXPECT_NEAR(at.y, stop.expected.y, 1e-4) << stop.fraction;
        EXPECT_NEAR(at.z, stop.expected.z, 1e-4) << stop.fraction;
    }

    // A bad fraction or a short path raises before anything moves.
    transform.SetPosition(Vector3f(7, 7, 7));
    EXPECT_EQ(tween_tests::Raised([&] { Game::TweenComponentCopy::PlaceOnPath(target, points, -0.01f); }),
              "System.IndexOutOfRangeException");
    auto* single = qorvax::NewArray<te::Vector3>(1);
    EXPECT_EQ(tween_tests::Raised([&] { Game::TweenComponentCopy::PlaceOnPath(target->get_transform(), single, 0.5f); }),
              "System.IndexOutOfRangeException");
    EXPECT_EQ(transform.GetPosition().x, 7.0f);
    EXPECT_EQ(transform.GetPosition().y, 7.0f);

    // Transforms as the path: their world positions, read when the call is made.
    Tovra::GameObject& start = NewGameObject("Start");
    Tovra::GameObject& finish = NewGameObject("Finish");
    static_cast<Transform*>(start.QueryTransform())->SetPosition(Vector3f(0, 0, 0));
    static_cast<Transform*>(finish.QueryTransform())->SetPosition(Vector3f(10, 0, 0));
    auto* markers = qorvax::NewArray<te::Transform*>(2);
    (*markers)[0] = Managed(start)->get_transform();
    (*markers)[1] = Managed(finish)->get_transform();
    Game::TweenComponent::PlaceOnPath(target, markers, 0.3f);
    EXPECT_NEAR(transform.GetPosition().x, 3.0f, 1e-5);
    EXPECT_NEAR(Game::TweenComponent::PathLengthOfTransforms(markers), 10.0f, 1e-4);
}
} // namespace
