#include "tools/sample_bundle_writer/ScriptFieldList.h"

#include "tools/sample_bundle_writer/AudioSceneLayout.h"
#include "tools/sample_bundle_writer/CanvasSceneLayout.h"
#include "tools/sample_bundle_writer/GISceneLayout.h"
#include "tools/sample_bundle_writer/IMGUISceneLayout.h"
#include "tools/sample_bundle_writer/LayoutSceneLayout.h"
#include "tools/sample_bundle_writer/LitSceneLayout.h"
#include "tools/sample_bundle_writer/ParticleCollisionLayout.h"
#include "tools/sample_bundle_writer/ParticleSceneLayout.h"

using namespace stored;

namespace
{
int64_t Find(const std::map<std::string, int64_t>& objects, const char* name)
{
    const auto found = objects.find(name);
    return found != objects.end() ? found->second : 0;
}
// The name of the game object that holds the script; scripts of one class take their values by it.
std::string HolderName(const ScriptFieldReferences& references)
{
    for (const auto& [name, identifier] : references.gameObjects)
        if (identifier == references.gameObject) return name;
    return std::string();
}

// One stored listener of a serializable event, its arguments record included.
struct StoredListener
{
    int64_t target;
    const char* method;
    int mode;
    int callState = 2;
    int64_t objectArgument = 0;
    const char* objectArgumentType = "";
    int intArgument = 0;
    float floatArgument = 0.0f;
    const char* stringArgument = "";
    bool boolArgument = false;
};

StoredValue Listener(const StoredListener& l)
{
    return Fields({{"m_Target", Reference(l.target)},
                   {"m_MethodName", Text(l.method)},
                   {"m_Mode", Number(l.mode)},
                   {"m_Arguments", Fields({{"m_ObjectArgument", Reference(l.objectArgument)},
                                           {"m_ObjectArgumentTypeName", Text(l.objectArgumentType)},
                                           {"m_IntArgument", Number(l.intArgument)},
                                           {"m_FloatArgument", Number(l.floatArgument)},
                                           {"m_StringArgument", Text(l.stringArgument)},
                                           {"m_BoolArgument", Number(l.boolArgument ? 1 : 0)}})},
                   {"m_CallState", Number(l.callState)}});
}

// The EventRaiser's event: a listener per mode on the "Listener" game object's script, then one
// switched off, one on the "Doomed" game object's script (which the raiser destroys), one naming a
// method of the script's base class and one whose stored object is not of its stored type.
NamedValues EventRaiserFields(const ScriptFieldReferences& references)
{
    const int64_t listener = Find(references.firstScriptOf, "Listener");
    const int64_t doomed = Find(references.firstScriptOf, "Doomed");
    const int64_t listenerObject = Find(references.gameObjects, "Listener");
    const StoredListener listeners[] = {
        {listener, "OnRaised", 0},
        {listener, "OnPing", 1},
        {listener, "OnObject", 2, 2, listenerObject, "TovraEngine.GameObject"},
        {listener, "OnCount", 3, 1, 0, "", 7},
        {listener, "OnStoredFloat", 4, 2, 0, "", 0, 2.5f},
        {listener, "OnText", 5, 2, 0, "", 0, 0.0f, "stored text"},
        {listener, "OnFlag", 6, 2, 0, "", 0, 0.0f, "", true},
        {listener, "OnPing", 1, 0},
        {doomed, "OnPing", 1},
        {listener, "OnBaseNamed", 1},
        {listener, "OnTransform", 2, 2, listenerObject,
         "TovraEngine.Transform, TovraEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"},
    };
    std::vector<StoredValue> calls;
    for (const StoredListener& item : listeners) calls.push_back(Listener(item));
    return {{"onValue", Fields({{"m_PersistentCalls", Fields({{"m_Calls", Items(calls)}})},
                                {"m_TypeName", Text("SampleScripts.SampleValueEvent, SampleScripts")}})},
            {"doomed", Reference(doomed)}};
}

// The layout scene's components, under the stored names the UI library gives their settings; a
// layout element's sizes depend on the object that holds it.
NamedValues LayoutSceneFields(const std::string& className, const ScriptFieldReferences& references)
{
    using namespace layout_scene;
    auto padding = [](const int (&p)[4]) {
        return NamedValue{"m_Padding", Numbers({double(p[0]), double(p[1]), double(p[2]), double(p[3])})};
    };
    if (className == "TovraEngine.UI.CanvasScaler")
        return {{"m_UiScaleMode", Number(1)}, {"m_ReferencePixelsPerUnit", Number(100)},
                {"m_ScaleFactor", Number(1)}, {"m_ReferenceResolution", Numbers({kReference[0], kReference[1]})},
                {"m_ScreenMatchMode", Number(0)}, {"m_MatchWidthOrHeight", Number(0)},
                {"m_PhysicalUnit", Number(3)}, {"m_FallbackScreenDPI", Number(96)},
                {"m_DefaultSpriteDPI", Number(96)}, {"m_DynamicPixelsPerUnit", Number(1)}};
    if (className == "TovraEngine.UI.HorizontalLayoutGroup")
        return {padding(kRowPadding), {"m_ChildAlignment", Number(double(kRowAlignment))},
                {"m_Spacing", Number(kRowSpacing)}, {"m_ChildForceExpandWidth", Number(0)},
                {"m_ChildForceExpandHeight", Number(1)}};
    if (className == "TovraEngine.UI.GridLayoutGroup")
        return {padding({0, 0, 0, 0}), {"m_ChildAlignment", Number(0)}, {"m_StartCorner", Number(0)},
                {"m_StartAxis", Number(0)}, {"m_CellSize", Numbers({kGridCell[0], kGridCell[1]})},
                {"m_Spacing", Numbers({kGridSpacing[0], kGridSpacing[1]})}, {"m_Constraint", Number(1)},
                {"m_ConstraintCount", Number(0)}};
    if (className == "TovraEngine.UI.ContentSizeFitter")
        return {{"m_HorizontalFit", Number(2)}, {"m_VerticalFit", Number(2)}};
    if (className == "TovraEngine.UI.AspectRatioFitter")
        return {{"m_AspectMode", Number(3)}, {"m_AspectRatio", Number(kFramedRatio)}};
    if (className != "TovraEngine.UI.LayoutElement") return {};
    const std::string holder = HolderName(references);
    float minHeight = -1, preferredWidth = -1, preferredHeight = -1;
    if (holder == "Row Cell A" || holder == "Row Cell B")
    {
        minHeight = kCellMinHeight;
        preferredWidth = holder == "Row Cell A" ? kCellAPreferredWidth : kCellBPreferredWidth;
    }
    else if (holder == "Fitted")
    {
        preferredWidth = kFittedPreferred[0];
        preferredHeight = kFittedPreferred[1];
    }
    return {{"m_IgnoreLayout", Number(0)}, {"m_MinWidth", Number(-1)},
            {"m_MinHeight", Number(minHeight)}, {"m_PreferredWidth", Number(preferredWidth)},
            {"m_PreferredHeight", Number(preferredHeight)}, {"m_FlexibleWidth", Number(-1)},
            {"m_FlexibleHeight", Number(-1)}};
}
} // namespace

NamedValues SampleScriptFields(const std::string& className, const ScriptFieldReferences& references)
{
    const int64_t gameObject = references.gameObject, transform = references.transform,
                  firstScript = references.firstScript;
    if (className == "SampleScripts.TransformDriver")
        return {{"side", Number(lit_scene::kTexturedQuadSide)}, {"turn", Number(lit_scene::kDriverTurn)},
                {"step", Number(lit_scene::kDriverStep)}};
    if (className == lit_scene::kAnimationDriverClass)
    {
        using namespace lit_scene;
        return {{"firstClip", Text(kBendClip)}, {"firstSpeed", Number(kDriverFirstSpeed)}, {"secondClip", Text(kSwayClip)},
                {"switchAfter", Number(kDriverSwitchAfter)},
                {"frameRate", Number(double(kDriverFrameRate))}};
    }
    if (className == gi_scene::kEmissionChangerClass)
        return {{"clip", Text(gi_scene::kGlowClip)}, {"atFrame", Number(double(gi_scene::kGlowFrame))}};
    if (className == "SampleScripts.PathMover")
    {
        using namespace lit_scene;
        auto point = [](const char* name, Vec3 p) { return NamedValue{name, Numbers({p.x, p.y, p.z})}; };
        return {point("second", kPathPoints[0]), point("third", kPathPoints[1]), point("fourth", kPathPoints[2]),
                {"duration", Number(kPathTime)}, {"wait", Number(kPathWait)}};
    }
    if (className == "SampleScripts.TweenStopper")
    {
        using namespace lit_scene;
        return {{"end", Numbers({kStopperEnd.x, kStopperEnd.y, kStopperEnd.z})},
                {"duration", Number(kStopperTime)}, {"stopAt", Number(kStopperAt)}};
    }
    if (className == particle_scene::kDriverClass)
    {
        using namespace particle_scene;
        // The collision scene's driver only logs: frame 0 never comes.
        if (HolderName(references) == particle_collision_scene::kDriverName)
            return {{"pauseAt", Number(0)}, {"playAt", Number(0)}, {"quitAt", Number(0)}};
        return {{"pauseAt", Number(double(kPauseFrame))}, {"playAt", Number(double(kPlayFrame))},
                {"quitAt", Number(double(kQuitFrame))}};
    }
    if (className == particle_collision_scene::kLoggerClass)
    {
        using namespace particle_collision_scene;
        return {{"quitAfter", Number(HolderName(references) == kColliderName ? double(kQuitAfter) : 0.0)}};
    }
    if (className == "SampleScripts.WebFetcher") return {{"url", Text(references.webFetcherUrl)}};
    if (className == "SampleScripts.TexturePainter")
        return {{"target", Reference(references.drawnMaterial)},
                {"tint", Numbers({lit_scene::kPainterTint.r, lit_scene::kPainterTint.g, lit_scene::kPainterTint.b, 1.0})}};
    if (className == "SampleScripts.CameraDirector")
    {
        using namespace lit_scene;
        return {{"clearColor", Numbers({kDirectorClearColor.r, kDirectorClearColor.g, kDirectorClearColor.b, 1.0})},
                {"sunColor", Numbers({kDirectorSunColor.r, kDirectorSunColor.g, kDirectorSunColor.b, 1.0})},
                {"watchedPoint", Numbers({kTexturedQuadCentre.x, kTexturedQuadCentre.y, kTexturedQuadCentre.z})}};
    }
    if (className == "SampleScripts.MeshBuilder")
    {
        using namespace lit_scene;
        return {{"corner", Numbers({kBuiltQuadCorner.x, kBuiltQuadCorner.y, kBuiltQuadCorner.z})},
                {"side", Number(kBuiltQuadSide)}, {"otherQuad", Text(kRetexturedQuad)},
                {"spriteTint", Numbers({kBuilderSpriteTint[0], kBuilderSpriteTint[1], kBuilderSpriteTint[2], kBuilderSpriteTint[3]})}};
    }
    if (className == "SampleScripts.CanvasPainter")
    {
        using namespace canvas_scene;
        auto colour = [](const char* name, const float (&c)[4]) {
            return NamedValue{name, Numbers({c[0], c[1], c[2], c[3]})};
        };
        return {colour("tintA", kTintA), colour("tintB", kTintB), colour("cameraTint", kCameraTint),
                {"label", Text(kLabelText)},
                {"labelColor", Numbers({kLabelColor[0] / 255.0, kLabelColor[1] / 255.0, kLabelColor[2] / 255.0, kLabelColor[3] / 255.0})}};
    }
    if (className == imgui_scene::kPresserClass)
    {
        using namespace imgui_scene;
        auto rect = [](const char* name, const Rect& r) {
            return NamedValue{name, Numbers({r.x, r.y, r.width, r.height})};
        };
        return {rect("buttonRect", kButton),        {"buttonText", Text(kButtonText)},
                rect("countRect", kCountLabel),     {"countPrefix", Text(kCountPrefix)},
                rect("regionRect", kRegion),        {"columnLabel", Text(kColumnLabelText)},
                {"columnButton", Text(kColumnButtonText)}};
    }
    if (className == "SampleScripts.EventRaiser") return EventRaiserFields(references);
    if (className.rfind("TovraEngine.UI.", 0) == 0) return LayoutSceneFields(className, references);
    if (className == audio_scene::kSoundPlayerClass)
    {
        using namespace audio_scene;
        return {{"shot", Reference(Find(references.assets, kShotClip.name))},
                {"far", Reference(Find(references.audioSourceOf, kFarSourceName))},
                {"shotUpdate", Number(double(kShotUpdate))}, {"volumeScale", Number(kShotScale)}};
    }
    if (className != "SampleScripts.FieldReporter") return {};
    std::vector<double> matrixRows;
    for (int i = 1; i <= 16; ++i) matrixRows.push_back(i);
    auto loadout = [](const char* name, int value, const char* label, std::vector<double> ids)
    {
        std::vector<StoredValue> idItems;
        for (double id : ids) idItems.push_back(Number(id));
        return Fields({{"name", Text(name)},
                       {"stat", Fields({{"value", Number(value)}, {"label", Text(label)}})},
                       {"ids", Items(idItems)}});
    };
    return {
        {"flag", Number(1)},
        {"letter", Number(233)},
        {"small", Number(double(uint8_t(-5)))},
        {"octet", Number(200)},
        {"shortValue", Number(double(uint16_t(-1234)))},
        {"ushortValue", Number(54321)},
        {"number", Number(42)},
        {"unsignedNumber", Number(4000000000.0)},
        {"wide", Number(-1099511627776.0)},
        {"unsignedWide", Number(1099511627776.0)},
        {"ratio", Number(0.25)},
        {"precise", Number(3.5)},
        {"title", Text("Sample \xc3\xa9t\xc3\xa9")},
        {"position", Numbers({1, 2, 3})},
        {"size", Numbers({4, 5})},
        {"weights4", Numbers({6, 7, 8, 9})},
        {"area", Numbers({10, 20, 30, 40})},
        {"turn", Numbers({0, 0, 0, 1})},
        {"matrix", Numbers(matrixRows)},
        {"box", Numbers({1, 2, 3, 0.5, 0.5, 0.5})},
        {"color", Numbers({1, 0.5, 0.25, 1})},
        {"color32", Number(PackedColor32(10, 20, 30, 255))},
        {"mask", Number(5)},
        {"curve", Curve({0, 0, 1, 1, 2, 2, 1, 1})},
        {"gradient", Gradient({PackedColor32(255, 255, 255, 255), PackedColor32(255, 255, 255, 255)}, {0, 65535}, {0, 65535})},
        {"padding", Numbers({1, 2, 3, 4})},
        {"owner", Reference(gameObject)},
        {"ownerTransform", Reference(transform)},
        {"partner", Reference(firstScript)},
        {"scores", Items({Number(3), Number(1), Number(4)})},
        {"names", Items({Text("ab"), Text(""), Text("cde")})},
        {"bits", Items({Number(1), Number(0), Number(1), Number(1), Number(0)})},
        {"targets", Items({Reference(gameObject), Reference(0), Reference(transform)})},
        {"weights", Items({Number(0.5), Number(1.5)})},
        {"stat", Fields({{"value", Number(7)}, {"label", Text("speed")}})},
        {"loadout", loadout("main", 11, "armour", {1, 2, 3})},
        {"loadouts", Items({loadout("first", 1, "a", {}), loadout("second", 2, "b", {9})})},
    };
}

std::vector<OlderStoredField> SampleOlderScriptFields(const std::string& className)
{
    if (className != "SampleScripts.FieldReporter") return {};
    return {
        {"flag", Number(7), "int", 4, "number"},
        {"octet", Number(0x1FF), "int", 4, "number"},
        {"number", Number(42), "float", 4, "ratio"},
        {"ratio", Number(3), "int", 4, "number"},
        {"retired", Number(99), "int", 4, "number"},
        {"oldPrecise", Number(6.5), nullptr, 0, "precise"},
        {"wide", Number(255), "SInt8", 1, "small"},
        {"title", Number(9), "int", 4, "number"},
        {"position", Numbers({1, 2}), nullptr, 0, "size"},
        {"scores", Items({Number(double(uint16_t(-2))), Number(3)}), "SInt16", 2, "scores"},
        {"weights", Items({Number(2), Number(5)}), "int", 4, "scores"},
    };
}
