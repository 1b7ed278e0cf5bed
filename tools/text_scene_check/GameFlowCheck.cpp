#include "tools/text_scene_check/GameFlowCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/text_scene_check/GameCanvas.h"

namespace
{
namespace gb = game_bundle;
using game_canvas::Box;
using game_canvas::kHeight;
using game_canvas::kWidth;
using game_canvas::LabelArea;
using game_canvas::Pixels;
using pixel_check::C;

// The boot's 3 s and the loading panel's fade are over well before the menu shot; the stage and
// the shop are up well after the tap's 0.8 s transition and the load. A fresh install's menu shows
// the guide first, passed by a tap on its next button. The second run opens the currency offer from
// the bar and closes it before the menu shot.
constexpr double kGuideShot = 6.0, kNextBegan = 6.3, kNextEnded = 6.4, kOfferBegan = 6.6, kOfferEnded = 6.7,
                 kOfferShot = 6.9, kCloseBegan = 7.1, kCloseEnded = 7.2, kMenuShot = 7.3, kTapBegan = 7.5, kTapEnded = 7.6,
                 kAfterShot = 10.0;
// The guide's one page, as the bundle lays it out inside the panel.
constexpr gb::PopupRect kGuidePage = {gb::kGuidePanel.x, gb::kGuidePanel.y + 40, 560, 200};
// The entry scenes: the start button's shot and tap, and "Main" shown well after either scene's load.
constexpr double kEntryShot = 0.5, kStartBegan = 1.0, kStartEnded = 1.1, kEnteredShot = 3.0;
constexpr int kEdgeBand = 2;

// The columns of the box holding text darker than `around`: first and last, -1 when none.
std::pair<int, int> TextColumns(const pixel_check::Frame& frame, const Box& box, C around)
{
    int first = -1, last = -1;
    for (int x = box.x0; x < box.x1; ++x)
        for (int y = box.y0; y < box.y1; ++y)
            if (game_canvas::Darker(frame.At(x, y), around))
            {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

bool Near(C a, C b)
{
    return std::fabs(a.r - b.r) < 0.02 && std::fabs(a.g - b.g) < 0.02 && std::fabs(a.b - b.b) < 0.02;
}

const C kButton = {gb::kButtonColor[0], gb::kButtonColor[1], gb::kButtonColor[2]};

void ExpectButton(const pixel_check::Frame& frame, pixel_check::Tally& tally, const gb::PopupRect& rect, const char* what)
{
    const Box button = Pixels(rect), inside = button.Inset(kEdgeBand), label = LabelArea(button);
    for (int y = inside.y0; y < inside.y1; ++y)
        for (int x = inside.x0; x < inside.x1; ++x)
            if (!label.Contains(x, y)) tally.Expect(frame, x, y, kButton, what);
    ++tally.checked;
    if (TextColumns(frame, label, kButton).first < 0)
    {
        ++tally.failed;
        std::fprintf(stderr, "game_flow_check: the %s shows no label\n", what);
    }
}

// A hidden button leaves not one pixel of its colour inside its place, but where a shown one lies.
void ExpectNoButton(const pixel_check::Frame& frame, pixel_check::Tally& tally, const gb::PopupRect& rect, const char* what,
                    const gb::PopupRect* shownOver = nullptr)
{
    const Box inside = Pixels(rect).Inset(kEdgeBand);
    const Box over = shownOver != nullptr ? Pixels(*shownOver).Inset(-kEdgeBand) : Box{0, 0, 0, 0};
    int shown = 0;
    for (int y = inside.y0; y < inside.y1; ++y)
        for (int x = inside.x0; x < inside.x1; ++x) shown += !over.Contains(x, y) && Near(frame.At(x, y), kButton) ? 1 : 0;
    ++tally.checked;
    if (shown > 0)
    {
        ++tally.failed;
        std::fprintf(stderr, "game_flow_check: %d pixels of the %s still show\n", shown, what);
    }
}

// Text drawn in the label's place, whatever lies under it (the labels' colour is dark).
void ExpectText(const pixel_check::Frame& frame, pixel_check::Tally& tally, const gb::PopupRect& rect, const char* what,
                int maxColumns)
{
    const Box box = Pixels(rect).Inset(kEdgeBand);
    // The brightest pixel of the place stands for what the text is drawn over.
    C around = {0, 0, 0};
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
        {
            const C c = frame.At(x, y);
            if (c.r + c.g + c.b > around.r + around.g + around.b) around = c;
        }
    const auto [first, last] = TextColumns(frame, box, around);
    ++tally.checked;
    if (first < 0)
    {
        ++tally.failed;
        std::fprintf(stderr, "game_flow_check: the %s shows no text\n", what);
    }
    else if (last - first + 1 > maxColumns)
    {
        ++tally.failed;
        std::fprintf(stderr, "game_flow_check: the %s's text is %d pixels wide, more than %d\n", what, last - first + 1,
                     maxColumns);
    }
}
} // namespace

int PrintGameFlowEvents(const char* prefix, const char* which)
{
    const bool first = std::string(which) == "first";
    std::printf("%.3f screenshot %s.guide.png\n", kGuideShot, prefix);
    game_canvas::PrintTap(gb::kGuideNextButton, kNextBegan, kNextEnded);
    if (!first)
    {
        game_canvas::PrintTap(gb::kMenuOfferButton, kOfferBegan, kOfferEnded);
        std::printf("%.3f screenshot %s.offer.png\n", kOfferShot, prefix);
        game_canvas::PrintTap(gb::kOfferCloseButton, kCloseBegan, kCloseEnded);
    }
    std::printf("%.3f screenshot %s.menu.png\n", kMenuShot, prefix);
    game_canvas::PrintTap(first ? gb::kMenuPlayButton : gb::kMenuShopButton, kTapBegan, kTapEnded);
    std::printf("%.3f screenshot %s.%s.png\n", kAfterShot, prefix, first ? "stage" : "shop");
    return 0;
}

int PrintGameEntryEvents(const char* prefix, const char* scene)
{
    const std::string which = scene;
    if (which != "entry" && which != "intro")
    {
        std::fprintf(stderr, "game_flow_check: no entry scene named '%s'\n", scene);
        return 2;
    }
    // The entry waits for its start button; the intro's panel fades for 0.5 s, then "Main" loads.
    if (which == "entry")
    {
        std::printf("%.3f screenshot %s.start.png\n", kEntryShot, prefix);
        game_canvas::PrintTap(gb::kEntryStartButton, kStartBegan, kStartEnded);
    }
    std::printf("%.3f screenshot %s.main.png\n", kEnteredShot, prefix);
    return 0;
}

int CheckGameFlowFrame(const char* screenshot, const char* shot)
{
    const std::string which = shot;
    if (which != "entry" && which != "guide" && which != "offer" && which != "menu" && which != "stage" && which != "shop")
    {
        std::fprintf(stderr, "game_flow_check: no shot named '%s'\n", shot);
        return 2;
    }
    pixel_check::Frame frame;
    frame.program = "game_flow_check";
    if (!frame.Read(screenshot, kWidth, kHeight)) return 1;
    pixel_check::Tally tally;
    tally.program = "game_flow_check";
    // A single digit is narrower than the font's size at the canvas's scale; "120" is not.
    const int digit = int(gb::kFontSize * game_canvas::kScale);
    if (which == "entry")
    {
        ExpectButton(frame, tally, gb::kEntryStartButton, "entry's start button");
    }
    else if (which == "guide")
    {
        // The opaque panel in its colour wherever its page and button leave it, over the menu.
        const C panel = {gb::kGuidePanelColor[0], gb::kGuidePanelColor[1], gb::kGuidePanelColor[2]};
        const Box inside = Pixels(gb::kGuidePanel).Inset(kEdgeBand);
        const Box page = Pixels(kGuidePage).Inset(-kEdgeBand), next = Pixels(gb::kGuideNextButton).Inset(-kEdgeBand);
        for (int y = inside.y0; y < inside.y1; ++y)
            for (int x = inside.x0; x < inside.x1; ++x)
                if (!page.Contains(x, y) && !next.Contains(x, y)) tally.Expect(frame, x, y, panel, "guide panel");
        ExpectButton(frame, tally, gb::kGuideNextButton, "guide's next button");
        ExpectText(frame, tally, kGuidePage, "guide's page", Pixels(kGuidePage).x1 - Pixels(kGuidePage).x0);
    }
    else if (which == "offer")
    {
        // The opaque panel wherever its title and buttons leave it; the buttons with their labels
        // (the captions of the two offers and "Close"); the title's text.
        const C panel = {gb::kOfferPanelColor[0], gb::kOfferPanelColor[1], gb::kOfferPanelColor[2]};
        const Box inside = Pixels(gb::kOfferPanel).Inset(kEdgeBand);
        const gb::PopupRect parts[] = {gb::kOfferTitle, gb::kOfferFirstButton, gb::kOfferSecondButton, gb::kOfferCloseButton};
        for (int y = inside.y0; y < inside.y1; ++y)
            for (int x = inside.x0; x < inside.x1; ++x)
            {
                bool covered = false;
                for (const gb::PopupRect& part : parts) covered = covered || Pixels(part).Inset(-kEdgeBand).Contains(x, y);
                if (!covered) tally.Expect(frame, x, y, panel, "offer panel");
            }
        ExpectButton(frame, tally, gb::kOfferFirstButton, "first offer");
        ExpectButton(frame, tally, gb::kOfferSecondButton, "second offer");
        ExpectButton(frame, tally, gb::kOfferCloseButton, "offer's close button");
        ExpectText(frame, tally, gb::kOfferTitle, "offer's title", Pixels(gb::kOfferTitle).x1 - Pixels(gb::kOfferTitle).x0);
    }
    else if (which == "menu")
    {
        ExpectButton(frame, tally, gb::kMenuPlayButton, "play button");
        ExpectButton(frame, tally, gb::kMenuShopButton, "shop button");
        ExpectButton(frame, tally, gb::kMenuLeaderboardButton, "leaderboard button");
        ExpectButton(frame, tally, gb::kMenuAchievementButton, "achievement button");
        ExpectButton(frame, tally, gb::kMenuLinkButton, "link button");
        ExpectNoButton(frame, tally, gb::kMenuRateButton, "rate button");
        ExpectText(frame, tally, gb::kMenuCurrencyBar, "currency bar", digit);
    }
    else
    {
        const bool shop = which == "shop";
        const gb::PopupRect* choice = shop ? &gb::kShopChoiceButton : nullptr;
        ExpectNoButton(frame, tally, gb::kMenuPlayButton, "menu's play button", choice);
        ExpectNoButton(frame, tally, gb::kMenuShopButton, "menu's shop button", choice);
        ExpectNoButton(frame, tally, gb::kMenuLeaderboardButton, "menu's leaderboard button", choice);
        ExpectNoButton(frame, tally, gb::kMenuAchievementButton, "menu's achievement button", choice);
        ExpectNoButton(frame, tally, gb::kMenuLinkButton, "menu's link button", choice);
        if (shop)
        {
            ExpectButton(frame, tally, gb::kShopBackButton, "shop's back button");
            ExpectButton(frame, tally, gb::kShopChoiceButton, "shop's select or buy button");
        }
        else
            for (const auto& [rect, what] : {std::pair{gb::kHudTimeLabel, "HUD's time"}, std::pair{gb::kHudCountLabel, "HUD's count"}})
                ExpectText(frame, tally, rect, what, Pixels(rect).x1 - Pixels(rect).x0);
    }
    return tally.Report();
}

int CheckGameFlowAds(const char* recordPath)
{
    std::ifstream record(recordPath);
    if (!record)
    {
        std::fprintf(stderr, "game_flow_check: no record at %s\n", recordPath);
        return 1;
    }
    int shows = 0, refreshes = 0;
    bool refreshedFirst = true;
    for (std::string line; std::getline(record, line);)
    {
        int banner = 0;
        char what[16] = {};
        if (std::sscanf(line.c_str(), "banner %d %15s", &banner, what) != 2) continue;
        const std::string call = what;
        if (call == "refresh") ++refreshes;
        if (call == "show")
        {
            ++shows;
            refreshedFirst = refreshedFirst && refreshes == shows;
        }
    }
    if (shows != 2 || !refreshedFirst)
    {
        std::fprintf(stderr, "game_flow_check: the banner was shown %d times, %d refreshed before\n", shows, refreshes);
        return 1;
    }
    std::printf("game_flow_check: the banner asked for twice\n");
    return 0;
}
