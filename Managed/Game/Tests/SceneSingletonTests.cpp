// The scene singleton base on live components: the component that wakes last is the instance and
// stays so; nothing is registered before a component wakes; a destroyed instance compares equal to
// null; a component of another class than the type argument raises the invalid-cast error.
#include <gtest/gtest.h>

#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Runtime/Objects/DestroyObject.h"

namespace
{
namespace te = TovraEngine;

class Registrar : public Game::SceneSingleton<Registrar>
{
public:
    int32_t wakes;
    void Awake()
    {
        SceneSingleton::Awake();
        ++wakes;
    }
    QORVAX_CLASS(Registrar, Game::SceneSingleton<Registrar>, "GameTests.dll", "GameTests", "Registrar")
    {
        c.Field("wakes", &Registrar::wakes);
        c.Method("Awake", &Registrar::Awake);
    }
};

// Wakes through the base's own handler.
class Quiet : public Game::SceneSingleton<Quiet>
{
    QORVAX_CLASS(Quiet, Game::SceneSingleton<Quiet>, "GameTests.dll", "GameTests", "Quiet") {}
};

// Registers as a Registrar, which it is not.
class Impostor : public Game::SceneSingleton<Registrar>
{
    QORVAX_CLASS(Impostor, Game::SceneSingleton<Registrar>, "GameTests.dll", "GameTests", "Impostor") {}
};

const game_tests::DeclareForTests<Registrar, Quiet, Impostor> kDeclaredSceneSingletonTests;

template <class T> void ForgetInstance()
{
    auto* field = qorvax::ClassOf<Game::SceneSingleton<T>>()->GetField("instance");
    *static_cast<T**>(field->GetStaticAddress()) = nullptr;
}

class GameSceneSingleton : public game_tests::GameWorld
{
protected:
    void TearDown() override
    {
        ForgetInstance<Registrar>();
        ForgetInstance<Quiet>();
        GameWorld::TearDown();
    }
};

TEST_F(GameSceneSingleton, TheComponentThatWakesLastIsTheInstanceAndStays)
{
    EXPECT_EQ(Registrar::get_StoredInstance(), nullptr);
    EXPECT_EQ(Quiet::get_StoredInstance(), nullptr);
    Registrar* first = AddScript<Registrar>(NewGameObject("First"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->wakes, 1);
    EXPECT_EQ(Registrar::get_StoredInstance(), first);
    Registrar* second = AddScript<Registrar>(NewGameObject("Second"));
    EXPECT_EQ(Registrar::get_StoredInstance(), second);
    RunFrame();
    RunFrame();
    EXPECT_EQ(Registrar::get_StoredInstance(), second);
    EXPECT_EQ(first->wakes, 1);
    // A class registers under its own type argument only.
    EXPECT_EQ(Quiet::get_StoredInstance(), nullptr);
    Quiet* quiet = AddScript<Quiet>(NewGameObject("Quiet"));
    EXPECT_EQ(Quiet::get_StoredInstance(), quiet);
    EXPECT_EQ(Registrar::get_StoredInstance(), second);
}

TEST_F(GameSceneSingleton, ADestroyedInstanceStaysStoredAndEqualsNull)
{
    Tovra::GameObject& host = NewGameObject("Host");
    Registrar* registered = AddScript<Registrar>(host);
    ASSERT_FALSE(te::Object::op_Equality(Registrar::get_StoredInstance(), nullptr));
    DestroyObjectWithChecks(&host, true);
    EXPECT_EQ(Registrar::get_StoredInstance(), registered);
    EXPECT_TRUE(te::Object::op_Equality(Registrar::get_StoredInstance(), nullptr));
    EXPECT_FALSE(te::Object::op_Implicit(Registrar::get_StoredInstance()));
}

TEST_F(GameSceneSingleton, AComponentOfAnotherClassRaisesTheInvalidCastError)
{
    Registrar* registered = AddScript<Registrar>(NewGameObject("Real"));
    managed_api_tests::ManagedApiLogRecorder log;
    AddScript<Impostor>(NewGameObject("Impostor"));
    EXPECT_EQ(Registrar::get_StoredInstance(), registered);
    bool castLogged = false;
    for (const auto& entry : log.Entries())
        castLogged = castLogged || entry.message.find("InvalidCastException") != std::string::npos;
    EXPECT_TRUE(castLogged);
}
} // namespace
