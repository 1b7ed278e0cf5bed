#pragma once
// The world of the tween-component tests: the coroutine world's player loop at 0.25 s frames with
// "Game.dll" and the tests' "TweenTests.dll" loaded, a recording route plugged into every row of
// both classes' dispatch, a listening script, and the log. Every frame appends "|" to the record.
#include <gtest/gtest.h>

#include <array>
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
    QORVAX_CLASS(TweenListener, te::QorvaxBehaviour, "TweenTests.dll", "TweenTests", "TweenListener")
    {
        c.Method("Started", &TweenListener::Started);
        c.Method("Completed", &TweenListener::Completed);
        c.Method("StartedWith", &TweenListener::StartedWith);
        c.Method("UpdatedWith", &TweenListener::UpdatedWith);
        c.Method("CompletedWith", &TweenListener::CompletedWith);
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

// The number of live components of the class on the object.
template <class Component> int32_t Components(te::GameObject* target)
{
    return target->GetComponents<Component>()->Length();
}
} // namespace tween_tests
