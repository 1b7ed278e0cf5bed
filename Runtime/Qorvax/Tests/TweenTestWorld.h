#pragma once
// The world of the tween-component tests: the coroutine world's player loop at 0.25 s frames with
// "Game.dll" and the tests' "TweenTests.dll" loaded, a recording route plugged into every row of
// both classes' dispatch, a listening script, and the log. Every frame appends "|" to the record.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Managed/Game/Tween/TweenComponent.h"
#include "Runtime/Qorvax/Tests/CoroutineTestSupport.h"

namespace tween_tests
{
namespace te = TovraEngine;

// The record of routes and listeners: "prepare", "apply <percentage>", "<method>(<argument>)".
std::vector<std::string>& Record();
std::string Describe(qorvax::Object* value);

// Receives callbacks by method name and records them (with their argument when they take one).
class TweenListener : public te::QorvaxBehaviour
{
public:
    void Started() { Record().push_back("Started"); }
    void Completed() { Record().push_back("Completed"); }
    void StartedWith(qorvax::Object* value) { Record().push_back("Started(" + Describe(value) + ")"); }
    void UpdatedWith(qorvax::Object* value) { Record().push_back("Updated(" + Describe(value) + ")"); }
    void CompletedWith(qorvax::Object* value) { Record().push_back("Completed(" + Describe(value) + ")"); }
    // A curve that moves its own object one unit along the world's z before answering the line.
    float PushingLinear(float start, float end, float value)
    {
        te::Transform* own = get_transform();
        own->set_position(own->get_position() + te::Vector3{0.0f, 0.0f, 1.0f});
        return start + (end - start) * value;
    }
    QORVAX_CLASS(TweenListener, te::QorvaxBehaviour, "TweenTests.dll", "TweenTests", "TweenListener")
    {
        c.Method("Started", &TweenListener::Started);
        c.Method("Completed", &TweenListener::Completed);
        c.Method("StartedWith", &TweenListener::StartedWith);
        c.Method("UpdatedWith", &TweenListener::UpdatedWith);
        c.Method("CompletedWith", &TweenListener::CompletedWith);
        c.Method("PushingLinear", &TweenListener::PushingLinear);
    }
};

using Pair = std::pair<const char*, qorvax::Object*>;
qorvax::Object* Text(const char* text);
qorvax::Object* Number(float value);

class TweenWorld : public script_tests::CoroutineWorld
{
protected:
    TweenWorld() { m_FrameSeconds = 0.25; }
    void SetUp() override;
    void TearDown() override;

public:
    te::GameObject* Managed(Tovra::GameObject& gameObject);
    te::GameObject* NewTarget(const char* name, bool active = true);
    // A table as a table-form entry point hands it over: normalised, codes written.
    template <class Component>
    Component* Launch(te::GameObject* target, const char* type, const char* method, std::initializer_list<Pair> pairs)
    {
        return Component::Launch(target, Table<Component>(type, method, pairs));
    }
    template <class Component>
    qorvax::Hashtable* Table(const char* type, const char* method, std::initializer_list<Pair> pairs)
    {
        auto* raw = qorvax::New<qorvax::Hashtable>();
        for (const Pair& pair : pairs)
            raw->Add(qorvax::StringNew(pair.first), pair.second);
        qorvax::Hashtable* table = Component::NormalizeArguments(raw);
        table->set_Item(qorvax::StringNew("type"), Text(type));
        table->set_Item(qorvax::StringNew("method"), Text(method));
        return table;
    }
    // The families' own rows back in both classes; rows without a family keep recording.
    void UseFamilyRoutes();
    // Frames, each followed by "|" in the record; the record since the last take.
    void Frames(int count);
    std::vector<std::string> Take();
    // Log entries since the last take: "<type> <message>".
    std::vector<std::string> TakeLog();

private:
    static void RecordLog(const char* message, const char*, int logType, bool);
    std::array<Game::TweenComponent::Route, Game::kTweenRowCount> m_SavedRoutes{};
    std::array<Game::TweenComponentCopy::Route, Game::kTweenRowCount> m_SavedCopyRoutes{};
};

// The full name of the managed exception the call raised, or "" when it raised none.
std::string Raised(const std::function<void()>& call);

// A raw table, keys as written, for the entry points to normalise.
qorvax::Hashtable* Args(std::initializer_list<Pair> pairs);
qorvax::Object* Vector(float x, float y, float z);

// The rotation of Euler angles in degrees (z about forward, then x about right, then y about up),
// worked out in double precision apart from the engine's conversion.
te::Quaternion EulerRotation(float x, float y, float z);
// True when the two rotations turn alike (either sign), within about a hundredth of a degree.
bool SameRotation(te::Quaternion a, te::Quaternion b);
std::string DescribeRotation(te::Quaternion q);
#define EXPECT_ROTATION(actual, x, y, z)                                                                              \
    EXPECT_PRED2(::tween_tests::SameRotation, (actual), ::tween_tests::EulerRotation((x), (y), (z)))               \
        << ::tween_tests::DescribeRotation(actual)

// A world where the families built in run their own rows, for each of the two classes.
template <class Component> class TweenFamilyWorld : public TweenWorld
{
protected:
    void SetUp() override
    {
        TweenWorld::SetUp();
        UseFamilyRoutes();
    }
};
using BothTweenClasses = testing::Types<Game::TweenComponent, Game::TweenComponentCopy>;

// The newest table of the class's registry.
template <class Component> qorvax::Hashtable* NewestTable()
{
    return Component::Registry()->get_Item(0);
}
te::Vector3 VectorIn(qorvax::Hashtable* table, const char* key);
// Each axis within the tolerance.
void ExpectNear(te::Vector3 actual, te::Vector3 expected, float tolerance = 1e-4f);
// One frame of the critically damped approach from rest, in double precision.
double DampedFromRest(double current, double target, double smoothing, double dt);

// The number of live components of the class on the object.
template <class Component> int32_t Components(te::GameObject* target)
{
    return target->GetComponents<Component>()->Length();
}
} // namespace tween_tests
