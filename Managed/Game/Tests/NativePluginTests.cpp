// The game's calls into the native-services plug-in on live objects: the permission prompt's dialog
// and its answer a frame later, the mobile-services manager's start-up and events, and the share
// sheet's picture, read back from the PNG the plug-in writes with the PNG library.
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Tovra/NativeToScriptMessages.h"
#include "Kits/NativeServices/NativeServices.h"
#include "Kits/UIKit/RunLoop.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/MobileServicesManager.h"
#include "Managed/Game/Data/PermissionPrompt.h"
#include "Managed/Game/Data/ShareSheet.h"
#include "Managed/Game/Data/TextTable.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"

namespace
{
namespace te = TovraEngine;
namespace lit = Game::Literals;
using Strings = std::vector<std::string>;

class NativePluginWorld : public game_tests::GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        OwnScriptOf<Game::PermissionPrompt>();
        OwnScriptOf<Game::MobileServicesManager>();
        Plugin().Reset();
        m_SavedTexts = Game::DataTableRegistry::get_Instance()->textTable;
    }
    void TearDown() override
    {
        Game::DataTableRegistry::get_Instance()->textTable = m_SavedTexts;
        for (te::Object* made : {static_cast<te::Object*>(m_Prompt), static_cast<te::Object*>(m_Mobile)})
            if (te::Object::op_Inequality(made, nullptr))
                te::Object::DestroyImmediate(static_cast<te::Component*>(made)->get_gameObject());
        Plugin().Reset();
        uikit::NSRunLoop::mainRunLoop().Reset(std::make_shared<uikit::VirtualClock>());
        GameWorld::TearDown();
    }
    static nativeservices::NativeServices& Plugin() { return nativeservices::NativeServices::Shared(); }
    // The calls recorded since the last look.
    Strings NewCalls()
    {
        const Strings& calls = Plugin().Calls();
        Strings fresh(calls.begin() + long(m_Seen), calls.end());
        m_Seen = calls.size();
        return fresh;
    }
    static void SetTexts(std::initializer_list<std::pair<const char*, const char*>> texts)
    {
        auto* list = qorvax::New<Game::TextRows>();
        for (const auto& [id, text] : texts)
            list->Add(game_tests::Row({{lit::kColumnId, id}, {lit::kColumnText1, text}, {lit::kColumnText2, text},
                                       {lit::kColumnText3, text}, {lit::kColumnText4, text}}));
        Game::DataTableRegistry::get_Instance()->textTable = qorvax::New<Game::TextTable>(list);
    }

    Game::PermissionPrompt* m_Prompt = nullptr;
    Game::MobileServicesManager* m_Mobile = nullptr;
    size_t m_Seen = 0;

private:
    Game::TextTable* m_SavedTexts = nullptr;
};

TEST_F(NativePluginWorld, ThePromptAsksWithTexts1To3AndOnlyTheSecondButtonRequestsThePermission)
{
    SetTexts({{"1", "Allow notices?"}, {"2", "Not now"}, {"3", "Allow"}});
    m_Prompt = Game::PermissionPrompt::get_Instance();
    EXPECT_EQ(Game::PermissionPrompt::get_Instance(), m_Prompt);
    EXPECT_EQ(m_Prompt->get_gameObject()->get_name()->ToUTF8(), lit::kObjectPermissionPrompt);
    struct Case
    {
        bool firstButton;
        Strings answered;
    };
    const std::string dialog = std::string("dialog '': 'Allow notices?' [Not now|Allow] to ") + lit::kObjectPermissionPrompt;
    for (const Case& c : {Case{true, {}}, Case{false, {"request permissions 60"}}})
    {
        Plugin().SetNextDialogChoice(c.firstButton);
        m_Prompt->Prompt();
        EXPECT_EQ(NewCalls(), (Strings{"query permission 60", dialog}));
        DeliverQueuedMessages();
        EXPECT_TRUE(NewCalls().empty()) << "the answer is not queued inside the call";
        uikit::NSRunLoop::mainRunLoop().RunOneTurn();
        DeliverQueuedMessages();
        EXPECT_EQ(NewCalls(), c.answered) << "the answer arrives a frame later";
    }
    // Answers from elsewhere: a damaged one requests nothing.
    for (const char* answer : {"", "2", "no"})
    {
        m_Prompt->OnDialogResult(qorvax::StringNew(answer));
        EXPECT_TRUE(NewCalls().empty()) << answer;
    }
}

TEST_F(NativePluginWorld, APromptGoneIsMadeAgainAndWithoutATextTableItAsksWithEmptyTexts)
{
    Game::DataTableRegistry::get_Instance()->textTable = nullptr;
    Game::PermissionPrompt* first = Game::PermissionPrompt::get_Instance();
    te::Object::DestroyImmediate(first->get_gameObject());
    m_Prompt = Game::PermissionPrompt::get_Instance();
    EXPECT_NE(m_Prompt, first);
    m_Prompt->Prompt();
    EXPECT_EQ(NewCalls(), (Strings{"query permission 60",
                                   std::string("dialog '': '' [|] to ") + lit::kObjectPermissionPrompt}));
}

TEST_F(NativePluginWorld, TheMobileServicesManagerStartsOnceAndRecordsItsEvents)
{
    m_Mobile = Game::MobileServicesManager::get_Instance();
    EXPECT_EQ(Game::MobileServicesManager::get_Instance(), m_Mobile);
    EXPECT_EQ(m_Mobile->get_gameObject()->get_name()->ToUTF8(), lit::kObjectMobileServices);
    m_Mobile->Start();
    m_Mobile->SendEvent(qorvax::StringNew("rate"));
    m_Mobile->SendEvent(qorvax::StringNew("gift"), qorvax::StringNew("7"));
    m_Mobile->SendEvent(qorvax::StringNew("video"), nullptr);
    EXPECT_EQ(NewCalls(), (Strings{"start mobile services", "mobile event rate none", "mobile event gift '7'",
                                   "mobile event video none"}));
}

class ShareSheetWorld : public NativePluginWorld
{
protected:
    void SetUp() override
    {
        NativePluginWorld::SetUp();
        Plugin().SetShareFolder((ToolsFolder() / "shares").string());
    }
    // A texture whose every channel is a byte value of its place.
    te::Texture2D* Texture(int32_t width, int32_t height)
    {
        auto* texture = Tracked(qorvax::New<te::Texture2D>(width, height, te::TextureFormat::RGBA32, false));
        auto* colors = qorvax::NewArray<te::Color>(width * height);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                (*colors)[y * width + x] = te::Color{Channel(x, y, 0) / 255.0f, Channel(x, y, 1) / 255.0f,
                                                     Channel(x, y, 2) / 255.0f, Channel(x, y, 3) / 255.0f};
        texture->SetPixels(colors);
        texture->Apply();
        return texture;
    }
    static int Channel(int x, int y, int c) { return (x * 61 + y * 17 + c * 40 + 5) % 256; }
};

TEST_F(ShareSheetWorld, TheSharedPictureIsTheTexturesPixelsTopRowFirst)
{
    constexpr int kWidth = 3, kHeight = 2;
    ASSERT_TRUE(Game::ShareSheet::Share(qorvax::StringNew(lit::kShareText), nullptr, Texture(kWidth, kHeight)));
    EXPECT_EQ(NewCalls(), (Strings{std::string("share '") + lit::kShareText + "' extra none 3x2 as share-1.png"}));

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&png, (ToolsFolder() / "shares" / "share-1.png").c_str()), 0);
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> read(PNG_IMAGE_SIZE(png));
    ASSERT_NE(png_image_finish_read(&png, nullptr, read.data(), 0, nullptr), 0);
    ASSERT_EQ(int(png.width), kWidth);
    ASSERT_EQ(int(png.height), kHeight);
    for (int row = 0; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(read[size_t((row * kWidth + x) * 4 + c)], Channel(x, kHeight - 1 - row, c))
                    << "row " << row << " x " << x << " channel " << c;
}

TEST_F(ShareSheetWorld, WithoutATextureNothingIsShared)
{
    te::Texture2D* gone = Texture(1, 1);
    te::Object::DestroyImmediate(gone);
    for (te::Texture2D* texture : {static_cast<te::Texture2D*>(nullptr), gone})
        EXPECT_FALSE(Game::ShareSheet::Share(qorvax::StringNew("x"), qorvax::StringNew("y"), texture));
    EXPECT_TRUE(NewCalls().empty());
    ASSERT_TRUE(Game::ShareSheet::Share(qorvax::StringNew("x"), qorvax::StringNew("link"), Texture(1, 1)));
    EXPECT_EQ(NewCalls(), (Strings{"share 'x' extra 'link' 1x1 as share-1.png"}));
}
} // namespace
