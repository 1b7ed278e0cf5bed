// RectOffset as scripts use it: the sides, their sums and growing a rectangle, through the native
// offset the managed object owns; and what happens once that offset is gone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/GUIStyle.h"
#include "Managed/TovraEngine/ValueClasses.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"

using namespace bridge_tests;
namespace te = TovraEngine;

namespace
{
std::string RaisedRectOffsetError(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return e.Get()->GetClass()->GetFullName() + ": " + static_cast<qorvax::Exception*>(e.Get())->GetMessage();
    }
    return {};
}

class RectOffsetBindings : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineAndInternalCallsForBridgeTests();
        m_Manager = std::make_unique<ReadyManager>(std::vector<std::string>{"TovraEngine.dll"});
    }
    void TearDown() override { m_Manager.reset(); }

    std::unique_ptr<ReadyManager> m_Manager;
};
} // namespace

TEST_F(RectOffsetBindings, SidesSumsAndAddReadTheNativeOffset)
{
    te::RectOffset* offset = qorvax::New<te::RectOffset>();
    EXPECT_EQ(std::vector<int>({offset->get_left(), offset->get_right(), offset->get_top(), offset->get_bottom(),
                                offset->get_horizontal(), offset->get_vertical()}),
              std::vector<int>(6, 0));

    offset->set_left(2);
    offset->set_right(3);
    offset->set_top(4);
    offset->set_bottom(5);
    const RectOffset& native = *reinterpret_cast<RectOffset*>(offset->m_Ptr.value);
    EXPECT_EQ(native, (RectOffset{2, 3, 4, 5}));
    EXPECT_EQ(offset->get_horizontal(), 5);
    EXPECT_EQ(offset->get_vertical(), 9);

    const te::Rect grown = offset->Add({10, 10, 100, 50});
    EXPECT_EQ(std::vector<float>({grown.m_XMin, grown.m_YMin, grown.m_Width, grown.m_Height}),
              std::vector<float>({8, 6, 105, 59}));

    // Negative sides shrink the rectangle.
    offset->set_left(-1);
    offset->set_top(-7);
    const te::Rect shrunk = offset->Add({0, 0, 10, 10});
    EXPECT_EQ(std::vector<float>({shrunk.m_XMin, shrunk.m_YMin, shrunk.m_Width, shrunk.m_Height}),
              std::vector<float>({1, 7, 12, 8}));

    // Stored sides may be anything: the sums wrap as a script's integer sums do.
    offset->set_top(4);
    offset->set_bottom(2147483647);
    offset->set_left(-2147483647 - 1);
    offset->set_right(-1);
    EXPECT_EQ(offset->get_vertical(), -2147483647 + 2);
    EXPECT_EQ(offset->get_horizontal(), 2147483647);
    offset->Finalize();
}

TEST_F(RectOffsetBindings, CallsWithoutANativeOffsetRaiseGetRef)
{
    te::RectOffset* offset = qorvax::New<te::RectOffset>();
    offset->Finalize();
    EXPECT_EQ(offset->m_Ptr.value, 0);
    // A second clean-up finds nothing to free.
    offset->Finalize();
    const std::string expected = "System.NullReferenceException: GetRef";
    EXPECT_EQ(RaisedRectOffsetError([&] { offset->get_left(); }), expected);
    EXPECT_EQ(RaisedRectOffsetError([&] { offset->set_bottom(1); }), expected);
    EXPECT_EQ(RaisedRectOffsetError([&] { offset->get_vertical(); }), expected);
    EXPECT_EQ(RaisedRectOffsetError([&] { offset->Add({0, 0, 1, 1}); }), expected);
}

TEST_F(RectOffsetBindings, AnOffsetAStyleOwnsOutlivesItsManagedFinaliser)
{
    RectOffset owned{1, 2, 3, 4};
    auto* borrowed = qorvax::New<te::RectOffset>();
    borrowed->Finalize();
    borrowed->m_Ptr.value = reinterpret_cast<intptr_t>(&owned);
    borrowed->m_SourceStyle = qorvax::New<te::GUIStyle>();
    EXPECT_EQ(borrowed->get_right(), 2);
    borrowed->Finalize();
    EXPECT_EQ(borrowed->m_Ptr.value, reinterpret_cast<intptr_t>(&owned));
    EXPECT_EQ(borrowed->get_bottom(), 4);
}
