// The text list a panel sends: counts as it grows and joins its items' texts in order.
#include <gtest/gtest.h>

#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TextItems/TextItemList.h"

namespace
{
// One runtime for the whole program, started before the first test.
class RuntimeEnvironment : public testing::Environment
{
public:
    void SetUp() override { qorvax::Initialize("TextItemsTests"); }
};

const auto* const g_Environment = testing::AddGlobalTestEnvironment(new RuntimeEnvironment());

TEST(TextItemList, AddCountsAndJoinUsesTheFixedOrTheGivenSeparator)
{
    auto* list = qorvax::New<TextItems::TextItemList>();
    EXPECT_EQ(qorvax::StringToUTF8(list->Join()), "");
    EXPECT_EQ(list->Add(qorvax::StringNew("north")), 1);
    EXPECT_EQ(list->Add(qorvax::BoxValue(int32_t(42))), 2);
    EXPECT_EQ(list->Add(nullptr), 3);
    EXPECT_EQ(list->Add(qorvax::StringNew("south")), 4);
    EXPECT_EQ(qorvax::StringToUTF8(list->Join()), std::string("north") + TextItems::TextItemList::kSeparator + "42" +
                                                      TextItems::TextItemList::kSeparator +
                                                      TextItems::TextItemList::kSeparator + "south");
    EXPECT_EQ(qorvax::StringToUTF8(list->Join(qorvax::StringNew("|"))), "north|42||south");
}
} // namespace
