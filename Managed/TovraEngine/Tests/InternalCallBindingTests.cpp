// How a wrapper binds its internal call: a name the runtime does not know raises on every call, and
// the slot fills once a lookup succeeds.
#include <gtest/gtest.h>

#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

namespace
{
struct InternalCallBinding : testing::Test
{
    void SetUp() override { managed_api_tests::EnsureManagedRuntime(); }
};
} // namespace

TEST_F(InternalCallBinding, AnUnregisteredInternalCallRaisesOnEveryCallUntilItIsRegistered)
{
    const char* const kRegistered = "TovraEngine.Object::ToString";
    const void* registered = qorvax::ResolveInternalCall(kRegistered);
    ASSERT_NE(registered, nullptr);
    qorvax::RegisterInternalCall(kRegistered, nullptr);

    // A wrapper's binding slot, as Object.ToString keeps one.
    qorvax::InternalCall<qorvax::String*(TovraEngine::Object*)> toString("TovraEngine.Object::ToString()");
    for (int call = 0; call < 2; ++call)
    {
        std::string raised;
        std::string message;
        try
        {
            toString(nullptr);
        }
        catch (const qorvax::ManagedException& e)
        {
            raised = e.Get()->GetClass()->GetFullName();
            message = e.Get()->GetMessage();
        }
        EXPECT_EQ(raised, "System.MissingMethodException") << call;
        EXPECT_EQ(message, "TovraEngine.Object::ToString()") << call;
        EXPECT_FALSE(toString.IsBound());
    }

    qorvax::RegisterInternalCall(kRegistered, registered);
    EXPECT_EQ(qorvax::StringToUTF8(toString(nullptr)), "null");
    EXPECT_TRUE(toString.IsBound());
}
