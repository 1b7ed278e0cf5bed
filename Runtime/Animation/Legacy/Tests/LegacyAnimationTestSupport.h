#pragma once
// The engine's class tables, a time manager the tests step, and builders of clips and animated
// game objects for the legacy animation tests.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Loading/Tests/SceneFileLoad.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Settings/TimeManager.h"

namespace legacy_tests
{
// A clip whose range is [start, end] (one float curve keyed at both), with events at the times
// (each passes its time as its float argument).
struct ClipDesc
{
    const char* name;
    float start = 0.0f;
    float end = 2.0f;
    int wrapMode = kWrapModeDefault;
    std::vector<std::pair<float, const char*>> events = {};
    bool legacy = true;
};

class LegacyWorld : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    AnimationClip& NewClip(const ClipDesc& desc);
    Tovra::GameObject& NewGameObject(const char* name, bool active = true);
    // An Animation on a new game object with the clips (the first is the default), awoken as a
    // load does.
    Animation& NewAnimation(std::initializer_list<AnimationClip*> clips, bool playAutomatically = false,
                            bool animatePhysics = false, int cullingType = Animation::kNoCulling);
    Animation& AddAnimation(Tovra::GameObject& gameObject, std::initializer_list<AnimationClip*> clips,
                            bool playAutomatically, bool animatePhysics, int cullingType);

    // Advances the frame clock by dt seconds (the fixed clock does not follow).
    void Tick(float dt);
    double Now() const { return m_Time->GetCurTime(); }
    // One frame: the clock, then the legacy animations of the normal list.
    void Frame(float dt);

    TimeManager* m_Time = nullptr;
    std::vector<int> m_Objects;
};

// A LegacyWorld with the managed runtime over the engine's assembly and one of the suite's own, the
// engine's internal calls, and a ready QorvaxManager in its slot.
class ScriptedLegacyWorld : public LegacyWorld
{
protected:
    // From the suite's SetUp, in place of LegacyWorld::SetUp.
    void SetUpScripting(const char* assembly, qorvax::AssemblyClassDeclarer declare);
    void TearDown() override;
    // A script component of the class on the game object, awoken as a load does.
    void AddScript(Tovra::GameObject& gameObject, qorvax::Class* klass);

    QorvaxManager* m_Scripting = nullptr;
};

using ::LoadAsScene;
using ::ScopedPersistentManager;
} // namespace legacy_tests
