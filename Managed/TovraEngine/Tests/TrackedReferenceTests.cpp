// Handles to native things that are not engine objects.
#include <gtest/gtest.h>

#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/TrackedReference.h"

namespace
{
struct TrackedReferences : testing::Test
{
    void SetUp() override { managed_api_tests::EnsureManagedRuntime(); }

    static TovraEngine::TrackedReference* Handle(intptr_t address)
    {
        auto* handle = qorvax::New<TovraEngine::TrackedReference>();
        handle->m_Ptr.value = address;
        return handle;
    }
};
} // namespace

TEST_F(TrackedReferences, EqualWhenTheyPointAtOneThingAndNullOnceItIsGone)
{
    using TovraEngine::TrackedReference;
    TrackedReference* gone = Handle(0);
    TrackedReference* a = Handle(0x1000);
    TrackedReference* sameAsA = Handle(0x1000);
    TrackedReference* b = Handle(0x2000);

    struct Case
    {
        const char* name;
        TrackedReference* x;
        TrackedReference* y;
        bool equal;
    };
    const Case cases[] = {
        {"null and null", nullptr, nullptr, true}, {"gone and null", gone, nullptr, true},
        {"null and gone", nullptr, gone, true},    {"live and null", a, nullptr, false},
        {"one address", a, sameAsA, true},         {"two addresses", a, b, false},
        {"gone and live", gone, a, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrackedReference::op_Equality(c.x, c.y), c.equal);
        EXPECT_EQ(TrackedReference::op_Inequality(c.x, c.y), !c.equal);
    }
    EXPECT_FALSE(TrackedReference::op_Implicit(gone));
    EXPECT_FALSE(TrackedReference::op_Implicit(nullptr));
    EXPECT_TRUE(TrackedReference::op_Implicit(a));
    EXPECT_EQ(a->GetHashCode(), sameAsA->GetHashCode());
    EXPECT_EQ(a->GetHashCode(), 0x1000);
    EXPECT_TRUE(a->Equals(sameAsA));
    // Another type compares as null.
    qorvax::Object* text = qorvax::StringNew(std::string("x"));
    EXPECT_FALSE(a->Equals(text));
    EXPECT_TRUE(gone->Equals(text));
    EXPECT_TRUE(gone->Equals(nullptr));
}
