#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Runtime/Core/ApplicationVersionCache.h"
#include "Runtime/Core/DeferredGlobal.h"

namespace
{
int s_Constructed = 0;
int s_Destructed = 0;

struct Counted
{
    Counted() { ++s_Constructed; }
    ~Counted() { ++s_Destructed; }
    int value = 42;
};

const InitCleanupEntry* EntryFor(void* holder)
{
    const InitCleanupTable& table = GetInitCleanupTable();
    for (int i = 0; i < table.count; ++i)
        if (table.entries[i].userData == holder)
            return &table.entries[i];
    return nullptr;
}

// Holders are static objects, filled during static initialisation as in the engine.
DeferredGlobal<Counted> s_Now(kMemManager, 16, "Core", "Now", kDeferredGlobalCreateNow, 0);
DeferredGlobal<Counted> s_AtStartup(kMemUtility, 64, "Core", "AtStartup", kDeferredGlobalCreateAtStartup, 1);
DeferredGlobal<Counted> s_OnDemand(kMemManager, 16, nullptr, "OnDemand", kDeferredGlobalCreateOnDemand, 0);
DeferredGlobal<Counted> s_LongNames(kMemManager, 16, "ThisAreaNameIsFortyCharactersLongForSure",
                                    "AnObjectNameOfExactlyForty_Characters!!!", kDeferredGlobalCreateOnDemand, 0);
const bool s_NowExistedAtStaticInit = s_Now.Get() != nullptr;
}

TEST(DeferredGlobal, NamesKeepAtMost31Characters)
{
    EXPECT_EQ(std::string(s_LongNames.GetAreaName()), std::string("ThisAreaNameIsFortyCharactersLongForSure", 31));
    EXPECT_EQ(std::string(s_LongNames.GetObjectName()).size(), 31u);
    EXPECT_STREQ(s_OnDemand.GetAreaName(), "");
    EXPECT_STREQ(s_AtStartup.GetObjectName(), "AtStartup");
}

TEST(DeferredGlobal, ImmediateModeCreatesAtStaticInitAndRegistersOnlyCleanup)
{
    EXPECT_TRUE(s_NowExistedAtStaticInit);
    const InitCleanupEntry* entry = EntryFor(s_Now.GetHolder());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->init, nullptr);
    EXPECT_NE(entry->cleanup, nullptr);
    EXPECT_EQ(s_Now->value, 42);
}

TEST(DeferredGlobal, StartupModeIsCreatedByTheStartupPassWithLabelAndAlignment)
{
    const InitCleanupEntry* entry = EntryFor(s_AtStartup.GetHolder());
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->init, nullptr);
    EXPECT_EQ(entry->order, 1);
    RunInitCallbacks();
    ASSERT_NE(s_AtStartup.Get(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s_AtStartup.Get()) % 64, 0u);
    EXPECT_EQ(s_AtStartup.GetLabel(), kMemUtility);
    // Running the start-up callback again keeps the existing object (the pass sorted the table).
    entry = EntryFor(s_AtStartup.GetHolder());
    Counted* object = s_AtStartup.Get();
    entry->init(entry->userData);
    EXPECT_EQ(s_AtStartup.Get(), object);
}

TEST(DeferredGlobal, CleanupRunTwiceFreesOnce)
{
    RunInitCallbacks();
    const InitCleanupEntry* entry = EntryFor(s_AtStartup.GetHolder());
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(s_AtStartup.Get(), nullptr);
    const int destructed = s_Destructed;
    entry->cleanup(entry->userData);
    entry->cleanup(entry->userData);
    EXPECT_EQ(s_AtStartup.Get(), nullptr);
    EXPECT_EQ(s_Destructed, destructed + 1);
    entry->init(entry->userData); // back for later tests
    EXPECT_NE(s_AtStartup.Get(), nullptr);
}

TEST(DeferredGlobal, OnDemandIsCreatedByItsOwnerAndDestroyedByCleanup)
{
    RunInitCallbacks();
    EXPECT_EQ(s_OnDemand.Get(), nullptr);
    const int constructed = s_Constructed;
    Counted* object = s_OnDemand.GetOrCreate();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(s_OnDemand.GetOrCreate(), object);
    EXPECT_EQ(s_Constructed, constructed + 1);
    const InitCleanupEntry* entry = EntryFor(s_OnDemand.GetHolder());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->init, nullptr);
    entry->cleanup(entry->userData);
    EXPECT_EQ(s_OnDemand.Get(), nullptr);
}

TEST(DeferredGlobal, ApplicationVersionCacheStartsEmptyAfterStartup)
{
    RunInitCallbacks();
    ApplicationVersionCache* cache = GetApplicationVersionCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(cache->version.empty());
    cache->version = "1.4.2";
    EXPECT_EQ(GetApplicationVersionCache()->version, "1.4.2");
}
