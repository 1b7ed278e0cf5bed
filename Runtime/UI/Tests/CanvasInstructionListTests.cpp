#include "Runtime/UI/Tests/CanvasTestSupport.h"

namespace
{
typedef CanvasFixture CanvasInstructionListTest;

int InstructionOf(const UI::CanvasRenderer* renderer)
{
    return renderer->GetMainLink().instructionIndex;
}

// Hierarchy order, with the pop instruction after everything its subtree drew.
TEST_F(CanvasInstructionListTest, RegistersInHierarchyOrderWithPopAfterSubtree)
{
    Transform* root = Make("Root");
    UI::Canvas* canvas = AddCanvas(root);
    Transform* mask = Make("Mask", root);
    Transform* image = Make("Image", mask);
    Transform* label = Make("Label", image);
    Transform* after = Make("After", root);
    UI::CanvasRenderer* maskRenderer = AddRenderer(mask);
    maskRenderer->SetHasPopInstruction(true);
    UI::CanvasRenderer* imageRenderer = AddRenderer(image);
    UI::CanvasRenderer* labelRenderer = AddRenderer(label);
    UI::CanvasRenderer* afterRenderer = AddRenderer(after);
    // A game object without a renderer is passed through.
    Make("Empty", root);

    RegisterRenderers(*canvas);
    const CanvasRenderData& data = canvas->GetRenderData();
    ASSERT_EQ(data.instructions.size(), 5u);
    EXPECT_EQ(InstructionOf(maskRenderer), 0);
    EXPECT_EQ(InstructionOf(imageRenderer), 1);
    EXPECT_EQ(InstructionOf(labelRenderer), 2);
    EXPECT_EQ(maskRenderer->GetPopLink().instructionIndex, 3);
    EXPECT_EQ(InstructionOf(afterRenderer), 4);
    EXPECT_EQ(maskRenderer->GetPopLink().absoluteDepth, 3);
    EXPECT_FALSE(data.HasFlags(CanvasRenderData::kRebuildInstructions));
    EXPECT_TRUE(data.HasFlags(CanvasRenderData::kRebuildBatches));

    // A rebuild after a renderer leaves starts over: nothing stale is left linked.
    label->SetParent(nullptr, false);
    RegisterRenderers(*canvas);
    EXPECT_EQ(data.instructions.size(), 4u);
    EXPECT_EQ(maskRenderer->GetPopLink().instructionIndex, 2);
    EXPECT_EQ(InstructionOf(afterRenderer), 3);
}

// A nested canvas is one placeholder in its parent's list; its renderers are numbered in the
// placeholder's place, and a canvas that overrides sorting numbers its own from 0.
TEST_F(CanvasInstructionListTest, NestedCanvasPlaceholderAndAbsoluteDepths)
{
    Transform* root = Make("Root");
    UI::Canvas* canvas = AddCanvas(root);
    UI::CanvasRenderer* before = AddRenderer(Make("Before", root));
    Transform* nestedAt = Make("Nested", root);
    nestedAt->SetLocalPosition(Vector3f(10, 20, 0));
    UI::Canvas* nested = AddCanvas(nestedAt);
    UI::CanvasRenderer* inside = AddRenderer(Make("Inside", nestedAt));
    UI::CanvasRenderer* insideToo = AddRenderer(Make("InsideToo", nestedAt));
    UI::CanvasRenderer* after = AddRenderer(Make("After", root));
    Transform* popupAt = Make("Popup", root);
    UI::Canvas* popup = AddCanvas(popupAt);
    popup->SetOverrideSorting(true);
    UI::CanvasRenderer* inPopup = AddRenderer(Make("InPopup", popupAt));
    ASSERT_EQ(canvas->GetNestedCanvases(), std::vector<UI::Canvas*>{nested});

    RegisterRenderers(*canvas);
    RegisterRenderers(*nested);
    RegisterRenderers(*popup);

    const CanvasRenderData& data = canvas->GetRenderData();
    ASSERT_EQ(data.instructions.size(), 3u);
    EXPECT_EQ(InstructionOf(before), 0);
    const CanvasRenderInstruction& placeholder = data.instructions[1];
    EXPECT_TRUE(placeholder.isNestedCanvas);
    EXPECT_TRUE(placeholder.isFlat);
    EXPECT_EQ(placeholder.meshData, nullptr);
    EXPECT_EQ(placeholder.matrix.GetPosition(), Vector3f(10, 20, 0));
    EXPECT_EQ(nested->GetSortIndex(), 0.0f);
    EXPECT_EQ(InstructionOf(after), 2);

    EXPECT_EQ(before->GetAbsoluteDepth(), 0);
    EXPECT_EQ(inside->GetAbsoluteDepth(), 1);
    EXPECT_EQ(insideToo->GetAbsoluteDepth(), 2);
    EXPECT_EQ(after->GetAbsoluteDepth(), 3);
    EXPECT_EQ(inPopup->GetAbsoluteDepth(), 0);
    EXPECT_EQ(inside->GetCanvas(), nested);
}
} // namespace
