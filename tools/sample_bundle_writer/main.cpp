// Writes a sample player bundle: <bundle>/Data with the settings managers and one level.
// usage: sample_bundle_writer --game [--first-scene NAME] [--progress-report] [--services-report] [--effect-report] [--spawn-report] [--popup-report] [--shop-report] [--follower-course] [--lobby-report] [--run-report] [--type-trees] bundle-folder
//        sample_bundle_writer [--objects N] [--build-version TEXT] [--app-version TEXT] [--script Namespace.Name]...
//        [--mesh-renderers] [--lit-scene [--driven-quad | --painted-quad | --mesh-builder] [--directed-cameras] [--tweened-quads] [--particle-shapes] [--cloth-strip]] [--animated-scene [--animation-driver]] [--cube-grid N [--shadows]] [--builtin-resources] [--deferred] [--render-thread] [--physics-scene [--bouncing-box]] [--physics2d-scene] [--controller-scene] [--audio-scene] [--click-scene] [--particle-scene | --particle-collision 3d|2d | --particle-wind] [--legacy-emitter] [--text] [--canvas] [--layout | --layout-animation] [--skin] [--ui-scene | --ui-fade] [--imgui]
//        [--scene-hopper] [--gi-scene] [--web-fetcher URL] [--usage-report HOST SHARED-TEXT] [--events] [--graphics-apis CODE,...]
//        [--type-trees] [--big-endian] [--older-layout] bundle-folder
// A script class (of the sample scripts' assembly) is attached to every game object of the level.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Managed/CanvasTweens/CanvasTweensAssembly.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/SampleScripts/SampleScriptsAssembly.h"
#include "Managed/TovraEngine.UI/TovraEngineUIAssembly.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "tools/sample_bundle_writer/BundleContentWriter.h"
#include "tools/sample_bundle_writer/ControllerSceneLayout.h"
#include "tools/sample_bundle_writer/GameContent.h"
#include "tools/sample_bundle_writer/IMGUISceneLayout.h"
#include "tools/sample_bundle_writer/LayoutAnimationLayout.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Player/PlayerLifecycle.h"
#include "Runtime/Qorvax/QorvaxRuntime.h"
#include "tools/sample_bundle_writer/SampleBundle.h"
#include "tools/sample_bundle_writer/UIFadeSceneLayout.h"

namespace
{
// The benchmark's largest grid, with room to spare.
const long kMaxCubeGridCount = 100000;
// Renderer codes are small numbers (16 is the largest this system uses).
const long kMaxRendererCode = 255;

int Usage()
{
    std::fprintf(stderr, "usage: sample_bundle_writer --game [--first-scene NAME] [--progress-report] [--services-report] [--effect-report] [--spawn-report] [--popup-report] [--shop-report] [--follower-course] [--lobby-report] [--run-report] [--type-trees] bundle-folder\n");
    std::fprintf(stderr, "usage: sample_bundle_writer [--objects N] [--build-version TEXT] [--app-version TEXT] [--script Namespace.Name]... "
                         "[--mesh-renderers] [--lit-scene [--driven-quad | --painted-quad | --mesh-builder] [--directed-cameras] [--tweened-quads] [--particle-shapes] [--cloth-strip]] [--animated-scene [--animation-driver]] [--cube-grid N [--shadows]] [--builtin-resources] [--deferred] [--render-thread] [--physics-scene [--bouncing-box]] [--physics2d-scene] [--controller-scene] [--audio-scene] [--click-scene] [--particle-scene | --particle-collision 3d|2d | --particle-wind] [--legacy-emitter] [--text] [--canvas] [--layout | --layout-animation] [--skin] [--ui-scene | --ui-fade] [--imgui] [--scene-hopper] [--gi-scene] [--web-fetcher URL] [--usage-report HOST SHARED-TEXT] [--events] "
                         "[--graphics-apis CODE,...] [--type-trees] [--big-endian] [--older-layout] bundle-folder\n");
    return 2;
}

// Renderer codes separated by commas ("16,11"); false for anything else.
bool ParseRendererList(const char* text, std::vector<int>& codes)
{
    codes.clear();
    const char* at = text;
    for (;;)
    {
        char* end = nullptr;
        const long code = std::strtol(at, &end, 10);
        if (end == at || code < 0 || code > kMaxRendererCode) return false;
        codes.push_back(int(code));
        if (*end == '\0') return true;
        if (*end != ',') return false;
        at = end + 1;
    }
}

// The sample game's bundle, written with the managed runtime holding its assemblies.
int WriteGameBundle(const char* bundle, const std::string& firstScene, GameSceneReports reports, bool typeTrees)
{
    PlayerPreInitialize();
    RegisterTovraEngineAssembly();
    RegisterTovraEngineUIAssembly();
    RegisterCanvasTweensAssembly();
    RegisterGameAssembly();
    RegisterSampleScriptsAssembly();
    static const char* const runtimeArguments[] = {""};
    const std::string managed = JoinPath(JoinPath(bundle, "Data"), "Managed");
    QorvaxInitializeRuntime(managed.c_str(), managed.c_str(), 1, runtimeArguments);
    InitializeEngineNoGraphics();
    content::BundleContent content;
    std::string error;
    const bool written = MakeGameContent(firstScene, reports, content, error) &&
                         WriteBundleContent(content, bundle, typeTrees, error);
    CleanupEngine();
    QorvaxShutdownRuntime();
    if (written) return 0;
    std::fprintf(stderr, "sample_bundle_writer: %s\n", error.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    SampleBundleOptions options;
    const char* bundle = nullptr;
    // The sample game: its content is all its own; no other option applies.
    bool game = false;
    std::string firstScene;
    // The sample scripts the game's scenes also hold.
    GameSceneReports reports;
    // Written to the bundle's Info.plist when given.
    std::string applicationVersion;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--game")
            game = true;
        else if (arg == "--progress-report")
            reports.progress = true;
        else if (arg == "--services-report")
            reports.services = true;
        else if (arg == "--effect-report")
            reports.effects = true;
        else if (arg == "--spawn-report")
            reports.spawns = true;
        else if (arg == "--popup-report")
            reports.popup = true;
        else if (arg == "--shop-report")
            reports.shop = true;
        else if (arg == "--follower-course")
            reports.followers = true;
        else if (arg == "--lobby-report")
            reports.lobby = true;
        else if (arg == "--run-report")
            reports.run = true;
        else if (arg == "--first-scene" && hasValue)
            firstScene = argv[++i];
        else if (arg == "--objects" && hasValue)
            options.gameObjectCount = std::atoi(argv[++i]);
        else if (arg == "--build-version" && hasValue)
            options.buildVersion = argv[++i];
        else if (arg == "--app-version" && hasValue)
            applicationVersion = argv[++i];
        else if (arg == "--script" && hasValue)
            options.scriptClasses.push_back(argv[++i]);
        else if (arg == "--mesh-renderers")
            options.meshRenderers = true;
        else if (arg == "--lit-scene")
            options.litScene = true;
        else if (arg == "--driven-quad")
            options.drivenQuad = true;
        else if (arg == "--tweened-quads")
            options.tweenedQuads = true;
        else if (arg == "--animated-scene")
            options.animatedScene = options.litScene = true;
        else if (arg == "--animation-driver")
            options.animationDriver = options.animatedScene = options.litScene = true;
        else if (arg == "--painted-quad")
            options.paintedQuad = options.builtinResources = true;
        else if (arg == "--mesh-builder")
            options.meshBuilder = true;
        else if (arg == "--cloth-strip")
            options.clothStrip = options.litScene = true;
        else if (arg == "--particle-shapes")
            options.particleShapes = options.litScene = options.builtinResources = true;
        else if (arg == "--directed-cameras")
            options.directedCameras = true;
        else if (arg == "--cube-grid" && hasValue)
        {
            char* end = nullptr;
            const long count = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || count < 0 || count > kMaxCubeGridCount) return Usage();
            options.cubeGridCount = int(count);
        }
        else if (arg == "--shadows")
            options.cubeGridShadows = true;
        else if (arg == "--builtin-resources")
            options.builtinResources = true;
        else if (arg == "--deferred")
            options.deferred = options.builtinResources = true;
        else if (arg == "--render-thread")
            options.renderThread = true;
        else if (arg == "--graphics-apis" && hasValue)
        {
            if (!ParseRendererList(argv[++i], options.graphicsAPIs)) return Usage();
        }
        else if (arg == "--physics-scene")
            options.physicsScene = true;
        else if (arg == "--bouncing-box")
            options.physicsScene = options.bouncingBox = true;
        else if (arg == "--physics2d-scene")
            options.physics2dScene = true;
        else if (arg == "--controller-scene")
        {
            options.controllerScene = true;
            options.scriptClasses = {controller_scene::kWalkerClass};
        }
        else if (arg == "--audio-scene")
            options.audioScene = true;
        else if (arg == "--click-scene")
        {
            options.clickScene = true;
            options.scriptClasses = {"SampleScripts.ClickReporter"};
        }
        else if (arg == "--particle-scene")
            options.particleScene = true;
        else if (arg == "--legacy-emitter")
            options.legacyEmitterScene = true;
        else if (arg == "--particle-wind")
            options.particleScene = options.particleWind = true;
        else if (arg == "--particle-collision" && hasValue)
        {
            const std::string mode = argv[++i];
            if (mode != "3d" && mode != "2d") return Usage();
            options.particleScene = true;
            options.particleCollisionMode = mode == "3d" ? 0 : 1;
        }
        else if (arg == "--text")
        {
            options.textScene = options.builtinResources = true;
            options.scriptClasses = {"SampleScripts.TextSetter", "SampleScripts.TextGeneratorProbe"};
        }
        else if (arg == "--canvas")
        {
            options.canvasScene = options.builtinResources = true;
            options.scriptClasses = {"SampleScripts.CanvasPainter"};
        }
        else if (arg == "--layout")
        {
            options.layoutScene = options.builtinResources = true;
            options.scriptClasses = {"SampleScripts.LayoutReporter", "TovraEngine.UI.CanvasScaler",
                                     "TovraEngine.UI.HorizontalLayoutGroup", "TovraEngine.UI.GridLayoutGroup",
                                     "TovraEngine.UI.LayoutElement", "TovraEngine.UI.ContentSizeFitter",
                                     "TovraEngine.UI.AspectRatioFitter"};
        }
        else if (arg == "--layout-animation")
        {
            options.layoutAnimationScene = options.builtinResources = true;
            options.scriptClasses = {layout_animation_scene::kReporterClass, "TovraEngine.UI.CanvasScaler",
                                     "TovraEngine.UI.HorizontalLayoutGroup", "TovraEngine.UI.LayoutElement",
                                     "TovraEngine.UI.Image"};
        }
        else if (arg == "--skin")
        {
            options.skinScene = options.builtinResources = true;
            options.scriptClasses = {"SampleScripts.SkinReporter", "TovraEngine.GUISkin"};
        }
        else if (arg == "--ui-fade")
        {
            options.uiFadeScene = options.builtinResources = true;
            options.scriptClasses = {"TovraEngine.UI.Image", ui_fade_scene::kTweenClass, ui_fade_scene::kSequenceClass};
        }
        else if (arg == "--ui-scene")
        {
            options.uiScene = options.builtinResources = true;
            options.scriptClasses = {"TovraEngine.UI.CanvasScaler", "TovraEngine.UI.Image", "TovraEngine.UI.Text",
                                     "TovraEngine.UI.GraphicRaycaster", "TovraEngine.UI.EventSystem",
                                     "TovraEngine.UI.StandaloneInputModule", "TovraEngine.UI.Button", "TovraEngine.UI.Toggle",
                                     "TovraEngine.UI.InputField", "TovraEngine.UI.Slider", "TovraEngine.UI.ScrollRect",
                                     "TovraEngine.UI.Scrollbar", "TovraEngine.UI.Mask",
                                     "TovraEngine.UI.Dropdown"};
        }
        else if (arg == "--imgui")
        {
            options.imguiScene = options.builtinResources = true;
            options.scriptClasses = {imgui_scene::kPresserClass};
        }
        else if (arg == "--gi-scene")
            options.giScene = options.litScene = true;
        else if (arg == "--scene-hopper")
        {
            options.scriptClasses = {"SampleScripts.SceneHopper"};
            options.listedScriptClasses = {"SampleScripts.Marker", "SampleScripts.HopRecord"};
            options.markerPrefabScript = "SampleScripts.Marker";
            options.secondLevel = true;
            options.gameObjectCount = 1;
        }
        else if (arg == "--web-fetcher" && hasValue)
        {
            options.scriptClasses = {"SampleScripts.WebFetcher"};
            options.webFetcherUrl = argv[++i];
            options.gameObjectCount = 1;
        }
        else if (arg == "--usage-report" && i + 2 < argc)
        {
            options.usageReportHost = argv[++i];
            options.usageReportSharedText = argv[++i];
        }
        else if (arg == "--events")
        {
            options.eventScene = true;
            options.scriptClasses = {"SampleScripts.EventListener", "SampleScripts.EventRaiser"};
        }
        else if (arg == "--type-trees")
            options.scriptTypeTrees = true;
        else if (arg == "--big-endian")
            options.bigEndianLevel = true;
        else if (arg == "--older-layout")
            options.olderScriptLayout = true;
        else if (arg[0] != '-' && bundle == nullptr)
            bundle = argv[i];
        else
            return Usage();
    }
    if (game || !firstScene.empty() || reports.progress || reports.services || reports.effects || reports.spawns ||
        reports.popup || reports.shop || reports.followers || reports.lobby || reports.run)
    {
        const int expected = 3 + (firstScene.empty() ? 0 : 2) + int(reports.progress) + int(reports.services) +
                             int(reports.effects) + int(reports.spawns) + int(reports.popup) + int(reports.shop) +
                             int(reports.followers) + int(reports.lobby) + int(reports.run) +
                             (options.scriptTypeTrees ? 1 : 0);
        if (!game || bundle == nullptr || argc != expected) return Usage();
        return WriteGameBundle(bundle, firstScene, reports, options.scriptTypeTrees);
    }
    // The 2D scene is a level of its own.
    const int otherLevels = int(options.litScene) + int(options.physicsScene) + int(options.controllerScene) +
                            int(options.textScene) + int(options.canvasScene) + int(options.eventScene) +
                            int(options.audioScene) + int(options.clickScene) + int(options.particleScene) +
                            int(options.layoutScene) + int(options.layoutAnimationScene) + int(options.skinScene) + int(options.uiScene) + int(options.uiFadeScene) + int(options.imguiScene) +
                            int(options.secondLevel) + int(options.cubeGridCount >= 0);
    if (bundle == nullptr || options.gameObjectCount < 1 || options.gameObjectCount > 100000 ||
        (options.physics2dScene && otherLevels > 0) ||
        (options.cubeGridCount >= 0 && (options.litScene || options.physicsScene)) ||
        (options.cubeGridShadows && options.cubeGridCount < 0) ||
        (options.controllerScene && (options.litScene || options.physicsScene || options.textScene ||
                                     options.eventScene || options.secondLevel || options.canvasScene ||
                                     options.cubeGridCount >= 0)) ||
        ((options.drivenQuad || options.paintedQuad || options.directedCameras || options.meshBuilder ||
          options.tweenedQuads) &&
         !options.litScene) ||
        (int(options.drivenQuad) + int(options.paintedQuad) + int(options.meshBuilder) > 1) ||
        (options.textScene && (options.litScene || options.physicsScene || options.cubeGridCount >= 0)) ||
        (options.canvasScene && (options.textScene || options.litScene || options.physicsScene ||
                                 options.cubeGridCount >= 0 || options.eventScene || options.secondLevel)) ||
        ((options.skinScene || options.uiScene || options.uiFadeScene || options.imguiScene ||
          options.layoutAnimationScene) &&
         otherLevels > 1) ||
        (options.layoutScene && (options.canvasScene || options.textScene || options.litScene || options.physicsScene ||
                                 options.cubeGridCount >= 0 || options.eventScene || options.secondLevel ||
                                 options.audioScene || options.controllerScene || options.clickScene ||
                                 options.particleScene)) ||
        (options.secondLevel && (options.textScene || options.litScene || options.physicsScene || options.cubeGridCount >= 0)) ||
        (options.eventScene && (options.secondLevel || options.textScene || options.litScene || options.physicsScene ||
                                options.cubeGridCount >= 0)) ||
        (options.clickScene && (options.audioScene || options.particleScene || options.eventScene ||
                                options.secondLevel || options.textScene ||
                                options.litScene || options.physicsScene || options.controllerScene ||
                                options.canvasScene || options.cubeGridCount >= 0)) ||
        (options.audioScene && (options.eventScene || options.secondLevel || options.textScene || options.litScene ||
                                options.physicsScene || options.controllerScene || options.canvasScene ||
                                options.cubeGridCount >= 0)) ||
        (options.particleScene && (options.audioScene || options.eventScene || options.secondLevel ||
                                   options.textScene || options.litScene || options.physicsScene ||
                                   options.controllerScene || options.canvasScene || options.cubeGridCount >= 0)))
        return Usage();

    // The objects are made and transferred by the engine's own classes; script assets need the
    // managed runtime with the sample scripts.
    PlayerPreInitialize();
    const bool withScripts =
        !options.scriptClasses.empty() || options.drivenQuad || options.paintedQuad || options.directedCameras ||
        options.meshBuilder || options.physicsScene || options.physics2dScene || options.tweenedQuads ||
        options.audioScene || options.particleScene || options.legacyEmitterScene || options.animationDriver ||
        options.giScene;
    if (withScripts)
    {
        options.assemblyNames = {"TovraEngine.dll", "TovraEngine.UI.dll", "SampleScripts.dll"};
        // The tween scripts add components of the game's tween class; the fade scene's panel
        // carries the UI tween kit's.
        if (options.tweenedQuads || options.uiFadeScene) options.assemblyNames.push_back("Game.dll");
        if (options.uiFadeScene) options.assemblyNames.push_back("CanvasTweens.dll");
        RegisterTovraEngineAssembly();
        RegisterTovraEngineUIAssembly();
        RegisterCanvasTweensAssembly();
        RegisterGameAssembly();
        RegisterSampleScriptsAssembly();
        static const char* const runtimeArguments[] = {""};
        const std::string managed = JoinPath(JoinPath(bundle, "Data"), "Managed");
        QorvaxInitializeRuntime(managed.c_str(), managed.c_str(), 1, runtimeArguments);
    }
    InitializeEngineNoGraphics();
    std::string error;
    bool written = DirectoryExists(bundle) || CreateDirectoryAtPath(bundle);
    if (!written)
        error = std::string("could not create ") + bundle;
    else
        written = WriteSampleDataFolder(JoinPath(bundle, "Data"), options, error) &&
                  ((applicationVersion.empty() && options.usageReportHost.empty()) ||
                   WriteBundleInfo(bundle, applicationVersion, options, error));
    CleanupEngine();
    if (withScripts) QorvaxShutdownRuntime();
    // No final clean-up: the allocators stay active for the static tables that free their blocks
    // after main returns.
    if (!written)
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
