#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/InitCleanup.h"

namespace
{
std::vector<std::string> s_Runs;

void Record(void* userData)
{
    s_Runs.push_back(static_cast<const char*>(userData));
}

// A table of its own per test; the process table is shared by every module linked in.
std::unique_ptr<InitCleanupTable> MakeTable()
{
    std::unique_ptr<InitCleanupTable> table(new InitCleanupTable());
    s_Runs.clear();
    return table;
}

bool s_RegistrarRan = false;
InitCleanupRegistrar s_Registrar([](void* ran) { *static_cast<bool*>(ran) = true; }, nullptr, 3, &s_RegistrarRan);
}

TEST(InitCleanup, InitRunsByOrderAndCleanupInReverse)
{
    auto table = MakeTable();
    table->Register(Record, Record, 1, (void*)"one");
    table->Register(Record, Record, 0, (void*)"zero");
    table->Register(Record, Record, -1, (void*)"minus one");
    table->RunInit();
    table->RunCleanup();
    EXPECT_EQ(s_Runs, (std::vector<std::string>{"minus one", "zero", "one", "one", "zero", "minus one"}));
}

TEST(InitCleanup, CleanupWithoutInitRunsInReverseRegistrationOrder)
{
    auto table = MakeTable();
    table->Register(Record, Record, -1, (void*)"a");
    table->Register(nullptr, Record, 5, (void*)"b");
    table->Register(Record, Record, 0, (void*)"c");
    table->Register(Record, nullptr, 0, (void*)"d");
    table->RunCleanup();
    EXPECT_EQ(s_Runs, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(table->count, 4);
    EXPECT_FALSE(table->entries[0].ran);
}

TEST(InitCleanup, SecondRunOnlyRunsEntriesThatHaveNotRun)
{
    auto table = MakeTable();
    table->Register(Record, nullptr, 0, (void*)"first");
    table->Register(nullptr, Record, -5, (void*)"cleanup only");
    table->RunInit();
    table->Register(Record, nullptr, -1, (void*)"late");
    table->RunInit();
    table->RunInit();
    EXPECT_EQ(s_Runs, (std::vector<std::string>{"first", "late"}));
    EXPECT_EQ(table->entries[0].order, -5);
    EXPECT_FALSE(table->entries[0].ran);
    EXPECT_TRUE(table->entries[1].ran);
    EXPECT_TRUE(table->entries[2].ran);
}

namespace
{
InitCleanupTable* s_TableBeingRun = nullptr;
void RegistersAnother(void*)
{
    s_Runs.push_back("registers");
    s_TableBeingRun->Register(Record, nullptr, -100, (void*)"registered meanwhile");
}
}

TEST(InitCleanup, EntryRegisteredByAnInitCallbackRunsInTheSamePass)
{
    auto table = MakeTable();
    s_TableBeingRun = table.get();
    table->Register(RegistersAnother, nullptr, 0, nullptr);
    table->Register(Record, nullptr, 1, (void*)"after");
    table->RunInit();
    EXPECT_EQ(s_Runs, (std::vector<std::string>{"registers", "after", "registered meanwhile"}));
}

TEST(InitCleanup, RegistrarRegistersDuringStaticInitialisation)
{
    const InitCleanupTable& table = GetInitCleanupTable();
    const InitCleanupEntry* entry = nullptr;
    for (int i = 0; i < table.count; ++i)
        if (table.entries[i].userData == &s_RegistrarRan)
            entry = &table.entries[i];
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->order, 3);
    EXPECT_EQ(entry->cleanup, nullptr);
    RunInitCallbacks();
    EXPECT_TRUE(s_RegistrarRan);
}

TEST(InitCleanupDeathTest, The351stRegistrationStopsTheProcess)
{
    auto table = MakeTable();
    for (int i = 0; i < kMaxInitCleanupCallbacks; ++i)
        table->Register(Record, Record, 0, nullptr);
    EXPECT_EQ(table->count, 350);
    EXPECT_DEATH(table->Register(Record, Record, 0, nullptr), "more than 350 entries");
    EXPECT_DEATH(
        {
            while (true)
                RegisterInitCleanupCallbacks(nullptr, nullptr, 0, nullptr);
        },
        "more than 350 entries");
}
