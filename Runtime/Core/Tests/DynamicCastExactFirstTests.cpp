#include <gtest/gtest.h>

#include "Runtime/Core/DynamicCastExactFirst.h"

namespace
{
struct Root
{
    virtual ~Root() = default;
    int rootField = 0;
};
// A second base ahead of the first, so that casting to or from the manager moves the pointer.
struct Listener
{
    virtual ~Listener() = default;
    virtual void Heard() {}
    double listenerField = 0.0;
};
struct Manager : Listener, Root
{
    int managerField = 0;
};
struct SpecialManager : Manager
{
};
struct Sibling : Root
{
};
} // namespace

// The shortcut must give dynamic_cast's answer for the exact class, a subclass, another class and
// null, from the first base and from the base the pointer has to move for.
TEST(DynamicCastExactFirst, AnswersAsDynamicCastDoes)
{
    Manager manager;
    SpecialManager special;
    Sibling sibling;
    Root* roots[] = {&manager, &special, &sibling, nullptr};
    for (Root* root : roots)
        EXPECT_EQ(DynamicCastExactFirst<Manager>(root), dynamic_cast<Manager*>(root));
    EXPECT_EQ(DynamicCastExactFirst<Manager>(static_cast<Root*>(&manager)), &manager);
    EXPECT_EQ(DynamicCastExactFirst<Manager>(static_cast<Root*>(&special)), static_cast<Manager*>(&special));
    EXPECT_EQ(DynamicCastExactFirst<Manager>(static_cast<Root*>(&sibling)), nullptr);

    Listener* listeners[] = {&manager, &special, nullptr};
    for (Listener* listener : listeners)
        EXPECT_EQ(DynamicCastExactFirst<Manager>(listener), dynamic_cast<Manager*>(listener));
    EXPECT_EQ(DynamicCastExactFirst<Sibling>(static_cast<Root*>(&sibling)), &sibling);
}
