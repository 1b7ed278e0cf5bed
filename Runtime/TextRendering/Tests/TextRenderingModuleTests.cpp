#include <gtest/gtest.h>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Loading/SceneWorld.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/TextRendering/Tests/TextMeshGeneratorTestSupport.h"
#include "Runtime/TextRendering/TextRenderingModule.h"

using TextRenderingPrivate::GetTextMeshGeneratorCount;

namespace
{
class TextRenderingModuleTest : public TextMeshGeneratorTest
{
protected:
    void SetUp() override
    {
        TextMeshGeneratorTest::SetUp();
        m_SavedHooks = GetPlayerLoopCallbacks();
        m_SavedServices = GetEngineLifecycleServices();
        TextRenderingPrivate::CreateTextRenderingModule();
    }
    void TearDown() override
    {
        TextRenderingPrivate::DestroyTextRenderingModule();
        GetPlayerLoopCallbacks() = m_SavedHooks;
        GetEngineLifecycleServices() = m_SavedServices;
        TextMeshGeneratorTest::TearDown();
    }

    // A static font whose "a", "b" and "c" advance 5, 6 and 7.
    Font* StepFont()
    {
        Font* font = NewFont();
        dynamic_array<CharacterInfo> records;
        for (int i = 0; i < 3; ++i)
        {
            CharacterInfo info;
            info.index = 'a' + i;
            info.vert = Rectf(0.0f, 0.0f, 4.0f, -4.0f);
            info.advance = float(5 + i);
            records.push_back(info);
        }
        font->SetCharacterRects(records);
        return font;
    }

    PlayerLoopCallbacks m_SavedHooks;
    EngineLifecycleServices m_SavedServices;
};

TEST_F(TextRenderingModuleTest, CountsTheLeadingCharactersThatFitAWidth)
{
    TextRendering::ITextRendering* module = GetTextRenderingModule();
    ASSERT_NE(module, nullptr);
    Font* font = StepFont();
    struct Case
    {
        const char* text;
        float width;
        int expected;
    };
    const Case cases[] = {
        {"abc", 10.0f, 1}, {"abc", 18.0f, 3}, {"abc", 11.0f, 2}, {"abc", 4.0f, 0},
        {"", 0.0f, 0},     {"a\x01" "b", 100.0f, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(module->CountCharactersInWidth(*font, UTF16String(c.text), c.width, 0, 0), c.expected)
            << c.text << " in " << c.width;
}

TEST_F(TextRenderingModuleTest, ForwardsTheCacheAndItsCursorQueries)
{
    TextRendering::ITextRendering* module = GetTextRenderingModule();
    TextMeshGenerator& generator = module->GetTextMeshGenerator(Text("ab\ncd"));
    EXPECT_EQ(&generator, &TextRenderingPrivate::GetTextMeshGenerator(Text("ab\ncd")));
    const Rectf rect(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(module->GetCursorPosition(generator, rect, 4), generator.GetCursorPosition(rect, 4));
    EXPECT_EQ(module->GetCursorIndex(generator, rect, Vector2f(-5.0f, 15.0f)), 3);
    module->FlushTextMeshGenerators();
    EXPECT_EQ(GetTextMeshGeneratorCount(), 0);
}

TEST_F(TextRenderingModuleTest, InstallsItsHooksAndWithdrawsOnDestruction)
{
    EXPECT_EQ(GetPlayerLoopCallbacks().TextRenderingCacheCleanup, &TextRenderingPrivate::CollectUnusedTextMeshGenerators);
    ASSERT_NE(GetEngineLifecycleServices().cleanupTextRendering, nullptr);

    // The clean-up before objects go, a finished scene load and a device going each flush.
    TextRenderingPrivate::GetTextMeshGenerator(Text("a"));
    GetEngineLifecycleServices().cleanupTextRendering();
    EXPECT_EQ(GetTextMeshGeneratorCount(), 0);
    TextRenderingPrivate::GetTextMeshGenerator(Text("a"));
    GetSceneLoadedCallbacks().Invoke();
    EXPECT_EQ(GetTextMeshGeneratorCount(), 0);
    TextRenderingPrivate::GetTextMeshGenerator(Text("a"));
    GetGlobalCallbacks().graphicsDeviceEvent.Invoke(int(kGfxDeviceEventShutdown));
    EXPECT_EQ(GetTextMeshGeneratorCount(), 0);

    // Created twice, registered once.
    TextRenderingPrivate::CreateTextRenderingModule();
    TextRendering::ITextRendering* module = GetTextRenderingModule();
    TextRenderingPrivate::CreateTextRenderingModule();
    EXPECT_EQ(GetTextRenderingModule(), module);

    TextRenderingPrivate::GetTextMeshGenerator(Text("a"));
    TextRenderingPrivate::DestroyTextRenderingModule();
    EXPECT_EQ(GetTextRenderingModule(), nullptr);
    EXPECT_EQ(GetTextMeshGeneratorCount(), 0);
}
} // namespace
