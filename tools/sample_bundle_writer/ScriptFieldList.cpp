#include "tools/sample_bundle_writer/ScriptFieldList.h"

#include <cstring>

#include "tools/sample_bundle_writer/AudioSceneLayout.h"
#include "tools/sample_bundle_writer/CanvasSceneLayout.h"
#include "tools/sample_bundle_writer/IMGUISceneLayout.h"
#include "tools/sample_bundle_writer/LayoutSceneLayout.h"
#include "tools/sample_bundle_writer/LitSceneLayout.h"
#include "tools/sample_bundle_writer/ParticleCollisionLayout.h"
#include "tools/sample_bundle_writer/ParticleSceneLayout.h"

namespace
{
template <class T> void Put(std::vector<uint8_t>& out, T value)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

void Align(std::vector<uint8_t>& out)
{
    while (out.size() % 4 != 0) out.push_back(0);
}

double Number(const StoredField& field, size_t i = 0)
{
    return i < field.numbers.size() ? field.numbers[i] : 0.0;
}

// One value; `alone` is set for a plain field, which aligns after its 1- and 2-byte values.
void LayOutValue(const StoredField& field, StoredFieldKind kind, bool alone, std::vector<uint8_t>& out)
{
    switch (kind)
    {
    case StoredFieldKind::Byte:
        out.push_back(uint8_t(int64_t(Number(field))));
        if (alone) Align(out);
        break;
    case StoredFieldKind::Int16:
        Put(out, uint16_t(int64_t(Number(field))));
        if (alone) Align(out);
        break;
    case StoredFieldKind::Int32: Put(out, uint32_t(int64_t(Number(field)))); break;
    case StoredFieldKind::Int64: Put(out, int64_t(Number(field))); break;
    case StoredFieldKind::Single: Put(out, float(Number(field))); break;
    case StoredFieldKind::Double: Put(out, Number(field)); break;
    case StoredFieldKind::String:
        Put(out, int32_t(field.text.size()));
        out.insert(out.end(), field.text.begin(), field.text.end());
        Align(out);
        break;
    case StoredFieldKind::Singles:
        for (double value : field.numbers) Put(out, float(value));
        break;
    case StoredFieldKind::Int32s:
        for (double value : field.numbers) Put(out, int32_t(value));
        break;
    case StoredFieldKind::Color32:
        for (size_t i = 0; i < 4; ++i) out.push_back(uint8_t(Number(field, i)));
        break;
    case StoredFieldKind::Curve:
    {
        const size_t keys = field.numbers.size() / 4;
        Put(out, int32_t(keys));
        for (size_t i = 0; i < keys * 4; ++i) Put(out, float(field.numbers[i]));
        Put(out, int32_t(2)); // clamp before
        Put(out, int32_t(2)); // clamp after
        Put(out, int32_t(4)); // rotation order
        break;
    }
    case StoredFieldKind::Gradient:
        for (int i = 0; i < 8; ++i) Put(out, uint32_t(i < 2 ? 0xFFFFFFFFu : 0u));
        for (int i = 0; i < 8; ++i) Put(out, uint16_t(i == 1 ? 65535 : 0)); // colour times
        for (int i = 0; i < 8; ++i) Put(out, uint16_t(i == 1 ? 65535 : 0)); // alpha times
        out.push_back(2);
        out.push_back(2);
        Align(out);
        break;
    case StoredFieldKind::Reference:
        Put(out, int32_t(0)); // this file
        Put(out, field.localIdentifier);
        break;
    case StoredFieldKind::Array:
        Put(out, int32_t(field.items.size()));
        for (const StoredField& item : field.items) LayOutValue(item, field.elementKind, false, out);
        if (field.elementKind == StoredFieldKind::Byte || field.elementKind == StoredFieldKind::Int16) Align(out);
        break;
    case StoredFieldKind::Nested: LayOutStoredFields(field.items, out); break;
    }
}

StoredField Named(const char* name, StoredFieldKind kind)
{
    StoredField field;
    field.name = name;
    field.kind = kind;
    return field;
}
StoredField Value(const char* name, StoredFieldKind kind, std::vector<double> numbers)
{
    StoredField field = Named(name, kind);
    field.numbers = std::move(numbers);
    return field;
}
StoredField Text(const char* name, const char* text)
{
    StoredField field = Named(name, StoredFieldKind::String);
    field.text = text;
    return field;
}
StoredField Reference(const char* name, int64_t localIdentifier)
{
    StoredField field = Named(name, StoredFieldKind::Reference);
    field.localIdentifier = localIdentifier;
    return field;
}
StoredField Array(const char* name, StoredFieldKind elementKind, std::vector<StoredField> items)
{
    StoredField field = Named(name, StoredFieldKind::Array);
    field.elementKind = elementKind;
    field.items = std::move(items);
    return field;
}
StoredField Nested(const char* name, std::vector<StoredField> fields)
{
    StoredField field = Named(name, StoredFieldKind::Nested);
    field.items = std::move(fields);
    return field;
}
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

StoredField Listener(const StoredListener& l)
{
    using K = StoredFieldKind;
    return Nested("", {Reference("m_Target", l.target), Text("m_MethodName", l.method),
                       Value("m_Mode", K::Int32, {double(l.mode)}),
                       Nested("m_Arguments", {Reference("m_ObjectArgument", l.objectArgument),
                                              Text("m_ObjectArgumentTypeName", l.objectArgumentType),
                                              Value("m_IntArgument", K::Int32, {double(l.intArgument)}),
                                              Value("m_FloatArgument", K::Single, {double(l.floatArgument)}),
                                              Text("m_StringArgument", l.stringArgument),
                                              Value("m_BoolArgument", K::Byte, {l.boolArgument ? 1.0 : 0.0})}),
                       Value("m_CallState", K::Int32, {double(l.callState)})});
}

// The EventRaiser's event: a listener per mode on the "Listener" game object's script, then one
// switched off, one on the "Doomed" game object's script (which the raiser destroys), one naming a
// method of the script's base class and one whose stored object is not of its stored type.
std::vector<StoredField> EventRaiserFields(const ScriptFieldReferences& references)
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
    std::vector<StoredField> calls;
    for (const StoredListener& item : listeners) calls.push_back(Listener(item));
    return {Nested("onValue", {Nested("m_PersistentCalls", {Array("m_Calls", StoredFieldKind::Nested, calls)}),
                               Text("m_TypeName", "SampleScripts.SampleValueEvent, SampleScripts")}),
            Reference("doomed", doomed)};
}

// The layout scene's components, under the stored names the UI library gives their settings; a
// layout element's sizes depend on the object that holds it.
std::vector<StoredField> LayoutSceneFields(const std::string& className, const ScriptFieldReferences& references)
{
    using K = StoredFieldKind;
    using namespace layout_scene;
    auto padding = [](const int (&p)[4]) { return Value("m_Padding", K::Int32s, {double(p[0]), double(p[1]), double(p[2]), double(p[3])}); };
    if (className == "TovraEngine.UI.CanvasScaler")
        return {Value("m_UiScaleMode", K::Int32, {1}), Value("m_ReferencePixelsPerUnit", K::Single, {100}),
                Value("m_ScaleFactor", K::Single, {1}), Value("m_ReferenceResolution", K::Singles, {kReference[0], kReference[1]}),
                Value("m_ScreenMatchMode", K::Int32, {0}), Value("m_MatchWidthOrHeight", K::Single, {0}),
                Value("m_PhysicalUnit", K::Int32, {3}), Value("m_FallbackScreenDPI", K::Single, {96}),
                Value("m_DefaultSpriteDPI", K::Single, {96}), Value("m_DynamicPixelsPerUnit", K::Single, {1})};
    if (className == "TovraEngine.UI.HorizontalLayoutGroup")
        return {padding(kRowPadding), Value("m_ChildAlignment", K::Int32, {double(kRowAlignment)}),
                Value("m_Spacing", K::Single, {kRowSpacing}), Value("m_ChildForceExpandWidth", K::Byte, {0}),
                Value("m_ChildForceExpandHeight", K::Byte, {1})};
    if (className == "TovraEngine.UI.GridLayoutGroup")
        return {padding({0, 0, 0, 0}), Value("m_ChildAlignment", K::Int32, {0}), Value("m_StartCorner", K::Int32, {0}),
                Value("m_StartAxis", K::Int32, {0}), Value("m_CellSize", K::Singles, {kGridCell[0], kGridCell[1]}),
                Value("m_Spacing", K::Singles, {kGridSpacing[0], kGridSpacing[1]}), Value("m_Constraint", K::Int32, {1}),
                Value("m_ConstraintCount", K::Int32, {0})};
    if (className == "TovraEngine.UI.ContentSizeFitter")
        return {Value("m_HorizontalFit", K::Int32, {2}), Value("m_VerticalFit", K::Int32, {2})};
    if (className == "TovraEngine.UI.AspectRatioFitter")
        return {Value("m_AspectMode", K::Int32, {3}), Value("m_AspectRatio", K::Single, {kFramedRatio})};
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
    return {Value("m_IgnoreLayout", K::Byte, {0}), Value("m_MinWidth", K::Single, {-1}),
            Value("m_MinHeight", K::Single, {minHeight}), Value("m_PreferredWidth", K::Single, {preferredWidth}),
            Value("m_PreferredHeight", K::Single, {preferredHeight}), Value("m_FlexibleWidth", K::Single, {-1}),
            Value("m_FlexibleHeight", K::Single, {-1})};
}
} // namespace


void LayOutStoredFields(const std::vector<StoredField>& fields, std::vector<uint8_t>& out)
{
    for (const StoredField& field : fields) LayOutValue(field, field.kind, true, out);
}

std::vector<StoredField> SampleScriptFields(const std::string& className, const ScriptFieldReferences& references)
{
    using K = StoredFieldKind;
    const int64_t gameObject = references.gameObject, transform = references.transform,
                  firstScript = references.firstScript;
    if (className == "SampleScripts.TransformDriver")
        return {Value("side", K::Single, {lit_scene::kTexturedQuadSide}), Value("turn", K::Single, {lit_scene::kDriverTurn}),
                Value("step", K::Single, {lit_scene::kDriverStep})};
    if (className == lit_scene::kAnimationDriverClass)
    {
        using namespace lit_scene;
        StoredField first = Value("firstClip", K::String, {});
        first.text = kBendClip;
        StoredField second = Value("secondClip", K::String, {});
        second.text = kSwayClip;
        return {first, Value("firstSpeed", K::Single, {kDriverFirstSpeed}), second,
                Value("switchAfter", K::Single, {kDriverSwitchAfter}),
                Value("frameRate", K::Int32, {double(kDriverFrameRate)})};
    }
    if (className == "SampleScripts.PathMover")
    {
        using namespace lit_scene;
        auto point = [](const char* name, Vec3 p) { return Value(name, K::Singles, {p.x, p.y, p.z}); };
        return {point("second", kPathPoints[0]), point("third", kPathPoints[1]), point("fourth", kPathPoints[2]),
                Value("duration", K::Single, {kPathTime}), Value("wait", K::Single, {kPathWait})};
    }
    if (className == "SampleScripts.TweenStopper")
    {
        using namespace lit_scene;
        return {Value("end", K::Singles, {kStopperEnd.x, kStopperEnd.y, kStopperEnd.z}),
                Value("duration", K::Single, {kStopperTime}), Value("stopAt", K::Single, {kStopperAt})};
    }
    if (className == particle_scene::kDriverClass)
    {
        using namespace particle_scene;
        // The collision scene's driver only logs: frame 0 never comes.
        if (HolderName(references) == particle_collision_scene::kDriverName)
            return {Value("pauseAt", K::Int32, {0}), Value("playAt", K::Int32, {0}), Value("quitAt", K::Int32, {0})};
        return {Value("pauseAt", K::Int32, {double(kPauseFrame)}), Value("playAt", K::Int32, {double(kPlayFrame)}),
                Value("quitAt", K::Int32, {double(kQuitFrame)})};
    }
    if (className == particle_collision_scene::kLoggerClass)
    {
        using namespace particle_collision_scene;
        return {Value("quitAfter", K::Int32, {HolderName(references) == kColliderName ? double(kQuitAfter) : 0.0})};
    }
    if (className == "SampleScripts.WebFetcher") return {Text("url", references.webFetcherUrl.c_str())};
    if (className == "SampleScripts.TexturePainter")
        return {Reference("target", references.drawnMaterial),
                Value("tint", K::Singles, {lit_scene::kPainterTint.r, lit_scene::kPainterTint.g, lit_scene::kPainterTint.b, 1.0})};
    if (className == "SampleScripts.CameraDirector")
    {
        using namespace lit_scene;
        return {Value("clearColor", K::Singles, {kDirectorClearColor.r, kDirectorClearColor.g, kDirectorClearColor.b, 1.0}),
                Value("sunColor", K::Singles, {kDirectorSunColor.r, kDirectorSunColor.g, kDirectorSunColor.b, 1.0}),
                Value("watchedPoint", K::Singles, {kTexturedQuadCentre.x, kTexturedQuadCentre.y, kTexturedQuadCentre.z})};
    }
    if (className == "SampleScripts.MeshBuilder")
    {
        using namespace lit_scene;
        return {Value("corner", K::Singles, {kBuiltQuadCorner.x, kBuiltQuadCorner.y, kBuiltQuadCorner.z}),
                Value("side", K::Single, {kBuiltQuadSide}), Text("otherQuad", kRetexturedQuad),
                Value("spriteTint", K::Singles,
                      {kBuilderSpriteTint[0], kBuilderSpriteTint[1], kBuilderSpriteTint[2], kBuilderSpriteTint[3]})};
    }
    if (className == "SampleScripts.CanvasPainter")
    {
        using namespace canvas_scene;
        auto colour = [](const char* name, const float (&c)[4]) { return Value(name, K::Singles, {c[0], c[1], c[2], c[3]}); };
        return {colour("tintA", kTintA), colour("tintB", kTintB), colour("cameraTint", kCameraTint),
                Text("label", kLabelText),
                Value("labelColor", K::Singles,
                      {kLabelColor[0] / 255.0, kLabelColor[1] / 255.0, kLabelColor[2] / 255.0, kLabelColor[3] / 255.0})};
    }
    if (className == imgui_scene::kPresserClass)
    {
        using namespace imgui_scene;
        auto rect = [](const char* name, const Rect& r) { return Value(name, K::Singles, {r.x, r.y, r.width, r.height}); };
        return {rect("buttonRect", kButton),        Text("buttonText", kButtonText),
                rect("countRect", kCountLabel),     Text("countPrefix", kCountPrefix),
                rect("regionRect", kRegion),        Text("columnLabel", kColumnLabelText),
                Text("columnButton", kColumnButtonText)};
    }
    if (className == "SampleScripts.EventRaiser") return EventRaiserFields(references);
    if (className.rfind("TovraEngine.UI.", 0) == 0) return LayoutSceneFields(className, references);
    if (className == audio_scene::kSoundPlayerClass)
    {
        using namespace audio_scene;
        return {Reference("shot", Find(references.assets, kShotClip.name)),
                Reference("far", Find(references.audioSourceOf, kFarSourceName)),
                Value("shotUpdate", K::Int32, {double(kShotUpdate)}), Value("volumeScale", K::Single, {kShotScale})};
    }
    if (className != "SampleScripts.FieldReporter") return {};
    std::vector<double> matrixRows;
    for (int i = 1; i <= 16; ++i) matrixRows.push_back(i);
    auto loadout = [](const char* name, int value, const char* label, std::vector<double> ids)
    {
        std::vector<StoredField> idItems;
        for (double id : ids) idItems.push_back(Value("", K::Int32, {id}));
        return std::vector<StoredField>{Text("name", name),
                                        Nested("stat", {Value("value", K::Int32, {double(value)}), Text("label", label)}),
                                        Array("ids", K::Int32, idItems)};
    };
    return {
        Value("flag", K::Byte, {1}),
        Value("letter", K::Int16, {233}),
        Value("small", K::Byte, {double(uint8_t(-5))}),
        Value("octet", K::Byte, {200}),
        Value("shortValue", K::Int16, {double(uint16_t(-1234))}),
        Value("ushortValue", K::Int16, {54321}),
        Value("number", K::Int32, {42}),
        Value("unsignedNumber", K::Int32, {4000000000.0}),
        Value("wide", K::Int64, {-1099511627776.0}),
        Value("unsignedWide", K::Int64, {1099511627776.0}),
        Value("ratio", K::Single, {0.25}),
        Value("precise", K::Double, {3.5}),
        Text("title", "Sample \xc3\xa9t\xc3\xa9"),
        Value("position", K::Singles, {1, 2, 3}),
        Value("size", K::Singles, {4, 5}),
        Value("weights4", K::Singles, {6, 7, 8, 9}),
        Value("area", K::Singles, {10, 20, 30, 40}),
        Value("turn", K::Singles, {0, 0, 0, 1}),
        Value("matrix", K::Singles, matrixRows),
        Value("box", K::Singles, {1, 2, 3, 0.5, 0.5, 0.5}),
        Value("color", K::Singles, {1, 0.5, 0.25, 1}),
        Value("color32", K::Color32, {10, 20, 30, 255}),
        Value("mask", K::Int32s, {5}),
        Value("curve", K::Curve, {0, 0, 1, 1, 2, 2, 1, 1}),
        Value("gradient", K::Gradient, {}),
        Value("padding", K::Int32s, {1, 2, 3, 4}),
        Reference("owner", gameObject),
        Reference("ownerTransform", transform),
        Reference("partner", firstScript),
        Array("scores", K::Int32, {Value("", K::Int32, {3}), Value("", K::Int32, {1}), Value("", K::Int32, {4})}),
        Array("names", K::String, {Text("", "ab"), Text("", ""), Text("", "cde")}),
        Array("bits", K::Byte, {Value("", K::Byte, {1}), Value("", K::Byte, {0}), Value("", K::Byte, {1}),
                                Value("", K::Byte, {1}), Value("", K::Byte, {0})}),
        Array("targets", K::Reference, {Reference("", gameObject), Reference("", 0), Reference("", transform)}),
        Array("weights", K::Single, {Value("", K::Single, {0.5}), Value("", K::Single, {1.5})}),
        Nested("stat", {Value("value", K::Int32, {7}), Text("label", "speed")}),
        Nested("loadout", loadout("main", 11, "armour", {1, 2, 3})),
        Array("loadouts", K::Nested,
              {Nested("", loadout("first", 1, "a", {})), Nested("", loadout("second", 2, "b", {9}))}),
    };
}

std::vector<OlderStoredField> SampleOlderScriptFields(const std::string& className)
{
    if (className != "SampleScripts.FieldReporter") return {};
    using K = StoredFieldKind;
    return {
        {Value("flag", K::Int32, {7}), "int", 4, "number"},
        {Value("octet", K::Int32, {0x1FF}), "int", 4, "number"},
        {Value("number", K::Single, {42}), "float", 4, "ratio"},
        {Value("ratio", K::Int32, {3}), "int", 4, "number"},
        {Value("retired", K::Int32, {99}), "int", 4, "number"},
        {Value("oldPrecise", K::Double, {6.5}), nullptr, 0, "precise"},
        {Value("wide", K::Byte, {255}), "SInt8", 1, "small"},
        {Value("title", K::Int32, {9}), "int", 4, "number"},
        {Value("position", K::Singles, {1, 2}), nullptr, 0, "size"},
        {Array("scores", K::Int16, {Value("", K::Int16, {double(uint16_t(-2))}), Value("", K::Int16, {3})}),
         "SInt16", 2, "scores"},
        {Array("weights", K::Int32, {Value("", K::Int32, {2}), Value("", K::Int32, {5})}), "int", 4, "scores"},
    };
}
