#include "tools/sample_bundle_writer/GameContent.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "tools/sample_bundle_writer/GameBundleLayout.h"
#include "tools/sample_bundle_writer/GameTables.h"
#include "tools/sample_bundle_writer/UnitShader.h"
#include "tools/sample_bundle_writer/ImageEffectShaders.h"
#include "tools/sample_bundle_writer/SurfaceNormalShader.h"
#include "tools/sample_bundle_writer/WorldTileShader.h"

namespace
{
using namespace content;
using namespace game_bundle;
using namespace stored;

// Asset names of the content.
const char* const kFont = "Game Font";
const char* const kWhite = "White";
const char* const kUnitClipNames[] = {lit::kClipRun,    lit::kClipIdle,      lit::kClipGrow,
                                      lit::kClipMiss,   lit::kClipCaught,    lit::kClipReaction,
                                      lit::kClipActorLoop, lit::kClipDeath,  lit::kClipMoving};
const char* const kCube = "Cube", *const kSphere = "Sphere", *const kQuad = "Quad";
const char* const kActorMaterial = "Actor Material", *const kFollowerMaterial = "Follower Material",
                  *const kMarkerMaterial = "Marker Material", *const kEffectMaterial = "Effect Material",
                  *const kGroundMaterial = "Ground Material";

// UI component classes.
const char* const kImage = "TovraEngine.UI.Image";
const char* const kText = "TovraEngine.UI.Text";
const char* const kButton = "TovraEngine.UI.Button";
const char* const kToggle = "TovraEngine.UI.Toggle";
const char* const kCanvasTween = "CanvasTweens.CanvasTween";

std::string CreatureMaterial(int i)
{
    return "Creature Material " + std::to_string(i + 1);
}
// The carousel's look of a creature: its texture on the carousel's tinted shader.
std::string CarouselMaterial(int32_t creatureId)
{
    return "Carousel Material " + std::to_string(creatureId);
}
std::string ItemMaterial(int i)
{
    return "Item Material " + std::to_string(i + 1);
}
std::string BoardMaterial(int i)
{
    return "Board Material " + std::to_string(i);
}
const char* const kBackdropMaterials[2] = {"Backdrop Near Material", "Backdrop Far Material"};
const char* const kFloorMaterial = "Floor Material";

ObjectLayout Node(std::string name, std::vector<ComponentLayout> components = {}, std::vector<ObjectLayout> children = {})
{
    ObjectLayout node;
    node.name = std::move(name);
    node.components = std::move(components);
    node.children = std::move(children);
    return node;
}

ObjectLayout Placed(ObjectLayout node, Vec3 position, Vec3 rotation = {}, Vec3 scale = {1, 1, 1})
{
    node.position = position;
    node.rotation = rotation;
    node.scale = scale;
    return node;
}

ObjectLayout OnLayer(ObjectLayout node, int layer)
{
    node.layer = layer;
    return node;
}

ObjectLayout Inactive(ObjectLayout node)
{
    node.active = false;
    return node;
}

ComponentLayout Script(std::string className, NamedValues fields = {})
{
    return ScriptLayout{std::move(className), std::move(fields)};
}

RectLayout Rect(float x, float y, float width, float height)
{
    RectLayout r;
    r.anchoredPosition[0] = x;
    r.anchoredPosition[1] = y;
    r.sizeDelta[0] = width;
    r.sizeDelta[1] = height;
    return r;
}

RectLayout Stretched()
{
    RectLayout r;
    r.anchorMin[0] = r.anchorMin[1] = 0.0f;
    r.anchorMax[0] = r.anchorMax[1] = 1.0f;
    r.sizeDelta[0] = r.sizeDelta[1] = 0.0f;
    return r;
}

ObjectLayout UI(std::string name, RectLayout rect, std::vector<ComponentLayout> components = {},
                std::vector<ObjectLayout> children = {})
{
    ObjectLayout node = Node(std::move(name), std::move(components), std::move(children));
    node.rect = true;
    node.rectTransform = rect;
    node.layer = kUILayer;
    return node;
}

ComponentLayout ImageOf(std::vector<double> color = {1, 1, 1, 1})
{
    return Script(kImage, {{"m_Color", Numbers(std::move(color))}});
}

ComponentLayout TextOf(const std::string& text)
{
    return Script(kText, {{"m_FontData", Fields({{"m_Font", ReferenceTo(std::string("asset:") + kFont)},
                                                 {"m_FontSize", Number(kFontSize)},
                                                 {"m_Alignment", Number(4)}})},
                          {"m_Color", Numbers({kLabelColor[0], kLabelColor[1], kLabelColor[2], 1})},
                          {"m_Text", Text(text)}});
}

ObjectLayout Label(std::string name, const std::string& text, RectLayout rect)
{
    return UI(std::move(name), rect, {CanvasRendererLayout{}, TextOf(text)});
}

ObjectLayout Panel(std::string name, RectLayout rect, std::vector<ObjectLayout> children = {},
                   std::vector<double> color = {1, 1, 1, 0.8})
{
    return UI(std::move(name), rect, {CanvasRendererLayout{}, ImageOf(std::move(color))}, std::move(children));
}

// A button whose image (on its own object, at `path`) is its target graphic, with a label; `more`
// are further stored values of the button.
ObjectLayout ButtonAt(const std::string& path, const std::string& label, RectLayout rect, NamedValues more = {})
{
    const std::string name = path.substr(path.rfind('/') + 1);
    NamedValues fields = {{"m_TargetGraphic", ReferenceTo(path + "#" + kImage)}};
    fields.insert(fields.end(), more.begin(), more.end());
    return UI(name, rect, {CanvasRendererLayout{}, ImageOf({kButtonColor[0], kButtonColor[1], kButtonColor[2], 1}), Script(kButton, std::move(fields))},
              {Label("Text", label, Stretched())});
}

ObjectLayout ToggleAt(const std::string& path, const std::string& label, RectLayout rect)
{
    const std::string name = path.substr(path.rfind('/') + 1);
    return UI(name, rect,
              {CanvasRendererLayout{}, ImageOf({0.9, 0.9, 0.9, 1}),
               Script(kToggle, {{"m_TargetGraphic", ReferenceTo(path + "#" + kImage)},
                                {"m_CheckMark", ReferenceTo(path + "/Check#" + kImage)},
                                {"m_IsOn", Number(1)}})},
              {Panel("Check", Rect(0, 0, 20, 20), {}, {0.2, 0.6, 0.2, 1}), Label("Text", label, Stretched())});
}

// An alpha tween of the object's canvas group from 0 to 1.
ComponentLayout FadeIn(float duration)
{
    return Script(kCanvasTween, {{"startAlpha", Number(0)}, {"endAlpha", Number(1)}, {"duration", Number(duration)}});
}

// The root canvas of a scene: overlay, scaled with the screen, hit by taps, tagged for the screens.
ObjectLayout CanvasRoot(std::string name, std::vector<ObjectLayout> children, std::vector<ComponentLayout> more = {})
{
    std::vector<ComponentLayout> components = {
        CanvasLayout{0},
        Script("TovraEngine.UI.CanvasScaler", {{"m_UiScaleMode", Number(1)},
                                               {"m_ReferenceResolution", Numbers({kReferenceResolution[0], kReferenceResolution[1]})}}),
        Script("TovraEngine.UI.GraphicRaycaster")};
    components.insert(components.end(), more.begin(), more.end());
    ObjectLayout canvas = UI(std::move(name), Stretched(), std::move(components), std::move(children));
    canvas.tag = lit::kTagCanvasRoot;
    return canvas;
}

ObjectLayout EventSystem()
{
    return Node("EventSystem", {Script("TovraEngine.UI.EventSystem"), Script("TovraEngine.UI.StandaloneInputModule")});
}

ObjectLayout MenuCamera(std::vector<double> clear)
{
    CameraLayout camera;
    camera.clear[0] = float(clear[0]);
    camera.clear[1] = float(clear[1]);
    camera.clear[2] = float(clear[2]);
    ObjectLayout node = Placed(Node("Main Camera", {camera, AudioListenerLayout{}}), {0, 1, -10});
    node.tag = "MainCamera";
    return node;
}

// ---- Prefabs

// The creatures' controller, standing on the object's origin.
CharacterControllerLayout UnitController()
{
    CharacterControllerLayout controller;
    controller.radius = kControllerRadius;
    controller.height = kControllerHeight;
    controller.center = {0, kControllerHeight * 0.5f, 0};
    return controller;
}

// A unit: its controller, the relay's clips and the moving clip, a model drawn with the unit
// shader, and the children its effects attach to.
ObjectLayout Unit(const std::string& name, int layer, const std::string& mesh, const std::string& material, float scale)
{
    const CharacterControllerLayout controller = UnitController();
    AnimationLayout animation;
    animation.clips.assign(std::begin(kUnitClipNames), std::end(kUnitClipNames));
    std::vector<ObjectLayout> children = {Placed(Node("Model", {MeshLayout{mesh, material}}), {0, 0.5f, 0})};
    for (int index = 0; index < 16; ++index)
        if (const char* attachment = lit::kAttachmentNames[index])
            children.push_back(OnLayer(Placed(Node(attachment), {0, 0.1f * float(index % 8), 0.05f * float(index / 8)}), layer));
    for (ObjectLayout& child : children) child.layer = layer;
    return Placed(OnLayer(Node(name, {controller, animation}, std::move(children)), layer), {}, {}, {scale, scale, scale});
}

// The effect report's unit: a low cube body, the relay's clips, the neck above the body and the
// base beside it.
ObjectLayout EffectReportUnit()
{
    const UnitEffectReport& report = kUnitEffectReport;
    AnimationLayout animation;
    animation.clips.assign(std::begin(kUnitClipNames), std::end(kUnitClipNames));
    const float edge = report.bodyEdge;
    auto at = [](const float (&v)[3]) { return Vec3{v[0], v[1], v[2]}; };
    std::vector<ObjectLayout> children = {
        Placed(Node("Model", {MeshLayout{kCube, kActorMaterial}}), {0, edge * 0.5f, 0}, {}, {edge, edge, edge}),
        Placed(Node(lit::kAttachmentNames[8]), at(report.neck)), Placed(Node(lit::kAttachmentNames[13]), at(report.base))};
    for (ObjectLayout& child : children) child.layer = kActorLayer;
    return OnLayer(Node("EffectReportUnit", {UnitController(), animation}, std::move(children)), kActorLayer);
}

ObjectLayout Marker(const std::string& name)
{
    return Node(name, {}, {Placed(Node("Quad", {MeshLayout{kQuad, kMarkerMaterial}}), {0, 0.01f, 0}, {90, 0, 0})});
}

ObjectLayout Effect(const std::string& name, bool animated)
{
    ParticleLayout particles;
    particles.material = kEffectMaterial;
    std::vector<ComponentLayout> components = {particles};
    if (animated) components.push_back(AnimationLayout{{kEffectClip.name}, true});
    return Node(name, std::move(components));
}

// A canvas prefab: a panel with a title and a message.
ObjectLayout ScreenPrefab(const std::string& name, const std::string& title)
{
    return Panel(name, Rect(0, 0, 400, 240),
                 {Label("Title", title, Rect(0, 80, 360, 40)), Label("Message", "", Rect(0, 0, 360, 80))});
}

RectLayout RectOf(const PopupRect& r)
{
    return Rect(r.x, r.y, r.width, r.height);
}

std::vector<double> Opaque(const float (&rgb)[3])
{
    return {rgb[0], rgb[1], rgb[2], 1};
}

// The currency offer: its texts are the offer panel's to write (the title text 0, the captions the
// offer amounts), its buttons grant or close.
ObjectLayout OfferPrefab()
{
    const std::string root = "Offer";
    auto ref = [&](const std::string& path, const char* className) { return ReferenceTo(root + "/" + path + "#" + className); };
    return UI(root, RectOf(kOfferPanel),
              {CanvasRendererLayout{}, ImageOf(Opaque(kOfferPanelColor)),
               Script("Game.UICurrencyOfferPanel", {{"firstOfferButton", ref("First", kButton)},
                                                    {"secondOfferButton", ref("Second", kButton)},
                                                    {"closeButton", ref("Close", kButton)},
                                                    {"firstCaption", ref("First/Text", kText)},
                                                    {"secondCaption", ref("Second/Text", kText)},
                                                    {"titleText", ref("Title", kText)}})},
              {Label("Title", "", RectOf(kOfferTitle)), ButtonAt(root + "/First", "", RectOf(kOfferFirstButton)),
               ButtonAt(root + "/Second", "", RectOf(kOfferSecondButton)), ButtonAt(root + "/Close", "Close", RectOf(kOfferCloseButton))});
}

// The popup: an opaque panel with its title and message, the confirming and refusing buttons and
// the single button of one-button mode, each an image of its own colour with a label.
ObjectLayout PopupPrefab()
{
    const std::string root = "Popup";
    auto ref = [&](const std::string& path, const char* className) { return ReferenceTo(root + "/" + path + "#" + className); };
    auto button = [&](const std::string& name, const PopupRect& rect, const float (&rgb)[3]) {
        return UI(name, RectOf(rect),
                  {CanvasRendererLayout{}, ImageOf(Opaque(rgb)),
                   Script(kButton, {{"m_TargetGraphic", ref(name, kImage)}})},
                  {Label("Label", "", Stretched())});
    };
    return UI(root, RectOf(kPopupPanel),
              {CanvasRendererLayout{}, ImageOf(Opaque(kPopupPanelColor)),
               Script("Game.UIPopup", {{"firstButton", ref("First", kButton)},
                                       {"secondButton", ref("Second", kButton)},
                                       {"singleButton", ref("Single", kButton)},
                                       {"titleText", ref("Title", kText)},
                                       {"messageText", ref("Message", kText)},
                                       {"firstButtonLabel", ref("First/Label", kText)},
                                       {"singleButtonLabel", ref("Single/Label", kText)},
                                       {"secondButtonLabel", ref("Second/Label", kText)}})},
              {Label("Title", "", RectOf(kPopupTitle)), Label("Message", "", RectOf(kPopupMessage)),
               button("First", kPopupFirst, kPopupFirstColor), button("Second", kPopupSecond, kPopupSecondColor),
               button("Single", kPopupSingle, kPopupSingleColor)});
}

// The list rows: two texts side by side; an item slot (its button's image under the icon, the
// lock overlay over it, the current mark in a corner); a make-item toggle with its icon and name.
ObjectLayout TextPairRowPrefab()
{
    const std::string root = "Row";
    return UI(root, Rect(0, 0, kLobbySlotEdge, 40),
              {Script("Game.UITextPairView", {{"firstText", ReferenceTo(root + "/First#" + kText)},
                                              {"secondText", ReferenceTo(root + "/Second#" + kText)}})},
              {Label("First", "", Rect(-kLobbySlotEdge / 4, 0, kLobbySlotEdge / 2, 40)),
               Label("Second", "", Rect(kLobbySlotEdge / 4, 0, kLobbySlotEdge / 2, 40))});
}

ObjectLayout ItemSlotRowPrefab()
{
    const std::string root = "Slot";
    auto ref = [&](const std::string& path, const char* className) { return ReferenceTo(root + path + "#" + className); };
    return UI(root, Rect(0, 0, kLobbySlotEdge, kLobbySlotEdge),
              {CanvasRendererLayout{}, ImageOf(Opaque(kLobbySlotColor)),
               Script(kButton, {{"m_TargetGraphic", ref("", kImage)}}),
               Script("Game.UIItemSlot", {{"button", ref("", kButton)},
                                          {"currentMark", ref("/Mark", kImage)},
                                          {"icon", ref("/Icon", kImage)},
                                          {"lockOverlay", ref("/Lock", kImage)}})},
              {UI("Icon", Rect(0, 0, kLobbyIconEdge, kLobbyIconEdge), {CanvasRendererLayout{}, ImageOf()}),
               UI("Lock", Stretched(), {CanvasRendererLayout{}, ImageOf({0, 0, 0, 0})}),
               UI("Mark", Rect(kLobbySlotEdge / 2 - 10, kLobbySlotEdge / 2 - 10, 16, 16),
                  {CanvasRendererLayout{}, ImageOf(Opaque(kLobbyMarkColor))})});
}

ObjectLayout MakeItemRowPrefab()
{
    const std::string root = "Make";
    auto ref = [&](const std::string& path, const char* className) { return ReferenceTo(root + path + "#" + className); };
    return UI(root, Rect(0, 0, 400, 60),
              {CanvasRendererLayout{}, ImageOf({0.9, 0.9, 0.9, 1}),
               Script(kToggle, {{"m_TargetGraphic", ref("", kImage)}, {"m_IsOn", Number(0)}}),
               Script("Game.UIMakeItem", {{"toggle", ref("", kToggle)},
                                          {"icon", ref("/Icon", kImage)},
                                          {"nameText", ref("/Name", kText)}})},
              {UI("Icon", Rect(-160, 0, 50, 50), {CanvasRendererLayout{}, ImageOf()}),
               Label("Name", "", Rect(40, 0, 300, 50))});
}

void AddPrefab(BundleContent& out, const std::string& path, ObjectLayout root)
{
    out.prefabs.push_back({path, std::move(root)});
    out.resources.push_back({path, path});
}

void AddPrefabs(BundleContent& out)
{
    for (int i = 0; i < 3; ++i)
        AddPrefab(out, kCreaturePrefabs[i], Unit("Creature" + std::to_string(i + 1), kCreatureLayer, kSphere, CreatureMaterial(i), 1.0f));
    for (const ActorPrefabRow& actor : kActorPrefabs)
    {
        const std::string path = actor.path;
        AddPrefab(out, path, Unit(path.substr(path.rfind('/') + 1), kActorLayer, actor.sphere ? kSphere : kCube,
                                  kActorMaterial, actor.scale));
    }
    AddPrefab(out, kFollowerPrefab, Unit("Follower1", kFollowerLayer, kSphere, kFollowerMaterial, 1.0f));
    // The attack report's projectile: a trigger box its setup gives a kinematic body, drawn by its
    // parts' cubes. The box is sized rather than the root scaled: a spawned effect's instance is
    // attached at unit scale.
    BoxColliderLayout shotBox;
    shotBox.trigger = true;
    shotBox.size = {kAttackReport.projectileBox, kAttackReport.projectileBox, kAttackReport.projectileBox};
    std::vector<ObjectLayout> shotParts;
    for (const ProjectilePart& part : kProjectileParts)
        shotParts.push_back(Placed(Node(part.name, {MeshLayout{kCube, kActorMaterial}}),
                                   {part.center[0], part.center[1], part.center[2]}, {},
                                   {part.size[0], part.size[1], part.size[2]}));
    AddPrefab(out, kProjectilePrefab, Node("Projectile", {shotBox, Script("Game.TriggerBodySetup")}, std::move(shotParts)));
    for (const char* marker : {lit::kPrefabGroundMarker, lit::kPrefabSecondMarker, lit::kPrefabThirdMarker})
        AddPrefab(out, marker, Marker(std::string(marker).substr(std::string(marker).rfind('/') + 1)));
    // The play area's marker of each level index, which follows the player's creature.
    for (const char* marker : kStageMarkers) AddPrefab(out, marker, Marker(marker));
    const std::pair<const char*, bool> effects[] = {
        {lit::kEffectHold, false},          {lit::kEffectInvertControls, false}, {lit::kEffectSlowAll, false},
        {lit::kEffectSpeedBoost, false},    {lit::kEffectErraticSpeed, false},   {lit::kEffectSizeBoost, false},
        {lit::kEffectEndingWarning, true},  {lit::kEffectLevelUp, true},         {lit::kEffectGrow, true},
        {lit::kEffectTransformation, true}, {lit::kEffectEntry, false},          {lit::kEffectRise[0], false},
        {lit::kEffectRise[1], false},       {lit::kEffectRise[2], false},        {lit::kEffectFadeAway, true},
        {lit::kEffectRespawn, true},        {kEffectActionEntry, false},         {lit::kEffectPickup, false},
    };
    for (const auto& [path, animated] : effects)
        AddPrefab(out, path, Effect(std::string(path).substr(std::string(path).rfind('/') + 1), animated));
    const std::pair<const char*, const char*> screens[] = {
        {lit::kPrefabWaitingIndicator, "Please wait"},
        {lit::kPrefabGuidePanel, "Guide"},
        {lit::kPrefabMiniMapMarker, "Marker"},  {lit::kPrefabInfoPanel, "Info"},
    };
    for (const auto& [path, title] : screens)
        AddPrefab(out, path, ScreenPrefab(std::string(path).substr(std::string(path).rfind('/') + 1), title));
    AddPrefab(out, lit::kPrefabCurrencyOfferPanel, OfferPrefab());
    AddPrefab(out, lit::kPrefabPopup, PopupPrefab());
    AddPrefab(out, lit::kPrefabTextPairRow, TextPairRowPrefab());
    AddPrefab(out, lit::kPrefabItemSlotRow, ItemSlotRowPrefab());
    AddPrefab(out, lit::kPrefabMakeItemRow, MakeItemRowPrefab());
    AddPrefab(out, kUnitEffectReport.prefab, EffectReportUnit());
    for (int i = 0; i < 5; ++i)
        AddPrefab(out, kItems[i].model,
                  Placed(Node("Item Model " + std::to_string(i + 1), {MeshLayout{kCube, ItemMaterial(i)}}), {}, {},
                         {kItemModelEdge, kItemModelEdge, kItemModelEdge}));
}

// ---- Assets

TextureAsset Texture(std::string name, int size, const uint8_t (&rgba)[4])
{
    TextureAsset texture;
    texture.name = std::move(name);
    texture.width = texture.height = size;
    for (int i = 0; i < size * size; ++i) texture.rgba.insert(texture.rgba.end(), rgba, rgba + 4);
    return texture;
}

MaterialAsset UnitMaterial(std::string name, std::string texture)
{
    MaterialAsset material;
    material.name = std::move(name);
    material.shader = lit::kShaderUnit;
    material.texture = std::move(texture);
    material.colors = {{lit::kPropertyTint, {kUnitTint[0], kUnitTint[1], kUnitTint[2], kUnitTint[3]}}};
    material.floats = {{lit::kPropertyFade, kUnitFade}};
    return material;
}

// The presentation scene's boards and backdrops in flat colours, and the floor's tiled texture.
void AddPresentationAssets(BundleContent& out)
{
    for (int i = 0; i < kBoardCount; ++i)
    {
        const std::string texture = "Board Texture " + std::to_string(i);
        out.textures.push_back(Texture(texture, 1, kBoardTexels[i]));
        out.materials.push_back(UnitMaterial(BoardMaterial(i), texture));
    }
    for (int i = 0; i < 2; ++i)
    {
        const std::string texture = std::string(kBackdropMaterials[i]) + " Texture";
        out.textures.push_back(Texture(texture, 1, kBackdropTexels[i]));
        out.materials.push_back(UnitMaterial(kBackdropMaterials[i], texture));
    }
    TextureAsset floor;
    floor.name = "Floor Texture";
    floor.width = floor.height = kFloorTextureSize;
    for (int j = 0; j < kFloorTextureSize; ++j)
        for (int i = 0; i < kFloorTextureSize; ++i)
            for (int channel = 0; channel < 4; ++channel) floor.rgba.push_back(FloorTexelChannel(i, j, channel));
    out.textures.push_back(floor);
    out.shaders.push_back({world_tile_shader::kName, world_tile_shader::Source()});
    MaterialAsset material;
    material.name = kFloorMaterial;
    material.shader = world_tile_shader::kName;
    material.texture = floor.name;
    out.materials.push_back(material);
    out.textures.push_back(Texture("Effects Quad Texture", 1, kEffectsQuadTexel));
    out.materials.push_back(UnitMaterial(kEffectsQuadMaterial, "Effects Quad Texture"));
    MaterialAsset bloom;
    bloom.name = kBloomMaterial;
    bloom.shader = lit::kShaderBloom;
    out.materials.push_back(bloom);
    out.shaders.push_back({surface_normal_shader::kName, surface_normal_shader::Source()});
    MaterialAsset facets;
    facets.name = kFacetsMaterial;
    facets.shader = surface_normal_shader::kName;
    out.materials.push_back(facets);
}

void AddAssets(BundleContent& out)
{
    static const uint8_t kWhiteTexel[4] = {255, 255, 255, 255};
    static const uint8_t kMarkerTexel[4] = {250, 250, 250, 160};
    out.textures.push_back(Texture(kWhite, 1, kWhiteTexel));
    out.textures.push_back(Texture("Ground Texture", 2, kGroundTexels));
    out.textures.push_back(Texture("Marker Texture", 2, kMarkerTexel));
    out.textures.push_back(Texture("Actor Texture", 2, kActorTexels));
    out.shaders.push_back({lit::kShaderUnit, unit_shader::Source(lit::kShaderUnit)});
    // The carousel items' tinted look: the unit shader's texture times tint, under its own name.
    out.shaders.push_back({lit::kShaderCarouselTinted, unit_shader::Source(lit::kShaderCarouselTinted)});
    out.shaders.push_back({lit::kShaderBloom, image_effect_shaders::BloomSource()});
    out.shaders.push_back({lit::kShaderScreenBlend, image_effect_shaders::BlendSource()});
    for (int i = 0; i < 3; ++i)
    {
        const std::string texture = "Creature Texture " + std::to_string(i + 1);
        out.textures.push_back(Texture(texture, 2, kCreatureTexels[i]));
        out.materials.push_back(UnitMaterial(CreatureMaterial(i), texture));
        out.resources.push_back({"Creatures/Texture" + std::to_string(i + 1), texture});
        MaterialAsset shown = UnitMaterial(CarouselMaterial(kCreatures[i].id), texture);
        shown.shader = lit::kShaderCarouselTinted;
        shown.colors = {{lit::kPropertyCarouselTint, {1, 1, 1, 1}}};
        out.materials.push_back(shown);
    }
    for (int i = 0; i < 5; ++i)
    {
        const std::string texture = "Item Texture " + std::to_string(i + 1);
        out.textures.push_back(Texture(texture, 2, kItemTexels));
        out.sprites.push_back({"Item Icon " + std::to_string(i + 1), texture});
        out.materials.push_back(UnitMaterial(ItemMaterial(i), texture));
        out.resources.push_back({kItems[i].icon, "Item Icon " + std::to_string(i + 1)});
        out.resources.push_back({kItems[i].texture, texture});
    }
    out.materials.push_back(UnitMaterial(kActorMaterial, "Actor Texture"));
    out.materials.push_back(UnitMaterial(kFollowerMaterial, "Actor Texture"));
    out.materials.push_back(UnitMaterial(kMarkerMaterial, "Marker Texture"));
    out.materials.push_back(UnitMaterial(kEffectMaterial, kWhite));
    out.materials.push_back(UnitMaterial(kGroundMaterial, "Ground Texture"));
    AddPresentationAssets(out);
    out.meshes.push_back({kCube, "Cube.fbx"});
    out.meshes.push_back({kSphere, "icosphere.fbx"});
    out.meshes.push_back({kQuad, ""});
    for (const ClipRow& clip : kUnitClips)
        out.clips.push_back({clip.name, clip.length, clip.loop, kClipPulseScale, kUnitClipPulsePath});
    out.clips.push_back({kEffectClip.name, kEffectClip.length, kEffectClip.loop, kClipPulseScale, ""});
    for (const SoundRow& sound : kSounds)
    {
        out.sounds.push_back({sound.path, 1, kSoundFrequency, sound.frames});
        out.resources.push_back({sound.path, sound.path});
    }
    for (const GameTable& table : GameTables())
    {
        out.textAssets.push_back({table.resourceName, std::string(table.bytes.begin(), table.bytes.end())});
        out.resources.push_back({table.resourceName, table.resourceName});
    }
    out.textAssets.push_back({lit::kSettingsAsset, GameSettingsText()});
    out.resources.push_back({lit::kSettingsAsset, lit::kSettingsAsset});
    out.fonts.push_back({kFont, kFontSize});
}

// ---- Scenes

SceneLayout BootScene()
{
    return {lit::kSceneBoot,
            {MenuCamera({0.1, 0.1, 0.15}), Node("Boot", {Script("Game.UIBootScreen", {{"elapsed", Number(kBootElapsed)}})}),
             CanvasRoot("Canvas", {Label("Title", "Tovra", Rect(0, 0, 400, 80))})}};
}

// A scene whose controller shows its panel, fading in for 0.5 s, and loads the next scene when the
// fade ends: "Loading" once the progress service has loaded, "Intro" at once (it has no effect).
SceneLayout FadingPanelScene(const char* scene, const char* controller, const std::string& text, std::vector<double> colour)
{
    ObjectLayout panel = UI("Panel", Stretched(), {CanvasRendererLayout{}, ImageOf(std::move(colour)), CanvasGroupLayout{0.0f}, FadeIn(0.5f)},
                            {Label("Text", text, Rect(0, 0, 400, 80))});
    return {scene,
            {MenuCamera({0.1, 0.1, 0.15}),
             Node(text, {Script(controller, {{"panel", ReferenceTo(std::string("Canvas/Panel#") + kCanvasTween)}})}),
             CanvasRoot("Canvas", {panel}), EventSystem()}};
}

// The entry scene: its controller loads "Main" when the start button is tapped.
SceneLayout EntryScene()
{
    return {lit::kSceneEntry,
            {MenuCamera({0.15, 0.15, 0.2}),
             Node("Entry", {Script("Game.UIEntryScene", {{"startButton", ReferenceTo(std::string("Canvas/Start#") + kButton)}})}),
             CanvasRoot("Canvas", {Label("Title", "Entry", Rect(0, 200, 400, 60)), ButtonAt("Canvas/Start", "Start", RectOf(kEntryStartButton))}),
             EventSystem()}};
}

// The creature records by their shop position, as the shop's table lays them out.
std::vector<const CreatureRow*> CreaturesInShopOrder()
{
    std::vector<const CreatureRow*> rows;
    for (const CreatureRow& row : kCreatures) rows.push_back(&row);
    std::stable_sort(rows.begin(), rows.end(), [](const CreatureRow* a, const CreatureRow* b) { return a->listIndex < b->listIndex; });
    return rows;
}

// A menu button laid out on the canvas, as a child of its panel at that x.
RectLayout InPanel(const PopupRect& button, float panelX)
{
    return Rect(button.x - panelX, button.y, button.width, button.height);
}

SceneLayout MainScene(GameSceneReports reports)
{
    const std::string menu = "Canvas/Menu", shop = "Canvas/Shop";
    auto ref = [](const std::string& path, const char* className) { return ReferenceTo(path + "#" + className); };
    ObjectLayout menuScreen = UI(
        "Menu", Stretched(),
        {Script("Game.UIMainMenu",
                {{"playButton", ref(menu + "/Panel A/Play", kButton)},
                 {"guidePanel", ref(menu + "/Guide Panel", "Game.UIGuidePanel")},
                 {"guideButton", ref(menu + "/Panel A/Guide", kButton)},
                 {"secondPlayButton", ref(menu + "/Panel B/Shop", kButton)},
                 {"leaderboardButton", ref(menu + "/Leaderboard", kButton)},
                 {"linkButton", ref(menu + "/Link", kButton)},
                 {"rateButton", ref(menu + "/Rate", kButton)},
                 {"achievementButton", ref(menu + "/Achievements", kButton)},
                 {"soundToggle", ref(menu + "/Panel A/Sound", kToggle)},
                 {"giftButton", ref(menu + "/Panel B/Gift", kButton)},
                 {"videoButton", ref(menu + "/Panel B/Video", kButton)},
                 {"redeemButton", ref(menu + "/Panel B/Redeem", kButton)},
                 {"giftAmountText", ref(menu + "/Panel B/Gift Amount", kText)},
                 {"videoAmountText", ref(menu + "/Panel B/Video Amount", kText)},
                 {"currencyText", ref(menu + "/Currency Bar/Currency", kText)},
                 {"lastScoreText", ref(menu + "/Panel A/Last Score", kText)},
                 {"bestScoreText", ref(menu + "/Panel A/Best Score", kText)},
                 {"normalPanelA", ReferenceTo(menu + "/Panel A")},
                 {"normalPanelB", ReferenceTo(menu + "/Panel B")},
                 {"returnPanel", ReferenceTo(menu + "/Return Panel")},
                 {"quitPanel", ref(menu + "/Quit Panel", "Game.UIQuitPanel")},
                 {"redeemPanel", ref(menu + "/Redeem Panel", "Game.UIRedeemCodePanel")},
                 {"transitionOverlay", ReferenceTo(menu + "/Transition")}})},
        {UI("Panel A", Rect(kMenuPanelX[0], 0, 360, 400),
            {},
            {ButtonAt(menu + "/Panel A/Play", "Play", InPanel(kMenuPlayButton, kMenuPanelX[0])),
             ButtonAt(menu + "/Panel A/Guide", "Guide", Rect(0, 40, 240, 60)),
             ToggleAt(menu + "/Panel A/Sound", "Sound", Rect(0, -40, 240, 60)),
             Label("Last Score", "0", Rect(0, -110, 240, 40)), Label("Best Score", "0", Rect(0, -160, 240, 40))}),
         UI("Panel B", Rect(kMenuPanelX[1], 0, 360, 400),
            {},
            {ButtonAt(menu + "/Panel B/Gift", "Gift", Rect(0, 120, 240, 60)), Label("Gift Amount", "", Rect(0, 70, 240, 40)),
             ButtonAt(menu + "/Panel B/Video", "Video", Rect(0, 10, 240, 60)), Label("Video Amount", "", Rect(0, -40, 240, 40)),
             ButtonAt(menu + "/Panel B/Redeem", "Redeem", Rect(0, -110, 240, 60)),
             ButtonAt(menu + "/Panel B/Shop", "Shop", InPanel(kMenuShopButton, kMenuPanelX[1]))}),
         ButtonAt(menu + "/Leaderboard", "Scores", RectOf(kMenuLeaderboardButton)),
         ButtonAt(menu + "/Achievements", "Awards", RectOf(kMenuAchievementButton)),
         ButtonAt(menu + "/Link", "Web", RectOf(kMenuLinkButton)), ButtonAt(menu + "/Rate", "Rate", RectOf(kMenuRateButton)),
         Inactive(UI("Return Panel", Stretched())),
         UI("Currency Bar", RectOf(kMenuCurrencyBar),
            {CanvasRendererLayout{}, ImageOf({1, 1, 1, 0.6}),
             Script("Game.UICurrencyBar", {{"firstButton", ref(menu + "/Currency Bar/Offer", kButton)},
                                           {"currencyText", ref(menu + "/Currency Bar/Currency", kText)}})},
            {Label("Currency", "0", Stretched()),
             ButtonAt(menu + "/Currency Bar/Offer", "+",
                      Rect(kMenuOfferButton.x - kMenuCurrencyBar.x, kMenuOfferButton.y - kMenuCurrencyBar.y,
                           kMenuOfferButton.width, kMenuOfferButton.height))}),
         Inactive(UI("Guide Panel", RectOf(kGuidePanel),
                     {CanvasRendererLayout{}, ImageOf(Opaque(kGuidePanelColor)),
                      Script("Game.UIGuidePanel", {{"nextButton", ref(menu + "/Guide Panel/Next", kButton)},
                                                   {"pages", Items({ReferenceTo(menu + "/Guide Panel/Page 1")})}})},
                     {UI("Page 1", Rect(0, 40, 560, 200), {}, {Label("Text", "How to play", Stretched())}),
                      ButtonAt(menu + "/Guide Panel/Next", "Next", RectOf(kGuideNextButton))})),
         Inactive(UI("Quit Panel", Rect(0, 0, 400, 200), {CanvasRendererLayout{}, ImageOf({1, 1, 1, 0.8}), Script("Game.UIQuitPanel")},
                     {Label("Text", "Quit?", Rect(0, 40, 360, 60))})),
         Inactive(UI("Redeem Panel", Rect(0, 0, 400, 240),
                     {CanvasRendererLayout{}, ImageOf({1, 1, 1, 0.8}),
                      Script("Game.UIRedeemCodePanel",
                             {{"submitButton", ref(menu + "/Redeem Panel/Submit", kButton)},
                              {"inputField", ref(menu + "/Redeem Panel/Input", "TovraEngine.UI.InputField")}})},
                        {Label("Text", "Code", Rect(0, 70, 360, 40)),
                         ButtonAt(menu + "/Redeem Panel/Submit", "OK", Rect(0, -80, 160, 50)),
                         UI("Input", Rect(0, 0, 300, 50),
                            {CanvasRendererLayout{}, ImageOf(),
                             Script("TovraEngine.UI.InputField",
                                    {{"m_TextView", ref(menu + "/Redeem Panel/Input/Text", kText)},
                                     {"m_TargetGraphic", ref(menu + "/Redeem Panel/Input", kImage)}})},
                            {Label("Text", "", Stretched())})})),
         Inactive(Panel("Transition", Stretched(), {}, {0, 0, 0, 1}))});
    ObjectLayout shopScreen = Inactive(UI(
        "Shop", Stretched(),
        {Script("Game.ShopPanel", {{"selectButton", ref(shop + "/Select", kButton)},
                                   {"backButton", ref(shop + "/Back", kButton)},
                                   {"buyButton", ref(shop + "/Buy", kButton)},
                                   {"priceLabel", ref(shop + "/Price", kText)},
                                   {"currencyLabel", ref(shop + "/Currency", kText)},
                                   {"focusPoint", ref("Stage/Focus", "Transform")},
                                   {"stageObject", ReferenceTo("Stage")},
                                   {"carousel", ref("Stage/Carousel", "Game.ItemCarousel")},
                                   {"openTween", ref(shop, kCanvasTween)}}),
         CanvasGroupLayout{1.0f}, FadeIn(0.3f)},
        {ButtonAt(shop + "/Select", kShopSelectText, RectOf(kShopChoiceButton)),
         ButtonAt(shop + "/Back", kShopBackText, RectOf(kShopBackButton)),
         ButtonAt(shop + "/Buy", kShopBuyText, RectOf(kShopChoiceButton)), Label("Price", "0", RectOf(kShopPriceLabel)),
         Label("Currency", "0", RectOf(kShopCurrencyLabel))}));
    ObjectLayout carousel = Node("Carousel", {Script("Game.ItemLayout", {{"cameraObject", ref("Stage Camera", "Transform")},
                                                                         {"distance", Number(kCarouselRadius)}}),
                                              Script("Game.ItemCarousel", {{"rotateSpeed", Number(kCarouselRotateSpeed)},
                                                                           {"dragSpeed", Number(kCarouselDragSpeed)}})});
    for (const CreatureRow* creature : CreaturesInShopOrder())
    {
        const size_t slot = carousel.children.size();
        const double radians = double(slot) * double(360 / int(std::size(kCreatures))) * 3.1415927 / 180.0;
        carousel.children.push_back(Placed(
            Node("Item " + std::to_string(creature->id), {Script("Game.CarouselItem")},
                 {Node("Model", {MeshLayout{kSphere, CarouselMaterial(creature->id)}, BoxColliderLayout{}})}),
            {float(std::cos(radians) * kCarouselRadius), 0, float(std::sin(radians) * kCarouselRadius)}));
    }
    CameraLayout stageCamera;
    stageCamera.fieldOfView = kStageCameraFieldOfView;
    for (int c = 0; c < 3; ++c) stageCamera.clear[c] = kStageClearColor[c];
    // Beyond the front item (+x), looking back at it (along -x), a little from above.
    ObjectLayout stageCameraNode = Placed(Node("Stage Camera", {stageCamera, AudioListenerLayout{}}),
                                          {kCarouselRadius + kStageCameraDistance, kStageCameraHeight, 0},
                                          {kStageCameraPitch, -90, 0});
    stageCameraNode.tag = "MainCamera";
    const TableReport& report = kTableReport;
    ComponentLayout tableReporter = Script(
        "SampleScripts.TableReporter",
        {{"creatureId", Number(report.creatureId)},           {"actionId", Number(report.actionId)},
         {"actorKindId", Number(report.actorKindId)},         {"textId", Number(report.textId)},
         {"spawnRowId", Number(report.spawnRowId)},           {"followerId", Number(report.followerId)},
         {"stageId", Number(report.stageId)},                 {"spawnPointSetId", Number(report.spawnPointSetId)},
         {"itemId", Number(report.itemId)},                   {"constantId", Number(report.constantId)},
         {"level", Number(report.level)},                     {"unitKindPrimaryKey", Number(report.unitKindPrimaryKey)},
         {"unitKindSecondaryKey", Number(report.unitKindSecondaryKey)}, {"itemListId", Number(report.itemListId)},
         {"labelledValueId", Number(report.labelledValueId)}, {"missingTextId", Number(report.missingTextId)}});
    // The stage wakes when the shop panel shows it, so that the carousel starts (and reads the
    // owned creatures) after the panel has registered itself.
    SceneLayout scene = {
        lit::kSceneMain,
        {Node("Scene Flow", {Script("Game.SceneFlow", {{"menuScreen", ref(menu, "Game.UIMainMenu")},
                                                       {"levelSelectPanel", ref(shop, "Game.ShopPanel")}}),
                             Script("Game.FrameRateSetter")}),
         Node("Table Report", {tableReporter}),
         EventSystem(), CanvasRoot("Canvas", {menuScreen, shopScreen}),
         Inactive(OnLayer(Node("Stage", {}, {Node("Focus"), carousel}), kPreviewLayer)), stageCameraNode,
         Placed(Node("Sun", {LightLayout{}}), {0, 5, 0}, {50, -30, 0})}};
    if (reports.popup)
        scene.roots.push_back(Node("Popup Report", {Script("SampleScripts.PopupOpener", {{"title", Text(kPopupTitleText)},
                                                                                         {"message", Text(kPopupMessageText)}})}));
    if (reports.progress)
        scene.roots.push_back(Node("Progress Report", {Script("SampleScripts.ProgressReporter",
                                                                {{"grantKind", Number(kProgressReport.kind)},
                                                                 {"grantAmount", Number(kProgressReport.amount)}})}));
    if (reports.services)
        scene.roots.push_back(Node("Services Report", {Script("SampleScripts.ServicesReporter")}));
    if (reports.shop)
        scene.roots.push_back(
            Node("Shop Report", {Script("SampleScripts.ShopReporter", {{"grantAmount", Number(kShopReportGrant)}})}));
    return scene;
}

// The reports' unit course: a unit's controller and a cube model, and the script that sends it round.
ObjectLayout UnitCourseNode()
{
    const UnitCourse& course = kUnitCourse;
    auto vector = [](const float (&v)[3]) { return Numbers({v[0], v[1], v[2]}); };
    std::vector<StoredValue> path;
    for (const auto& point : course.path) path.push_back(vector(point));
    CharacterControllerLayout body = UnitController();
    body.skinWidth = course.skinWidth;
    const float edge = course.modelSize;
    ObjectLayout model =
        Placed(Node("Model", {MeshLayout{kCube, CreatureMaterial(0)}}), {0, edge * 0.5f, 0}, {}, {edge, edge, edge});
    ComponentLayout script = Script("SampleScripts.UnitCourse", {{"speed", Number(course.speed)},
                                                                 {"point", vector(course.point)},
                                                                 {"path", Items(path)},
                                                                 {"hopTarget", vector(course.hopTarget)}});
    return Placed(Node("Unit Course", {body, script}, {model}), {course.start[0], course.start[1], course.start[2]});
}

// The reports' behaviour course: the script makes its three units under its own object.
ObjectLayout BehaviourCourseNode()
{
    const BehaviourCourse& course = kBehaviourCourse;
    auto vector = [](const float (&v)[3]) { return Numbers({v[0], v[1], v[2]}); };
    return Node("Behaviour Course", {Script("SampleScripts.BehaviourCourse",
                                            {{"hunterStart", vector(course.hunterStart)},
                                             {"hunterSize", Number(course.hunterSize)},
                                             {"hunterSpeed", Number(course.hunterSpeed)},
                                             {"sizeMargin", Number(course.sizeMargin)},
                                             {"preyStart", vector(course.preyStart)},
                                             {"preySize", Number(course.preySize)},
                                             {"preySpeed", Number(course.preySpeed)},
                                             {"preyRadius", Number(course.preyRadius)},
                                             {"preyInterval", Number(course.preyInterval)},
                                             {"patrolStart", vector(course.patrolStart)},
                                             {"patrolRadius", Number(course.patrolRadius)},
                                             {"patrolSpeed", Number(course.patrolSpeed)},
                                             {"patrolCode", Number(course.patrolCode)}})});
}

// The spawn report in place of the level's run: its script stands a test player of its own, so the
// runner goes; and its side camera.
void AddSpawnReport(SceneLayout& scene)
{
    std::erase_if(scene.roots, [](const ObjectLayout& root) { return root.name == "Game Flow"; });
    const SpawnReport& report = kSpawnReport;
    auto vector = [](const float (&v)[3]) { return Numbers({v[0], v[1], v[2]}); };
    scene.roots.push_back(Node("Spawn Report", {Script("SampleScripts.SpawnReporter",
                                                        {{"playerPosition", vector(report.playerPosition)},
                                                         {"playerSize", Number(report.playerSize)}})}));
    CameraLayout side;
    side.orthographic = true;
    side.size = report.cameraSize;
    side.depth = report.cameraDepth;
    side.cullingMask = 1u << kActorLayer;
    for (int c = 0; c < 4; ++c)
        side.clear[c] = report.clear[c];
    scene.roots.push_back(Placed(Node("Spawn Report Camera", {side}),
                                 {report.cameraAt[0], report.cameraAt[1], report.cameraAt[2]}));
}

// What the level and the reports' stage share: the spawn director, the play area with its markers,
// the ground, the camera rig over it, the light, the removal zone, the tap camera (over the level's
// render size in pixels, or where the joystick report fits it) and the HUD.
std::vector<ObjectLayout> StageSetting(bool tapCameraOverPixels)
{
    const std::string hud = "HUD Canvas";
    auto ref = [](const std::string& path, const char* className) { return ReferenceTo(path + "#" + className); };
    BoxColliderLayout area;
    area.size = {kPlayAreaSize[0], kPlayAreaSize[1], kPlayAreaSize[2]};
    area.trigger = true;
    std::vector<ObjectLayout> markers;
    for (int i = 0; i < 3; ++i) markers.push_back(Placed(Node(kStageMarkers[i]), {0, 0, 4.0f * float(i)}));
    BoxColliderLayout zone;
    zone.trigger = true;
    CameraLayout camera;
    camera.orthographic = true;
    camera.size = kMainCameraSize;
    camera.clear[0] = 0.25f;
    camera.clear[1] = 0.35f;
    camera.clear[2] = 0.3f;
    ObjectLayout mainCamera = Placed(Node("Main Camera", {camera, AudioListenerLayout{}}),
                                     {kCameraOffset[0], kCameraOffset[1], kCameraOffset[2]}, {90, 0, 0});
    mainCamera.tag = "MainCamera";
    CameraLayout tapCamera;
    tapCamera.orthographic = true;
    tapCamera.depth = kTapCameraDepth;
    ObjectLayout hudCanvas = CanvasRoot(
        hud,
        {Label("Time", "00:00:00", RectOf(kHudTimeLabel)), Label("Count", "1", RectOf(kHudCountLabel)),
         UI("Fill", Rect(0, 260, 300, 20), {CanvasRendererLayout{}, Script(kImage, {{"m_Type", Number(3)}, {"m_FillAmount", Number(1)}})}),
         ButtonAt(hud + "/Pause", "II", Rect(360, 200, 60, 60)),
         Inactive(UI("Flash", Stretched(), {CanvasRendererLayout{}, ImageOf({1, 1, 1, 0})})),
         Label("Last Score", "0", Rect(-300, 220, 200, 40)), Label("Currency", "0", Rect(300, 220, 200, 40)),
         ButtonAt(hud + "/Share", "Share", Rect(360, 130, 100, 50)),
         Inactive(UI("Joystick", Rect(0, 0, kJoystickBaseSize, kJoystickBaseSize),
                     {CanvasRendererLayout{}, ImageOf({kJoystickBaseColor[0], kJoystickBaseColor[1], kJoystickBaseColor[2], kJoystickBaseColor[3]}),
                      Script("Game.UIJoystick", {{"knob", ref(hud + "/Joystick/Knob", "Transform")},
                                                 {"radius", Number(kJoystickRadius)}})},
                     {UI("Knob", Rect(0, 0, kJoystickKnobSize, kJoystickKnobSize),
                         {CanvasRendererLayout{}, ImageOf({kJoystickKnobColor[0], kJoystickKnobColor[1], kJoystickKnobColor[2], 1})})})),
         Inactive(UI("Pause Screen", Rect(0, 0, 400, 300), {CanvasRendererLayout{}, ImageOf({1, 1, 1, 0.8}), Script("Game.UIPauseScreen")},
                     {Label("Text", "Paused", Rect(0, 80, 360, 60))})),
         Inactive(UI("Start Banner", Rect(0, 100, 500, 80),
                     {CanvasRendererLayout{}, ImageOf({1, 0.9, 0.4, 0.9}), CanvasGroupLayout{0.0f}, Script("Game.TweenSequencePanel")},
                     {Label("Text", "Start!", Stretched())})),
         // Awake hides the capture panel; the panel's own object stays on so that the HUD's share
         // button can open it at any time.
         UI("Share Panel", Rect(0, 0, 400, 300), {Script("Game.UISharePanel", {{"captureImage", ref(hud + "/Share Panel/Capture", kImage)},
                                                                               {"panel", ReferenceTo(hud + "/Share Panel/Capture")}})},
            {Panel("Capture", Stretched())}),
         UI("Score Label", Rect(0, 200, 200, 40), {CanvasRendererLayout{}, TextOf("0"),
                                                   Script("Game.UIScoreLabel", {{"firstScoreText", ref(hud + "/Score Label", kText)}})}),
         UI("Status Indicator", Rect(-300, 180, 160, 20),
            {CanvasRendererLayout{}, ImageOf({0.3, 0.8, 0.3, 1}), Script("Game.UIStatusIndicator")}),
         // The level panel wakes with the scene and hides itself, so the creature's level-up finds it.
         UI("Level Panel", RectOf(kHudLevelPanel),
            {CanvasRendererLayout{}, ImageOf(Opaque(kHudLevelPanelColor)),
             Script("Game.LevelPanel", {{"valueText", ref(hud + "/Level Panel/Text", kText)}})},
            {Label("Text", "Level up", RectOf(kHudLevelLabel))}),
         // Over the rest of the HUD.
         Inactive(UI("Result Screen", RectOf(kResultScreen),
                     {CanvasRendererLayout{}, ImageOf(Opaque(kResultScreenColor)),
                      Script("Game.UIResultScreen", {{"nextButton", ref(hud + "/Result Screen/Next", kButton)},
                                                     {"continueButton", ref(hud + "/Result Screen/Continue", kButton)},
                                                     {"currencyText", ref(hud + "/Result Screen/Currency", kText)}})},
                     {Label("Text", "Result", RectOf(kResultLabel)), Label("Currency", "0", RectOf(kResultCurrencyText)),
                      ButtonAt(hud + "/Result Screen/Next", "Next", RectOf(kResultNextButton)),
                      ButtonAt(hud + "/Result Screen/Continue", "Continue", RectOf(kResultContinueButton))})),
         UI("Marker", Rect(0, 0, 40, 40))},
        {Script("Game.UIGameHud", {{"timeText", ref(hud + "/Time", kText)},
                                    {"countText", ref(hud + "/Count", kText)},
                                    {"fillImage", ref(hud + "/Fill", kImage)},
                                    {"pauseButton", ref(hud + "/Pause", kButton)},
                                    {"flashOverlay", ref(hud + "/Flash", kImage)},
                                    {"worldCamera", ref("Tap Camera", "Camera")},
                                    {"tapScreen", ref(hud + "/Joystick", "Game.UIJoystick")},
                                    {"pauseScreen", ref(hud + "/Pause Screen", "Game.UIPauseScreen")},
                                    {"startBanner", ref(hud + "/Start Banner", "Game.TweenSequencePanel")},
                                    {"resultScreen", ref(hud + "/Result Screen", "Game.UIResultScreen")},
                                    {"sharePanel", ref(hud + "/Share Panel", "Game.UISharePanel")},
                                    {"shareButton", ref(hud + "/Share", kButton)},
                                    {"lastScoreText", ref(hud + "/Last Score", kText)},
                                    {"currencyText", ref(hud + "/Currency", kText)},
                                    {"marker", ReferenceTo(hud + "/Marker")}})});
    float tapCameraAt[3] = {0, 0, -10};
    if (tapCameraOverPixels)
    {
        tapCamera.size = kStageRenderSize[1] / 2.0f;
        tapCameraAt[0] = kStageRenderSize[0] / 2.0f;
        tapCameraAt[1] = kStageRenderSize[1] / 2.0f;
    }
    return {Placed(Node("Tap Camera", {tapCamera}), {tapCameraAt[0], tapCameraAt[1], tapCameraAt[2]}),
            Node("Spawn Director",
                 {Script("Game.SpawnDirector",
                         {{"creatureSpawner", ref("Spawn Director/Creature Spawner", "Game.CreatureSpawner")},
                          {"slotSpawner", ref("Spawn Director/Slot Spawner", "Game.SlotSpawner")}})},
                 {Node("Creature Spawner", {Script("Game.CreatureSpawner")}),
                  Node("Slot Spawner", {Script("Game.SlotSpawner")})}),
            Node("Play Area", {area, Script("Game.PlayArea", {{"area", ref("Play Area", "BoxCollider")}})}, markers),
            Placed(OnLayer(Node("Ground", {BoxColliderLayout{}, MeshLayout{kCube, kGroundMaterial}}), kGroundLayer),
                   {0, -0.5f, 0}, {}, {kGroundSize[0], kGroundSize[1], kGroundSize[2]}),
            Node("Camera Rig",
                 {Script("Game.CameraFollowZoom",
                         {{"cameraOffset", Numbers({kCameraOffset[0], kCameraOffset[1], kCameraOffset[2]})},
                          {"targetSize", Number(kCameraTargetSize)},
                          {"aimOffset", Numbers({kCameraAimOffset[0], kCameraAimOffset[1], kCameraAimOffset[2]})}})},
                 {mainCamera}),
            Placed(Node("Sun", {LightLayout{}}), {0, 10, 0}, {50, -30, 0}),
            Placed(OnLayer(Node("Removal Zone", {zone, Script("Game.UnitRemovalZone")}), kTriggerLayer),
                   {kRemovalZonePosition[0], kRemovalZonePosition[1], kRemovalZonePosition[2]}, {},
                   {kRemovalZoneSize[0], kRemovalZoneSize[1], kRemovalZoneSize[2]}),
            hudCanvas,
            EventSystem()};
}

// "Stage1", the level: the scene flow shows its HUD and the runner plays the run in it.
SceneLayout StageScene(GameSceneReports reports)
{
    SceneLayout scene = {lit::kSceneStage1,
                         {Node("Scene Flow", {Script("Game.SceneFlow", {{"levelScreen", ReferenceTo("HUD Canvas#Game.UIGameHud")}})}),
                          Node("Game Flow", {Script("Game.GameFlowRunner")})}};
    for (ObjectLayout& root : StageSetting(true)) scene.roots.push_back(std::move(root));
    if (reports.spawns)
        AddSpawnReport(scene);
    if (reports.run)
        scene.roots.push_back(Node("Run Report", {Script("SampleScripts.RunReporter")}));
    return scene;
}

// "Reports": the stage's setting without its run (no scene flow, no runner), for the sample scripts
// that drive units, the HUD and a shot of their own.
SceneLayout ReportsScene(GameSceneReports reports)
{
    const MotionReport& motion = kMotionReport;
    auto vector = [](const float (&v)[3]) { return Numbers({v[0], v[1], v[2]}); };
    std::vector<StoredValue> legs, gains;
    for (const auto& point : motion.points) legs.push_back(vector(point));
    for (int32_t gain : motion.gains) gains.push_back(Number(gain));
    ComponentLayout motionReporter = Script("SampleScripts.MotionReporter",
                                            {{"walkSpeed", Number(motion.walkSpeed)},
                                             {"points", Items(legs)},
                                             {"gains", Items(gains)},
                                             {"flightSpeed", Number(motion.flightSpeed)},
                                             {"flightTarget", vector(motion.flightTarget)},
                                             {"amount", Number(double(motion.amount))}});
    const AttackReport& attack = kAttackReport;
    ComponentLayout attackReporter = Script("SampleScripts.AttackReporter",
                                            {{"prey", ReferenceTo("Prey")},
                                             {"pushStep", Number(attack.pushStep)},
                                             {"pushTo", vector(attack.pushTo)},
                                             {"hunter", ReferenceTo("Hunter")},
                                             {"creature", ReferenceTo("Creature")},
                                             {"fireFrame", Number(attack.fireFrame)},
                                             {"attackSpeed", Number(attack.attackSpeed)},
                                             {"projectilePrefab", Text(kProjectilePrefab)},
                                             {"pointName", Text(kAttackPointName)},
                                             {"hitSound", Text(kSoundAction)}});
    BoxColliderLayout creatureBox;
    creatureBox.size = {attack.creatureBox, attack.creatureBox, attack.creatureBox};
    // The reporters keep their places among the setting's objects, as they had them in the level.
    std::vector<ObjectLayout> setting = StageSetting(false);
    SceneLayout scene = {kSceneReports,
                         {Placed(Node("Motion Report", {motionReporter}), {motion.start[0], motion.start[1], motion.start[2]}),
                          UnitCourseNode(),
                          Node("Joystick Report", {Script("SampleScripts.JoystickReporter",
                                                          {{"shownSeconds", Number(kHudReportSeconds)},
                                                           {"shownCount", Number(kHudReportCount)}})}),
                          std::move(setting[0]), BehaviourCourseNode()}};
    for (size_t i = 1; i + 2 < setting.size(); ++i) scene.roots.push_back(std::move(setting[i]));
    scene.roots.push_back(Placed(OnLayer(Node("Prey", {BoxColliderLayout{}}), kActorLayer),
                                 {attack.preyStart[0], attack.preyStart[1], attack.preyStart[2]}));
    scene.roots.push_back(Placed(OnLayer(Node("Hunter", {BoxColliderLayout{}},
                                              {Placed(Node(kAttackPointName),
                                                      {attack.pointOffset[0], attack.pointOffset[1], attack.pointOffset[2]})}),
                                         kActorLayer),
                                 {attack.hunterAt[0], attack.hunterAt[1], attack.hunterAt[2]}));
    scene.roots.push_back(Placed(OnLayer(Node("Creature", {creatureBox}), kCreatureLayer),
                                 {attack.creatureAt[0], attack.creatureAt[1], attack.creatureAt[2]}));
    scene.roots.push_back(Node("Attack Report", {attackReporter}));
    scene.roots.push_back(std::move(setting[setting.size() - 2]));
    scene.roots.push_back(std::move(setting.back()));
    if (reports.effects)
    {
        const UnitEffectReport& report = kUnitEffectReport;
        scene.roots.push_back(Node("Effect Report", {Script("SampleScripts.UnitEffectReport",
                                                             {{"actorId", Number(report.actorId)},
                                                              {"prefab", Text(report.prefab)},
                                                              {"position", vector(report.position)},
                                                              {"size", Number(report.size)},
                                                              {"itemId", Number(report.itemId)},
                                                              {"boostBonus", Number(report.boostBonus)},
                                                              {"boostSeconds", Number(report.boostSeconds)},
                                                              {"holdSeconds", Number(report.holdSeconds)}})}));
    }
    return scene;
}

// A stored listener of a button's click: the method of the target component, without argument,
// called at run time.
StoredValue ClickCall(const std::string& target, const char* method)
{
    return Fields({{"m_Target", ReferenceTo(target)},
                   {"m_MethodName", Text(method)},
                   {"m_Mode", Number(1)},
                   {"m_Arguments", Fields({})},
                   {"m_CallState", Number(2)}});
}

// A button whose click calls the listeners stored with it.
ObjectLayout StoredClickButton(const std::string& path, const std::string& label, RectLayout rect, std::vector<StoredValue> calls)
{
    return ButtonAt(path, label, rect, {{"m_OnClick", Fields({{"m_PersistentCalls", Fields({{"m_Calls", Items(std::move(calls))}})}})}});
}

// The presentation components over three boards, two backdrops the camera frames and a floor with
// world-space coordinates, the scroller driven by two canvas buttons.
SceneLayout PresentationScene()
{
    CameraLayout camera;
    camera.orthographic = true;
    camera.size = kPresentationCameraSize;
    camera.clear[0] = 0.1f;
    ObjectLayout mainCamera =
        Placed(Node("Main Camera", {camera, AudioListenerLayout{}, Script("Game.ObjectFramingCamera")},
                    {Placed(Node("Backdrop Near", {MeshLayout{kQuad, kBackdropMaterials[0]}}), {kBackdropShifts[0], 0, kBackdropDepths[0]}),
                     Placed(Node("Backdrop Far", {MeshLayout{kQuad, kBackdropMaterials[1]}}), {kBackdropShifts[1], 0, kBackdropDepths[1]})}),
               {0, 0, kPresentationCameraZ});
    mainCamera.tag = "MainCamera";
    std::vector<ObjectLayout> boards;
    std::vector<StoredValue> pages;
    for (int i = 0; i < kBoardCount; ++i)
    {
        const std::string name = "Board " + std::to_string(i);
        boards.push_back(Placed(Node(name, {MeshLayout{kQuad, BoardMaterial(i)}}), {4.0f * float(i), 0, 0}, {},
                                {kBoardSize, kBoardSize, 1}));
        pages.push_back(ReferenceTo("Boards/" + name));
    }
    const std::string scroller = "Scroller#Game.PageScroller";
    ObjectLayout canvas =
        CanvasRoot("Canvas", {StoredClickButton("Canvas/Next", "Next", RectOf(kNextButton), {ClickCall(scroller, "ShowNext")}),
                              StoredClickButton("Canvas/Choose", "Choose", RectOf(kChooseButton), {ClickCall(scroller, "SaveChoice")})});
    return {lit::kScenePresentation,
            {mainCamera, Node("Boards", {}, std::move(boards)),
             Node("Scroller", {Script("Game.PageScroller", {{"pageRoot", ReferenceTo("Boards")},
                                                              {"pages", Items(pages)},
                                                              {"spinSpeed", Number(0)},
                                                              {"slideDuration", Number(kPresentationSlideDuration)}})}),
             Placed(Node("Floor", {MeshLayout{kQuad, kFloorMaterial}, Script("Game.MeshUv4Baker")}),
                    {kFloorCentre[0], kFloorCentre[1], kFloorCentre[2]}, {kFloorTilt, 0, 0},
                    {kFloorScale[0], kFloorScale[1], kFloorScale[2]}),
             canvas, EventSystem()}};
}

// The bloom on an orthographic camera over one bright quad.
SceneLayout EffectsScene()
{
    CameraLayout camera;
    camera.orthographic = true;
    camera.size = kEffectsCameraSize;
    for (int c = 0; c < 3; ++c)
        camera.clear[c] = kEffectsClear[c];
    ObjectLayout mainCamera =
        Placed(Node("Main Camera", {camera, Script("Game.BloomEffect", {{"tint", Numbers({kEffectsTint[0], kEffectsTint[1], kEffectsTint[2], kEffectsTint[3]})},
                                                                        {"parameterA", Number(kEffectsThreshold)},
                                                                        {"parameterB", Number(kEffectsIntensity)},
                                                                        {"downsample", Number(kEffectsDownsample)},
                                                                        {"iterations", Number(kEffectsIterations)},
                                                                        {"material", ReferenceTo(std::string("asset:") + kBloomMaterial)}})}),
               {0, 0, -10});
    mainCamera.tag = "MainCamera";
    return {lit::kSceneEffects,
            {mainCamera, Placed(Node("Bright Quad", {MeshLayout{kQuad, kEffectsQuadMaterial}}), {0, 0, 0}, {},
                                {kEffectsQuadSize, kEffectsQuadSize, 1})}};
}

// The row's backdrop is placed by its right edge: at x = width / 2 it spans the row's slots.
RectLayout RightPivot(RectLayout rect)
{
    rect.pivot[0] = 1.0f;
    return rect;
}

// The item selection lobby: the preview's stage before a perspective camera, the screen with its
// row of item slots, its buttons, price, badge and info panel, and the fade cover over all.
SceneLayout LobbyScene(bool grantReport)
{
    const std::string lobby = "Canvas/Lobby";
    auto ref = [](const std::string& path, const char* className) { return ReferenceTo(path + "#" + className); };
    CameraLayout previewCamera;
    previewCamera.clear[0] = 0.15f;
    previewCamera.clear[1] = 0.15f;
    previewCamera.clear[2] = 0.2f;
    ObjectLayout camera = Placed(Node("Main Camera", {previewCamera, AudioListenerLayout{}}), {0, 1, -6});
    camera.tag = "MainCamera";
    ObjectLayout stage = Placed(Node("Preview"), {0, 0, 0});
    ObjectLayout list = UI("List", Rect(0, -177, 800, kLobbySlotEdge + 40),
                           {Script("TovraEngine.UI.ScrollRect", {{"m_Vertical", Number(0)}}),
                            Script(kCanvasTween, {{"property", Number(2)},
                                                  {"startVector", Numbers({0, -177, 0})},
                                                  {"endVector", Numbers({0, kLobbyListY, 0})},
                                                  {"duration", Number(0.3)}}),
                            Script("Game.UIItemSlotListView",
                                   {{"content", ref(lobby + "/List/Backdrop", "RectTransform")},
                                    {"slotContent", ref(lobby + "/List/Slots", "RectTransform")},
                                    {"selectionMarker", ReferenceTo(lobby + "/List/Slots/Marker")},
                                    {"spacing", Number(kLobbySlotSpacing)}})},
                           {UI("Backdrop", RightPivot(Rect(0, 15, 586, kLobbySlotEdge + 20)),
                               {CanvasRendererLayout{}, ImageOf({1, 1, 1, 0.3})}),
                            UI("Slots", Rect(0, 35, 0, 0), {},
                               {Inactive(UI("Marker", Rect(0, 0, kLobbySlotEdge + 8, kLobbySlotEdge + 8),
                                            {CanvasRendererLayout{}, ImageOf({1, 0.9, 0.2, 0.5})}))})});
    ObjectLayout screen = UI(
        "Lobby", Stretched(),
        {Script("Game.UIDragInput"),
         Script("Game.UIItemSelectScreen",
                {{"firstButton", ref(lobby + "/Back", kButton)},
                 {"unitNameText", ref(lobby + "/Name", kText)},
                 {"secondButton", ref(lobby + "/Select", kButton)},
                 {"thirdButton", ref(lobby + "/Buy", kButton)},
                 {"priceText", ref(lobby + "/Price", kText)},
                 {"priceBadge", ref(lobby + "/Badge", "Game.UITypeBadge")},
                 {"fade", ref("Canvas/Cover", "Game.UIFadeTransition")},
                 {"dragInput", ref(lobby, "Game.UIDragInput")},
                 {"previewParent", ref("Preview", "Transform")},
                 {"previewCamera", ref("Main Camera", "Camera")},
                 {"slotList", ref(lobby + "/List", "Game.UIItemSlotListView")},
                 {"infoPanel", ReferenceTo(lobby + "/Info")},
                 {"infoIcon", ref(lobby + "/Info/Icon", kImage)}})},
        {list, ButtonAt(lobby + "/Back", "Back", Rect(-300, 250, 120, 50)),
         Label("Name", "", Rect(0, 250, 300, 40)),
         ButtonAt(lobby + "/Select", "Select", Rect(0, -40, 200, 60)),
         ButtonAt(lobby + "/Buy", "Buy", Rect(0, -40, 200, 60)), Label("Price", "", Rect(160, -40, 100, 40)),
         Inactive(UI("Badge", Rect(230, -40, 30, 30), {Script("Game.UITypeBadge",
                                                     {{"secondCounterChild", ReferenceTo(lobby + "/Badge/Second")},
                                                      {"currencyChild", ReferenceTo(lobby + "/Badge/Currency")}})},
            {UI("Second", Stretched(), {CanvasRendererLayout{}, ImageOf({0.3, 0.5, 1, 1})}),
             UI("Currency", Stretched(), {CanvasRendererLayout{}, ImageOf({1, 0.8, 0.1, 1})})})),
         Inactive(Panel("Info", Rect(kLobbyInfo[0], kLobbyInfo[1], kLobbyInfo[2], kLobbyInfo[2]),
                        {UI("Icon", Rect(0, 0, kLobbyIconEdge * 2, kLobbyIconEdge * 2), {CanvasRendererLayout{}, ImageOf()})},
                        {1, 1, 1, 0.9}))});
    ObjectLayout cover = UI("Cover", Stretched(),
                            {CanvasRendererLayout{}, ImageOf({0, 0, 0, 1}), CanvasGroupLayout{1.0f},
                             Script(kCanvasTween, {{"startAlpha", Number(1)}, {"endAlpha", Number(0)}, {"duration", Number(1)}}),
                             Script("Game.UIFadeTransition", {{"tween", ref("Canvas/Cover", kCanvasTween)}})});
    SceneLayout scene{lit::kSceneLobby,
                      {camera, stage, Placed(Node("Light", {LightLayout{}}), {0, 3, -3}, {30, 0, 0}),
                       CanvasRoot("Canvas", {screen, cover}), EventSystem()}};
    if (grantReport)
        scene.roots.push_back(Node("Lobby Report", {Script("SampleScripts.LobbyReporter",
                                                           {{"currency", Number(kLobbyGrant[0])},
                                                            {"secondCounter", Number(kLobbyGrant[1])}})}));
    return scene;
}

// The follower course: the ground, the camera looking down on it and the script's object, which
// becomes the creature, with its cube model.
SceneLayout FollowerCourseScene()
{
    const FollowerCourse& course = kFollowerCourse;
    CameraLayout camera;
    camera.orthographic = true;
    camera.size = course.cameraSize;
    for (int c = 0; c < 3; ++c)
        camera.clear[c] = kGroundTexels[c] / 255.0f;
    ObjectLayout mainCamera = Placed(Node("Main Camera", {camera}),
                                     {course.cameraAt[0], course.cameraAt[1], course.cameraAt[2]}, {90, 0, 0});
    mainCamera.tag = "MainCamera";
    const float edge = course.leaderModel;
    ObjectLayout model =
        Placed(Node("Model", {MeshLayout{kCube, CreatureMaterial(0)}}), {0, edge * 0.5f, 0}, {}, {edge, edge, edge});
    ComponentLayout script = Script("SampleScripts.FollowerCourse", {{"leaderSpeed", Number(course.leaderSpeed)},
                                                                     {"behind", Number(course.behind)},
                                                                     {"followerSize", Number(course.followerSize)},
                                                                     {"followerSpeed", Number(course.followerSpeed)},
                                                                     {"walkTick", Number(course.walkTick)}});
    return {kSceneFollowerCourse,
            {mainCamera,
             Placed(OnLayer(Node("Ground", {BoxColliderLayout{}, MeshLayout{kCube, kGroundMaterial}}), kGroundLayer),
                    {0, -0.5f, 0}, {}, {course.groundSize, 1, course.groundSize}),
             Placed(Node("Follower Course", {script}, {model}), {course.leaderAt[0], course.leaderAt[1], course.leaderAt[2]},
                    {0, 90, 0})}};
}

// The wave over the faceted plane, which the sample script builds in Awake and hands to it.
SceneLayout FacetsScene()
{
    CameraLayout camera;
    camera.orthographic = true;
    camera.size = kFacetsCameraSize;
    const float pitch = kFacetsCameraPitch * 3.14159265f / 180.0f;
    ObjectLayout mainCamera = Placed(Node("Main Camera", {camera}),
                                     {0, kFacetsCameraDistance * std::sin(pitch), -kFacetsCameraDistance * std::cos(pitch)},
                                     {kFacetsCameraPitch, 0, 0});
    mainCamera.tag = "MainCamera";
    ComponentLayout wave = Script("Game.WaveMesh", {{"amplitude", Number(kFacetsAmplitude)},
                                                     {"speed", Number(0)},
                                                     {"colourPhase", Number(0)},
                                                     {"frequencyX", Number(kFacetsFrequencyX)},
                                                     {"frequencyZ", Number(kFacetsFrequencyZ)}});
    return {lit::kSceneFacets,
            {mainCamera, Node("Faceted Surface", {MeshLayout{kQuad, kFacetsMaterial}, wave, Script("SampleScripts.FacetedSurface")})}};
}

} // namespace

std::string GameSettingsText()
{
    std::string text;
    for (const Setting& setting : kSettings) text += std::string(setting.key) + "=" + setting.value + "\n";
    return text;
}

bool MakeGameContent(const std::string& firstScene, GameSceneReports reports, BundleContent& out, std::string& error)
{
    out = BundleContent();
    out.assemblies.assign(std::begin(kGameAssemblies), std::end(kGameAssemblies));
    out.tags.assign(std::begin(kTags), std::end(kTags));
    for (const LayerName& layer : kLayers) out.layers.emplace_back(layer.index, layer.name);
    AddAssets(out);
    AddPrefabs(out);
    const SceneLayout scenes[] = {BootScene(),
                                  FadingPanelScene(lit::kSceneLoading, "Game.UILoadingScene", "Loading", {0.2, 0.2, 0.25, 1}),
                                  MainScene(reports),
                                  StageScene(reports),
                                  ReportsScene(reports),
                                  LobbyScene(reports.lobby),
                                  EntryScene(),
                                  FadingPanelScene(lit::kSceneIntro, "Game.UIIntroScene", "Intro", {0.25, 0.2, 0.2, 1}),
                                  PresentationScene(),
                                  EffectsScene(),
                                  FacetsScene()};
    for (const char* name : kScenes)
        for (const SceneLayout& scene : scenes)
            if (scene.name == name) out.scenes.push_back(scene);
    if (reports.followers) out.scenes.push_back(FollowerCourseScene());
    if (firstScene.empty()) return true;
    const auto first = std::find_if(out.scenes.begin(), out.scenes.end(),
                                    [&](const SceneLayout& scene) { return scene.name == firstScene; });
    if (first == out.scenes.end())
    {
        error = "the game has no scene named \"" + firstScene + "\"";
        return false;
    }
    std::rotate(out.scenes.begin(), first, first + 1);
    return true;
}
