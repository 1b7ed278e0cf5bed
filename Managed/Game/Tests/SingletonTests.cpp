// The plain singleton bases: one object per type argument, made once even when two threads ask
// first at the same moment; a constructor that raises leaves nothing and the next access tries
// again; the lazy base makes its object on first access.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Managed/Game/Data/LazySingleton.h"
#include "Managed/Game/Data/Singleton.h"
#include "Managed/Game/Tests/GameTestSupport.h"

namespace
{
std::atomic<int> g_ServiceConstructions{0};
std::atomic<int> g_ThreadsInside{0};

// Its constructor waits until a second thread has asked too (or a while has passed), so that two
// first accesses overlap.
class SlowService : public Game::Singleton<SlowService>
{
public:
    int32_t serial;
    void ctor()
    {
        Singleton::ctor();
        serial = ++g_ServiceConstructions;
        for (int i = 0; i < 200 && g_ThreadsInside.load() < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QORVAX_CLASS(SlowService, Game::Singleton<SlowService>, "GameTests.dll", "GameTests", "SlowService")
    {
        c.Field("serial", &SlowService::serial);
        c.Constructor(&SlowService::ctor);
    }
};

class OtherService : public Game::Singleton<OtherService>
{
    QORVAX_CLASS(OtherService, Game::Singleton<OtherService>, "GameTests.dll", "GameTests", "OtherService") {}
};

class ThirdService : public Game::Singleton<ThirdService>
{
    QORVAX_CLASS(ThirdService, Game::Singleton<ThirdService>, "GameTests.dll", "GameTests", "ThirdService") {}
};

int g_FailingAttempts = 0;

class FailingOnceService : public Game::Singleton<FailingOnceService>
{
public:
    void ctor()
    {
        if (++g_FailingAttempts == 1)
            qorvax::RaiseInvalidOperation("first construction fails");
    }
    QORVAX_CLASS(FailingOnceService, Game::Singleton<FailingOnceService>, "GameTests.dll", "GameTests",
                 "FailingOnceService")
    {
        c.Constructor(&FailingOnceService::ctor);
    }
};

int g_LazyConstructions = 0;

class LazyService : public Game::LazySingleton<LazyService>
{
public:
    void ctor() { ++g_LazyConstructions; }
    QORVAX_CLASS(LazyService, Game::LazySingleton<LazyService>, "GameTests.dll", "GameTests", "LazyService")
    {
        c.Constructor(&LazyService::ctor);
    }
};

class GameSingleton : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

TEST_F(GameSingleton, ARaisingConstructorLeavesNoInstanceAndTheNextAccessBuilds)
{
    std::string raised;
    try
    {
        FailingOnceService::get_Instance();
    }
    catch (const qorvax::ManagedException& e)
    {
        raised = e.Get()->GetClass()->GetName() + ": " + e.Get()->GetMessage();
    }
    EXPECT_EQ(raised, "InvalidOperationException: first construction fails");
    FailingOnceService* built = FailingOnceService::get_Instance();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(FailingOnceService::get_Instance(), built);
    EXPECT_EQ(g_FailingAttempts, 2);
}

TEST_F(GameSingleton, EachTypeArgumentHasItsOwnInstance)
{
    OtherService* other = OtherService::get_Instance();
    EXPECT_EQ(other, OtherService::get_Instance());
    EXPECT_NE(static_cast<qorvax::Object*>(other), static_cast<qorvax::Object*>(ThirdService::get_Instance()));
    // The instance lives in a static field of its own base instance, where the collector sees it.
    qorvax::Class* base = qorvax::ClassOf<Game::Singleton<OtherService>>();
    ASSERT_NE(base->GetField("instance"), nullptr);
    EXPECT_TRUE(base->GetField("instance")->IsStatic());
    EXPECT_NE(base, qorvax::ClassOf<Game::Singleton<ThirdService>>());
    qorvax::GCCollect();
    EXPECT_EQ(OtherService::get_Instance(), other);
}

TEST_F(GameSingleton, TheLazyBaseMakesItsObjectOnFirstAccess)
{
    EXPECT_EQ(g_LazyConstructions, 0);
    LazyService* first = LazyService::get_Instance();
    EXPECT_EQ(LazyService::get_Instance(), first);
    EXPECT_EQ(g_LazyConstructions, 1);
}

class GameSingletonConcurrency : public GameSingleton
{
};

TEST_F(GameSingletonConcurrency, TwoThreadsFirstAccessBuildsOneObject)
{
    SlowService* seen[2] = {nullptr, nullptr};
    std::atomic<bool> go{false};
    auto ask = [&](int slot) {
        qorvax::Thread* thread = qorvax::ThreadAttach(qorvax::GetRootDomain());
        while (!go.load())
            std::this_thread::yield();
        ++g_ThreadsInside;
        seen[slot] = SlowService::get_Instance();
        qorvax::ThreadDetach(thread);
    };
    std::thread first(ask, 0);
    std::thread second(ask, 1);
    go = true;
    first.join();
    second.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(g_ServiceConstructions.load(), 1);
    EXPECT_EQ(SlowService::get_Instance(), seen[0]);
    EXPECT_EQ(seen[0]->serial, 1);
}
} // namespace
