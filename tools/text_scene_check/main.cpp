// Checks the player's screenshot of the text scene (sample_bundle_writer --text, TextSceneLayout.h)
// and its output. The GUI text draws with the built-in font, which carries the fixture font. Its
// glyphs are laid out here from FreeType alone: the fixture font at
// the scene's size without hinting gives each glyph's bitmap, bearing and rounded advance; the
// line is centred, raised by the font's ascent and placed on the screen by the GUI text's
// pixel-correct formulas (anchor offset, centred-line correction, position). Every pixel of a
// glyph's bitmap must be the clear colour blended with the text colour by that bitmap's coverage
// (within 2 per channel); every pixel outside the glyphs and outside the text mesh's box (its line
// projected by the camera, with a margin) must be the clear colour, and the text mesh's box must
// show drawn text. The output must hold the script's line. Nothing is taken from an earlier run.
// --canvas checks the canvas scene's screenshot and output instead (CanvasSceneCheck.h), --imgui
// the immediate-mode GUI scene's (IMGUISceneCheck.h), --ui-scene the UI scene's screenshot after
// the first N taps of its event script (with --typed or --typing-more, along its typing script) or
// the first N stops of its road, optionally with one rule of the check broken; --ui-scene-events,
// --ui-scene-typing and --ui-road-events print those scripts (UISceneCheck.h); --ui-fade checks a UI fade scene's screenshot against its script's times
// (UIFadeCheck.h); --game-popup-events, --game-popup and --game-popup-click print the sample game's
// popup script and check its screenshots and its click (GamePopupCheck.h); --presentation-events,
// --presentation and --presentation-choice the presentation scene's (PresentationCheck.h); --effects
// the image-effect scene's screenshot (EffectsCheck.h); --facets the faceted-plane scene's
// (FacetsCheck.h); --game-attack-shot and --game-attack-hit
// check the game's attack report's shot in a screenshot and its hit sound (GameAttackCheck.h);
// --hud-joystick-events, --hud-joystick-log and --hud-joystick the HUD's joystick on "Reports"
// (HudJoystickCheck.h); --stage-entry-events prints the menu tap that takes "Main" into "Stage1" and
// --stage-offset the frames a run's log spent before the stage (StageEntry.h); --game-lobby-events,
// --game-lobby and --game-lobby-drag the item lobby's drag and purchase (GameLobbyCheck.h);
// --game-flow-events, --game-entry-events, --game-flow and --game-flow-ads the game played from its
// boot and entry scenes (GameFlowCheck.h); --game-shop-events, --game-shop and --game-shop-log the shop's drag, purchase
// and choice (GameShopCheck.h).
// usage: text_scene_check [--canvas | --imgui | --ui-fade] SCREENSHOT LOG | --ui-scene SCREENSHOT [--taps N | --road N] [--typed | --typing-more] [--break RULE]
//        | --ui-scene-events PREFIX | --ui-scene-typing PREFIX [--cancel] | --ui-road-events PREFIX
//        | --game-popup-events PREFIX | --game-popup SCREENSHOT before|after | --game-popup-click WAV LOG
//        | --game-lobby-events PREFIX | --game-lobby SCREENSHOT popup|after | --game-lobby-drag LOG
//        | --presentation-events PREFIX [--restarted] | --presentation SCREENSHOT SHOT | --presentation-choice PLIST
//        | --effects SCREENSHOT | --facets SCREENSHOT | --game-attack-shot SCREENSHOT FRAME [--reversed] | --game-attack-hit WAV LOG
//        | --hud-joystick-events PREFIX | --hud-joystick-log LOG | --hud-joystick SCREENSHOT half|full|released
//        | --stage-entry-events [WxH] | --stage-offset LOG | --game-flow-events PREFIX first|second
//        | --game-entry-events PREFIX entry|intro | --game-flow SCREENSHOT entry|guide|menu|stage|shop
//        | --game-flow-ads RECORD
//        | --game-shop-events PREFIX buy|select | --game-shop SCREENSHOT locked|bought [--turned-by DEGREES] | --game-shop-log LOG buy|select
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/text_scene_check/CanvasSceneCheck.h"
#include "tools/text_scene_check/GameAttackCheck.h"
#include "tools/text_scene_check/GameLobbyCheck.h"
#include "tools/text_scene_check/GamePopupCheck.h"
#include "tools/text_scene_check/GlyphFace.h"
#include "tools/text_scene_check/HudJoystickCheck.h"
#include "tools/text_scene_check/IMGUISceneCheck.h"
#include "tools/text_scene_check/EffectsCheck.h"
#include "tools/text_scene_check/FacetsCheck.h"
#include "tools/text_scene_check/PresentationCheck.h"
#include "tools/text_scene_check/GameFlowCheck.h"
#include "tools/text_scene_check/GameShopCheck.h"
#include "tools/text_scene_check/StageEntry.h"
#include "tools/text_scene_check/UIFadeCheck.h"
#include "tools/text_scene_check/UISceneCheck.h"
#include "tools/sample_bundle_writer/TextSceneLayout.h"

namespace
{
using namespace text_scene;
using glyph_face::Face;
using glyph_face::Glyph;

float Snap(float v)
{
    return std::floor(v + 0.5f);
}

// A glyph's bitmap where it lands on the screen: column 0 at x, row 0 (its top) at y, y up.
struct PlacedGlyph
{
    Glyph glyph;
    int x, y;
};

// The GUI text laid out as one line, centred, and placed by the pixel-correct formulas.
bool PlaceGUIText(const Face& face, std::vector<PlacedGlyph>& placed)
{
    std::vector<Glyph> glyphs;
    int lineWidth = 0;
    for (const char* c = kGUIText; *c != '\0'; ++c)
    {
        Glyph glyph;
        if (!face.Render(*c, glyph)) return false;
        lineWidth += glyph.advance;
        glyphs.push_back(glyph);
    }
    // Centred line: shifted left by half its width; the baseline lowered by the ascent.
    const float shift = -Snap(float(lineWidth) * 0.5f);
    const float baseline = Snap(face.ascent);
    // The text block's width and height, the middle-centre anchor offset of (0, 0, -w, 2h), and
    // half the width back for centred lines.
    const float w = float(lineWidth), h = Snap(face.lineSpacing);
    const float ox = Snap(-w / 2.0f) + Snap(w / 2.0f), oy = Snap(h / 2.0f);
    const float X = std::floor(kGUITextPosition[0] * kWidth + 0.5f), Y = std::floor(kGUITextPosition[1] * kHeight + 0.5f);
    float pen = 0;
    for (const Glyph& glyph : glyphs)
    {
        if (glyph.width > 0 && glyph.rows > 0)
        {
            const float layoutLeft = pen + shift + float(glyph.left), layoutTop = baseline - float(glyph.top);
            placed.push_back({glyph, int(X + ox + layoutLeft), int(Y + oy - layoutTop) - 1});
        }
        pen += float(glyph.advance);
    }
    return true;
}

// The text mesh's line (middle-centre, centred) projected by the camera at the origin looking down
// +z: a box twice its size about its centre, in pixels, y up.
struct Box
{
    double left, bottom, right, top;
    bool Holds(int x, int y) const { return x >= left && x <= right && y >= bottom && y <= top; }
};

bool TextMeshBox(const Face& face, Box& box)
{
    int lineWidth = 0;
    for (const char* c = kScriptText; *c != '\0'; ++c)
    {
        Glyph glyph;
        if (!face.Render(*c, glyph)) return false;
        lineWidth += glyph.advance;
    }
    const double scale = double(kTextMeshCharacterSize) * kFontPixelScale;
    const double focal = (kHeight / 2.0) / std::tan(kFieldOfView * pixel_check::kPi / 360.0);
    const double z = kTextMeshPosition[2];
    const double cx = kWidth / 2.0 + kTextMeshPosition[0] / z * focal;
    const double cy = kHeight / 2.0 + kTextMeshPosition[1] / z * focal;
    const double halfWidth = lineWidth * scale / z * focal, halfHeight = face.lineSpacing * scale / z * focal;
    const double margin = 2.0;
    box = {cx - halfWidth - margin, cy - halfHeight - margin, cx + halfWidth + margin, cy + halfHeight + margin};
    return true;
}

bool LogHoldsScriptLine(const char* path)
{
    std::ifstream log(path);
    const std::string expected = std::string("TextSetter: ") + kScriptText;
    for (std::string line; std::getline(log, line);)
        if (line == expected) return true;
    std::fprintf(stderr, "text_scene_check: %s has no line \"%s\"\n", path, expected.c_str());
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--canvas")
        return CheckCanvasScene(argv[2], argv[3]);
    if (argc >= 3 && std::string(argv[1]) == "--ui-scene")
    {
        int taps = 0;
        bool road = false;
        const char* broken = nullptr;
        int i = 3;
        if (i + 1 < argc && (std::string(argv[i]) == "--taps" || std::string(argv[i]) == "--road"))
        {
            road = std::string(argv[i]) == "--road";
            char* end = nullptr;
            taps = int(std::strtol(argv[i + 1], &end, 10));
            if (*end != '\0') taps = -1;
            i += 2;
        }
        Typing typing = Typing::None;
        if (i < argc && (std::string(argv[i]) == "--typed" || std::string(argv[i]) == "--typing-more"))
            typing = std::string(argv[i++]) == "--typed" ? Typing::Typed : Typing::More;
        if (i + 1 < argc && std::string(argv[i]) == "--break")
        {
            broken = argv[i + 1];
            i += 2;
        }
        if (i == argc && road && typing == Typing::None) return CheckUIRoad(argv[2], taps, broken);
        if (i == argc && !road) return CheckUIScene(argv[2], taps, broken, typing);
    }
    if ((argc == 3 || (argc == 4 && std::string(argv[3]) == "--cancel")) && std::string(argv[1]) == "--ui-scene-typing")
    {
        PrintUISceneTyping(argv[2], argc == 4);
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--ui-scene-events")
    {
        PrintUISceneEvents(argv[2]);
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--ui-road-events")
    {
        PrintUIRoadEvents(argv[2]);
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--ui-fade") return CheckUIFade(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "--game-popup-events") return PrintGamePopupEvents(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--game-lobby-events") return PrintGameLobbyEvents(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--game-lobby-drag") return CheckGameLobbyDrag(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--game-lobby")
        return CheckGameLobbyFrame(argv[2], std::string(argv[3]) == "after");
    if (argc == 4 && std::string(argv[1]) == "--game-popup")
        return CheckGamePopupFrame(argv[2], std::string(argv[3]) == "after");
    if (argc == 4 && std::string(argv[1]) == "--game-popup-click") return CheckGamePopupClick(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "--game-attack-hit") return CheckGameAttackHit(argv[2], argv[3]);
    if ((argc == 4 || (argc == 5 && std::string(argv[4]) == "--reversed")) && std::string(argv[1]) == "--game-attack-shot")
        return CheckGameAttackShot(argv[2], std::atoi(argv[3]), argc == 5);
    if ((argc == 3 || (argc == 4 && std::string(argv[3]) == "--restarted")) && std::string(argv[1]) == "--presentation-events")
        return PrintPresentationEvents(argv[2], argc == 4);
    if (argc == 4 && std::string(argv[1]) == "--presentation") return CheckPresentationFrame(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "--presentation-choice") return CheckPresentationChoice(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--effects") return CheckEffectsFrame(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--facets") return CheckFacetsFrame(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--hud-joystick-events") return PrintHudJoystickEvents(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--hud-joystick-log") return CheckHudJoystickLog(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--hud-joystick") return CheckHudJoystickFrame(argv[2], argv[3]);
    if ((argc == 2 || argc == 3) && std::string(argv[1]) == "--stage-entry-events")
        return PrintStageEntryEvents(argc == 3 ? argv[2] : nullptr);
    if (argc == 3 && std::string(argv[1]) == "--stage-offset") return PrintFramesBeforeStage(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--game-flow-events") return PrintGameFlowEvents(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "--game-entry-events") return PrintGameEntryEvents(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "--game-flow") return CheckGameFlowFrame(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "--game-flow-ads") return CheckGameFlowAds(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--game-shop-events") return PrintGameShopEvents(argv[2], argv[3]);
    if ((argc == 4 || (argc == 6 && std::string(argv[4]) == "--turned-by")) && std::string(argv[1]) == "--game-shop")
        return CheckGameShopFrame(argv[2], argv[3], argc == 6 ? std::atof(argv[5]) : 0.0);
    if (argc == 4 && std::string(argv[1]) == "--game-shop-log") return CheckGameShopLog(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "--imgui")
        return CheckIMGUIScene(argv[2], argv[3]);
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: text_scene_check [--canvas | --imgui | --ui-fade] SCREENSHOT LOG | --ui-scene SCREENSHOT [--taps N | --road N] [--typed | --typing-more] [--break RULE] | "
                             "--ui-scene-events PREFIX | --ui-scene-typing PREFIX [--cancel] | --ui-road-events PREFIX | "
                             "--game-popup-events PREFIX | --game-popup SCREENSHOT before|after | --game-popup-click WAV LOG | "
                             "--game-lobby-events PREFIX | --game-lobby SCREENSHOT popup|after | --game-lobby-drag LOG | "
                             "--presentation-events PREFIX [--restarted] | --presentation SCREENSHOT SHOT | --presentation-choice PLIST | "
                             "--effects SCREENSHOT | --game-attack-shot SCREENSHOT FRAME [--reversed] | --game-attack-hit WAV LOG | "
                             "--hud-joystick-events PREFIX | --hud-joystick-log LOG | --hud-joystick SCREENSHOT half|full|released | "
                             "--stage-entry-events [WxH] | --stage-offset LOG | --game-flow-events PREFIX first|second | "
                             "--game-entry-events PREFIX entry|intro | --game-flow SCREENSHOT entry|guide|menu|stage|shop | "
                             "--game-flow-ads RECORD | "
                             "--game-shop-events PREFIX buy|select | --game-shop SCREENSHOT locked|bought [--turned-by DEGREES] | --game-shop-log LOG buy|select\n");
        return 2;
    }
    Face face;
    if (!face.Open(kFontFile))
    {
        std::fprintf(stderr, "text_scene_check: cannot open %s\n", kFontFile);
        return 1;
    }
    pixel_check::Frame frame;
    std::vector<PlacedGlyph> glyphs;
    Box textMesh{};
    if (!frame.Read(argv[1], kWidth, kHeight) || !PlaceGUIText(face, glyphs) || !TextMeshBox(face, textMesh))
        return 1;

    const pixel_check::C clear{kClear[0] / 255.0, kClear[1] / 255.0, kClear[2] / 255.0};
    const pixel_check::C text{kGUITextColor[0] / 255.0, kGUITextColor[1] / 255.0, kGUITextColor[2] / 255.0};
    int checked = 0, failed = 0;
    auto expect = [&](int x, int y, pixel_check::C expected, const char* what) {
        ++checked;
        const pixel_check::C got = frame.At(x, y);
        const double worst = std::fmax(std::fabs(got.r - expected.r),
                                       std::fmax(std::fabs(got.g - expected.g), std::fabs(got.b - expected.b)));
        if (worst * 255.0 > 2.0 + 1e-6 && ++failed <= 10)
            std::fprintf(stderr, "text_scene_check: %s at %d,%d is (%.0f, %.0f, %.0f), not (%.1f, %.1f, %.1f)\n", what,
                         x, y, got.r * 255, got.g * 255, got.b * 255, expected.r * 255, expected.g * 255,
                         expected.b * 255);
    };

    std::vector<bool> inGlyph(size_t(kWidth) * kHeight, false);
    for (const PlacedGlyph& placed : glyphs)
        for (int r = 0; r < placed.glyph.rows; ++r)
            for (int c = 0; c < placed.glyph.width; ++c)
            {
                const int x = placed.x + c, y = placed.y - r;
                if (x < 0 || x >= kWidth || y < 0 || y >= kHeight || textMesh.Holds(x, y))
                {
                    std::fprintf(stderr, "text_scene_check: a glyph of the GUI text leaves the screen or meets the text mesh\n");
                    return 1;
                }
                inGlyph[size_t(y) * kWidth + size_t(x)] = true;
                const double a = placed.glyph.coverage[size_t(r) * placed.glyph.width + size_t(c)] / 255.0 *
                                 (kGUITextColor[3] / 255.0);
                expect(x, y, clear * (1.0 - a) + text * a, "glyph pixel");
            }
    int drawnInTextMesh = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            if (inGlyph[size_t(y) * kWidth + size_t(x)]) continue;
            if (!textMesh.Holds(x, y))
            {
                expect(x, y, clear, "outside the text");
                continue;
            }
            const pixel_check::C got = frame.At(x, y);
            if (std::fabs(got.r - clear.r) + std::fabs(got.g - clear.g) + std::fabs(got.b - clear.b) > 3.0 / 255.0)
                ++drawnInTextMesh;
        }
    // The text mesh's line is drawn: a fair share of its box is covered.
    if (drawnInTextMesh < 100)
    {
        std::fprintf(stderr, "text_scene_check: only %d pixels of the text mesh's box are drawn\n", drawnInTextMesh);
        ++failed;
    }
    if (!LogHoldsScriptLine(argv[2])) ++failed;
    if (failed != 0)
    {
        std::fprintf(stderr, "text_scene_check: %d of %d checks failed\n", failed, checked);
        return 1;
    }
    std::printf("text_scene_check: all %d pixels match; %zu glyphs; the text mesh draws %d pixels; the log shows "
                "the script's text\n",
                checked, glyphs.size(), drawnInTextMesh);
    return 0;
}
