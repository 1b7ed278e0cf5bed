#include "Runtime/UI/Tests/CanvasTestSupport.h"

namespace
{
// A canvas with a panel below it and a renderer below the panel, all synchronised.
class CanvasGroupFixture : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_Root = Make("Root");
        m_Canvas = AddCanvas(m_Root);
        m_Panel = Make("Panel", m_Root);
        m_Leaf = Make("Leaf", m_Panel);
        m_Renderer = AddRenderer(m_Leaf);
    }

    // The instruction's alpha after the canvas registered and synchronised its renderers.
    float SynchronisedAlpha()
    {
        RegisterRenderers(*m_Canvas);
        Synchronise(*m_Canvas);
        return m_Canvas->GetRenderData().instructions[0].alpha;
    }

    void Settle()
    {
        RegisterRenderers(*m_Canvas);
        Synchronise(*m_Canvas);
        EXPECT_EQ(m_Renderer->GetDirtyFlags(), 0);
    }

    UI::RectTransform* m_Root = nullptr;
    UI::Canvas* m_Canvas = nullptr;
    UI::RectTransform* m_Panel = nullptr;
    UI::RectTransform* m_Leaf = nullptr;
    UI::CanvasRenderer* m_Renderer = nullptr;
};
} // namespace

TEST_F(CanvasGroupFixture, AlphaIsClampedAndAnUnchangedClampStillNotifies)
{
    UI::CanvasGroup* group = AddGroup(m_Panel, 1.0f);
    EXPECT_TRUE(group->GetInteractable());
    EXPECT_TRUE(group->GetBlocksRaycasts());
    EXPECT_FALSE(group->GetIgnoreParentGroups());
    Settle();

    group->SetAlpha(2.0f);
    EXPECT_EQ(group->GetAlpha(), 1.0f);
    EXPECT_EQ(m_Renderer->GetDirtyFlags(), UI::CanvasRenderer::kDirtyAlpha | UI::CanvasRenderer::kDirtyRebuild);
    EXPECT_TRUE(Manager().IsPending(*m_Canvas, *m_Renderer));

    Settle();
    group->SetAlpha(1.0f);
    EXPECT_EQ(m_Renderer->GetDirtyFlags(), 0);
    group->SetAlpha(-3.0f);
    EXPECT_EQ(group->GetAlpha(), 0.0f);
}

TEST_F(CanvasGroupFixture, GroupsBetweenTheRendererAndItsCanvasMultiply)
{
    AddGroup(m_Panel, 0.5f);
    AddGroup(m_Leaf, 0.5f);
    // A group on the canvas's own game object fades the canvas, not its renderers' instructions.
    AddGroup(m_Root, 0.5f);
    EXPECT_EQ(SynchronisedAlpha(), 0.25f);
    EXPECT_EQ(UI::CalculateGroupAlpha(m_Root, nullptr, 0.5f), 0.25f);
}

TEST_F(CanvasGroupFixture, ADisabledGroupDoesNotFadeAndEnablingItRebatches)
{
    UI::CanvasGroup* group = AddGroup(m_Panel, 0.5f);
    group->SetEnabled(false);
    EXPECT_EQ(SynchronisedAlpha(), 1.0f);
    group->SetEnabled(true);
    EXPECT_EQ(m_Renderer->GetDirtyFlags(), UI::CanvasRenderer::kDirtyAlpha | UI::CanvasRenderer::kDirtyRebuild);
    m_Canvas->GetRenderData().flags = 0;
    Synchronise(*m_Canvas);
    EXPECT_EQ(m_Canvas->GetRenderData().instructions[0].alpha, 0.5f);
    EXPECT_TRUE(m_Canvas->GetRenderData().HasFlags(CanvasRenderData::kRebuildBatches));
}

TEST_F(CanvasGroupFixture, IgnoringParentGroupsStopsTheWalk)
{
    AddGroup(m_Panel, 0.5f);
    UI::CanvasGroup* own = AddGroup(m_Leaf, 0.8f);
    own->SetIgnoreParentGroups(true);
    EXPECT_EQ(SynchronisedAlpha(), 0.8f);
    // For a canvas the walk ends there too, dropping what it inherits.
    EXPECT_EQ(UI::CalculateGroupAlpha(m_Leaf, nullptr, 0.5f), 0.8f);
}

TEST_F(CanvasGroupFixture, ReparentingBelowAGroupReevaluatesTheMovedSubtree)
{
    UI::RectTransform* faded = Make("Faded", m_Root);
    AddGroup(faded, 0.5f);
    Settle();
    m_Panel->SetParent(faded);
    EXPECT_NE(m_Renderer->GetDirtyFlags() & UI::CanvasRenderer::kDirtyAlpha, 0);
    EXPECT_EQ(SynchronisedAlpha(), 0.5f);
}
