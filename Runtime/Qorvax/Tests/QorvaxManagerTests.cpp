#include <gtest/gtest.h>

#include "Kits/Qorvax/AppDomain.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/Qorvax/Tests/ScriptingTestClasses.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer.h"

using namespace bridge_tests;

namespace
{
// Two assemblies that both define Fixtures.Shared, and one class that only opening declares.
class SharedInA : public qorvax::Object
{
public:
    QORVAX_CLASS(SharedInA, qorvax::Object, "FixtureA.dll", "Fixtures", "Shared") {}
};
class OnlyInA : public qorvax::Object
{
public:
    QORVAX_CLASS(OnlyInA, qorvax::Object, "FixtureA.dll", "Fixtures", "OnlyInA") {}
};
// Named like a core-library class: the core library wins.
class StringInA : public qorvax::Object
{
public:
    QORVAX_CLASS(StringInA, qorvax::Object, "FixtureA.dll", "System", "String") {}
};
class SharedInB : public qorvax::Object
{
public:
    QORVAX_CLASS(SharedInB, qorvax::Object, "FixtureB.dll", "Fixtures", "Shared") {}
};

void DeclareFixtureA()
{
    qorvax::ClassOf<SharedInA>();
    qorvax::ClassOf<OnlyInA>();
    qorvax::ClassOf<StringInA>();
}
void DeclareFixtureB()
{
    qorvax::ClassOf<SharedInB>();
}

class QorvaxManagerTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureEngineForBridgeTests();
        qorvax::RegisterAssemblyDefinition("FixtureA.dll", &DeclareFixtureA);
        qorvax::RegisterAssemblyDefinition("FixtureB.dll", &DeclareFixtureB);
    }
};

std::vector<UInt8> WriteManager(QorvaxManager& manager)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    manager.TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    return std::vector<UInt8>(buffer.begin(), buffer.end());
}

void ReadManager(QorvaxManager& manager, const std::vector<UInt8>& bytes)
{
    dynamic_array<UInt8> buffer;
    buffer.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(buffer);
    BinaryReadTransfer transfer(0);
    transfer.SetupRead(reader, 0, buffer.size());
    manager.TransferBinaryRead(transfer);
    transfer.EndReading();
}

void PutInt32(std::vector<UInt8>& out, int32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(UInt8(value >> (8 * i)));
}
void PutPPtr(std::vector<UInt8>& out, int32_t instanceID)
{
    // Without file references the stored form is the instance ID and a zero path ID.
    PutInt32(out, instanceID);
    for (int i = 0; i < 8; ++i) out.push_back(0);
}
void PutString(std::vector<UInt8>& out, const std::string& text)
{
    PutInt32(out, int32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    while (out.size() % 4 != 0) out.push_back(0);
}
} // namespace

TEST_F(QorvaxManagerTest, OpensImagesInListOrderAndFindsClassesCoreLibraryFirstThenByNameOrder)
{
    ReadyManager manager({"FixtureB.dll", "", "FixtureA", "Missing.dll"});

    ASSERT_EQ(manager->GetAssemblyCount(), 4);
    EXPECT_NE(manager->GetAssemblyImage(0), nullptr);
    EXPECT_EQ(manager->GetAssemblyImage(1), nullptr) << "an empty name keeps its place";
    EXPECT_NE(manager->GetAssemblyImage(2), nullptr) << "\".dll\" is tried after the bare name";
    EXPECT_EQ(manager->GetAssemblyImage(3), nullptr);
    EXPECT_EQ(manager->GetAssemblyImage(4), nullptr) << "an index past the images is checked";
    EXPECT_EQ(manager->GetAssemblyImage(-1), nullptr);
    EXPECT_EQ(manager->GetAssemblyIndex(manager->GetAssemblyImage(2)), 2);

    EXPECT_EQ(manager->FindClass("FixtureA.dll", "Fixtures", "Shared"), ClassPtr<SharedInB>())
        << "the assembly name does not narrow the search; the first listed assembly wins";
    EXPECT_EQ(ScriptingFindClass("", "Fixtures", "Shared"), ClassPtr<SharedInB>());
    EXPECT_EQ(manager->FindClass("", "System", "String"), ClassPtr<qorvax::String>());
    EXPECT_EQ(manager->FindClass("", "Fixtures", "OnlyInA"), ClassPtr<OnlyInA>())
        << "opening an assembly makes every class it holds findable";
    EXPECT_EQ(manager->FindClass("", "Fixtures", "Nowhere"), nullptr);
    EXPECT_EQ(GetQorvaxManager(), &*manager);
    EXPECT_EQ(GetScriptingManager(), &*manager);
}

TEST_F(QorvaxManagerTest, AnEmptyListBecomesReadyAndSearchesTheCoreLibraryOnly)
{
    LogRecorder log;
    ReadyManager manager({});
    EXPECT_EQ(manager->GetAssemblyCount(), 0);
    EXPECT_EQ(manager->GetAssemblyImage(0), nullptr);
    EXPECT_EQ(manager->FindClass("", "Fixtures", "Shared"), nullptr);
    EXPECT_EQ(manager->GetCommonClasses().int_32, ClassPtr<int32_t>());
    EXPECT_NE(manager->GetCommonClasses().floatSingleArray, nullptr);
    EXPECT_EQ(manager->GetScriptingClassForClassID(0), nullptr) << "no engine assembly, no engine classes";
}

TEST_F(QorvaxManagerTest, DestroyingTheManagerEmptiesItsSlot)
{
    {
        ReadyManager manager({});
        EXPECT_TRUE(IsGlobalManagerSlotFilled(kQorvaxManager));
    }
    EXPECT_FALSE(IsGlobalManagerSlotFilled(kQorvaxManager));
    EXPECT_EQ(GetQorvaxManager(), nullptr);
}

TEST_F(QorvaxManagerTest, StoredScriptsCollapseDuplicatesAndNamesKeepEmptyEntries)
{
    std::vector<UInt8> stored;
    PutInt32(stored, 3);
    PutPPtr(stored, 42);
    PutPPtr(stored, 7);
    PutPPtr(stored, 42);
    PutInt32(stored, 3);
    PutString(stored, "TovraEngine.dll");
    PutString(stored, "");
    PutString(stored, "Game.dll");

    ReadyManager manager({});
    manager->m_Scripts.insert(PPtr<QorvaxScript>(99)); // replaced by the read
    ReadManager(*manager, stored);

    std::vector<int> scripts;
    for (const auto& script : manager->m_Scripts) scripts.push_back(script.GetInstanceID());
    EXPECT_EQ(scripts, (std::vector<int>{7, 42})) << "ordered by instance ID, the duplicate collapsed";
    EXPECT_EQ(manager->m_AssemblyNames, (std::vector<std::string>{"TovraEngine.dll", "", "Game.dll"}));

    // Written back in set order with its count; reading that again changes nothing.
    std::vector<UInt8> expected;
    PutInt32(expected, 2);
    PutPPtr(expected, 7);
    PutPPtr(expected, 42);
    PutInt32(expected, 3);
    PutString(expected, "TovraEngine.dll");
    PutString(expected, "");
    PutString(expected, "Game.dll");
    EXPECT_EQ(WriteManager(*manager), expected);
}

// Readiness subscribes the engine's catcher to the domain's unhandled-exception event; without the
// engine's assembly there is nothing to subscribe.
TEST_F(QorvaxManagerTest, ReadinessRegistersTheUnhandledExceptionCatcher)
{
    qorvax::AppDomain* domain = qorvax::AppDomain::get_CurrentDomain();
    domain->unhandledException = nullptr;
    {
        ReadyManager manager({});
        EXPECT_EQ(domain->unhandledException, nullptr);
    }
    ReadyManager manager({"TovraEngine.dll"});
    ASSERT_NE(domain->unhandledException, nullptr);
    qorvax::Array<qorvax::Delegate*>* handlers = domain->unhandledException->GetInvocationList();
    ASSERT_EQ(handlers->Length(), 1);
    EXPECT_EQ((*handlers)[0]->GetMethod()->GetClass()->GetFullName(), "TovraEngine.UnhandledExceptionHandler");
    EXPECT_EQ((*handlers)[0]->GetMethod()->GetName(), "OnUnhandledException");
    domain->unhandledException = nullptr;
}
