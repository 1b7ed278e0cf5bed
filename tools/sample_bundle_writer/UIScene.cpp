#include "tools/sample_bundle_writer/UIScene.h"

#include <vector>

#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Controls/ScrollRect.h"
#include "Managed/TovraEngine.UI/Controls/Slider.h"
#include "Managed/TovraEngine.UI/Controls/Toggle.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/EventSystem/GraphicRaycaster.h"
#include "Managed/TovraEngine.UI/EventSystem/StandaloneInputModule.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine.UI/Graphics/RectMask2D.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine.UI/Layout/CanvasScaler.h"
#include "Managed/SampleScripts/FadeSequence.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Effects/GUILayer.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "tools/sample_bundle_writer/UIFadeSceneLayout.h"
#include "tools/sample_bundle_writer/UISceneLayout.h"

namespace
{
namespace ui = TovraEngine::UI;
namespace ev = TovraEngine::Events;

// The scene's game objects in the order they are stored, each made with its transform.
class UISceneBuilder
{
public:
    UISceneBuilder(TemporaryObjects& objects, const ScriptFinder& findScript)
        : m_Objects(objects)
        , m_FindScript(findScript)
    {
    }

    GameObject* Make(const char* name, const char* transformClass)
    {
        GameObject* go = CreateGameObject(name, transformClass, nullptr);
        if (go == nullptr) return Fail();
        m_Objects.Keep(*go);
        m_Made.push_back(go);
        for (int c = 0; c < go->GetComponentCount(); ++c)
            m_Components.push_back(&go->GetComponentAtIndex(c));
        return go;
    }
    template <class T> T* Add(GameObject* go)
    {
        auto* component = go != nullptr ? static_cast<T*>(m_Objects.Produce(T::kClassID)) : nullptr;
        if (component == nullptr) return Fail();
        go->AddComponentNoAwake(component);
        m_Components.push_back(component);
        return component;
    }
    // A script component of the class, bound as loading binds it; its managed instance, made by the
    // class's constructor, takes the settings to store.
    template <class T> T* AddScript(GameObject* go, const char* fullName)
    {
        QorvaxScript* script = m_FindScript(fullName);
        auto* behaviour = go != nullptr && script != nullptr
                              ? static_cast<QorvaxBehaviour*>(m_Objects.Produce(QorvaxBehaviour::kClassID))
                              : nullptr;
        if (behaviour == nullptr) return Fail();
        go->AddComponentNoAwake(behaviour);
        m_Components.push_back(behaviour);
        behaviour->SetScript(PPtr<QorvaxScript>(script));
        auto* instance = reinterpret_cast<T*>(scripting_detail::Kit(behaviour->GetInstance()));
        return instance != nullptr ? instance : Fail();
    }
    // An element of the canvas: a rect transform anchored at its parent's lower left corner with
    // its pivot at the centre of `rect`, and the canvas renderer its graphic draws through.
    template <class Rect> GameObject* Element(GameObject* parent, const char* name, const Rect& rect)
    {
        GameObject* go = Make(name, "RectTransform");
        if (go == nullptr || parent == nullptr || Add<UI::CanvasRenderer>(go) == nullptr) return Fail();
        auto* transform = static_cast<UI::RectTransform*>(go->QueryComponentExactClassID(UI::RectTransform::kClassID));
        transform->SetParent(static_cast<Transform*>(parent->QueryTransform()), false);
        transform->SetAnchorMin(Vector2f(0, 0));
        transform->SetAnchorMax(Vector2f(0, 0));
        transform->SetPivot(Vector2f(0.5f, 0.5f));
        transform->SetSizeDelta(Vector2f(rect.width, rect.height));
        transform->SetAnchoredPosition(Vector2f(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f));
        return go;
    }
    // A part a control drives: anchored over its parent's rectangle (the control rewrites the anchors),
    // `size` wider and taller than the span, pivot at its centre.
    GameObject* DrivenPart(GameObject* parent, const char* name, const Vector2f& size)
    {
        GameObject* go = Element(parent, name, ui_scene::Rect{0, 0, 0, 0});
        if (go == nullptr) return nullptr;
        auto* transform = static_cast<UI::RectTransform*>(go->QueryComponentExactClassID(UI::RectTransform::kClassID));
        transform->SetAnchorMax(Vector2f(1, 1));
        transform->SetSizeDelta(size);
        transform->SetAnchoredPosition(Vector2f(0, 0));
        return go;
    }
    static UI::RectTransform* RectTransformOf(GameObject* go)
    {
        return static_cast<UI::RectTransform*>(go->QueryComponentExactClassID(UI::RectTransform::kClassID));
    }
    bool Complete() const { return m_Complete; }
    // The game objects, then the components in the order they were added: a script's reference to
    // another script component loads as that component's instance only when that one is read
    // first, so a control is given its components after the parts it refers to.
    void AddTo(ContentFileBuilder& file, SInt64& next) const
    {
        for (GameObject* go : m_Made)
            file.Add(*go, next++);
        for (Component* component : m_Components)
            file.Add(*component, next++);
    }

private:
    std::nullptr_t Fail()
    {
        m_Complete = false;
        return nullptr;
    }

    TemporaryObjects& m_Objects;
    const ScriptFinder& m_FindScript;
    std::vector<GameObject*> m_Made;
    std::vector<Component*> m_Components;
    bool m_Complete = true;
};

// The managed object a stored reference to the engine object is taken from: it carries the object's
// instance identifier, which the file builder turns into a reference into the file.
template <class T> T* ManagedReference(Object& object)
{
    auto* managed = qorvax::New<T>();
    return reinterpret_cast<T*>(scripting_detail::Kit(BindScriptingWrapper(scripting_detail::Engine(managed), &object)));
}

Texture2D* MakeSheet(TemporaryObjects& objects)
{
    using namespace ui_scene;
    auto* sheet = static_cast<Texture2D*>(objects.Produce(Texture2D::kClassID));
    if (sheet == nullptr || !sheet->InitTexture(kSheetWidth, kSheetHeight, kTexFormatRGBA32, 0, 1, 1, nullptr))
        return nullptr;
    sheet->SetName("UI Sheet");
    std::vector<ColorRGBA32> texels;
    texels.reserve(size_t(kSheetWidth) * kSheetHeight);
    for (int y = 0; y < kSheetHeight; ++y)
        for (int x = 0; x < kSheetWidth; ++x)
        {
            const Rgb t = SheetTexel(x, y);
            texels.emplace_back(t.r, t.g, t.b, 255);
        }
    sheet->SetPixels32(0, texels.data(), int(texels.size()));
    sheet->SetFilterMode(0);
    sheet->SetWrapMode(1);
    // Texels are compared one for one: anisotropic filtering, which quality levels may force,
    // would only blur them.
    sheet->GetSettings().m_Aniso = 0;
    return sheet;
}

// A sprite of the sheet made as Sprite.Create makes one.
Sprite* CutSprite(TemporaryObjects& objects, Texture2D& sheet, const ui_scene::SpriteCut& cut)
{
    const ui_scene::Rect& r = cut.rect;
    Sprite* sprite = CreateSpriteFromTexture(&sheet, Rectf(r.x, r.y, r.width, r.height), Vector2f(0.5f, 0.5f),
                                             ui_scene::kPixelsPerUnit, 0, Sprite::kSpriteMeshTypeFullRect,
                                             Vector4f(cut.border[0], cut.border[1], cut.border[2], cut.border[3]),
                                             nullptr);
    if (sprite == nullptr) return nullptr;
    objects.Keep(*sprite);
    sprite->SetName(cut.name);
    return sprite;
}

TovraEngine::Color StoredColour(const ui_scene::Colour& c)
{
    return TovraEngine::Color{c.r, c.g, c.b, c.a};
}

// A control's look per state: its tint over its target graphic.
void TintControl(ui::Selectable& control, ui::Graphic* target)
{
    using namespace ui_scene;
    control.m_TargetGraphic = target;
    control.m_Transition = ui::SelectableTransition::ColorTint;
    control.m_Colors.m_NormalColor = StoredColour(kNormalTint);
    control.m_Colors.m_HighlightedColor = StoredColour(kHighlightedTint);
    control.m_Colors.m_PressedColor = StoredColour(kPressedTint);
    control.m_Colors.m_DisabledColor = StoredColour(kDisabledTint);
    control.m_Colors.m_ColorMultiplier = 1;
    control.m_Colors.m_FadeDuration = kFadeDuration;
}

// A stored listener calling `method` on `target` with one stored argument.
ev::PersistentListener* StoredListener(TovraEngine::Object* target, const char* method, ev::ListenerMode mode)
{
    auto* listener = qorvax::New<ev::PersistentListener>();
    listener->m_Target = target;
    listener->m_MethodName = qorvax::StringNew(method);
    listener->m_Mode = mode;
    return listener;
}
} // namespace

bool AddUIScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, TextRenderingPrivate::Font& font,
                const ScriptFinder& findScript, std::string& error)
{
    using namespace ui_scene;
    Texture2D* sheet = MakeSheet(objects);
    if (sheet == nullptr)
    {
        error = "could not make the UI scene's sheet";
        return false;
    }
    file.Add(*sheet, next++);
    TovraEngine::Sprite* sprites[5] = {};
    const SpriteCut* cuts[5] = {&kSimpleSprite, &kSlicedSprite, &kTiledSprite, &kRadialSprite, &kBarSprite};
    for (int i = 0; i < 5; ++i)
    {
        Sprite* sprite = CutSprite(objects, *sheet, *cuts[i]);
        if (sprite == nullptr)
        {
            error = std::string("could not cut ") + cuts[i]->name + " from the sheet";
            return false;
        }
        file.Add(*sprite, next++);
        sprites[i] = ManagedReference<TovraEngine::Sprite>(*sprite);
    }

    UISceneBuilder scene(objects, findScript);
    // Canvases update only when a camera renders.
    auto* camera = scene.Add<Camera>(scene.Make("Main Camera", "Transform"));
    if (camera != nullptr)
    {
        camera->SetClearFlags(Camera::kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f));
    }
    GameObject* canvasObject = scene.Make("UI Canvas", "RectTransform");
    if (auto* canvas = scene.Add<UI::Canvas>(canvasObject)) canvas->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    if (auto* scaler = scene.AddScript<ui::CanvasScaler>(canvasObject, "TovraEngine.UI.CanvasScaler"))
    {
        scaler->m_UiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
        scaler->m_ReferenceResolution = TovraEngine::Vector2{kReference[0], kReference[1]};
    }
    scene.AddScript<ui::GraphicRaycaster>(canvasObject, "TovraEngine.UI.GraphicRaycaster");
    GameObject* eventSystem = scene.Make("EventSystem", "Transform");
    scene.AddScript<ui::EventSystem>(eventSystem, "TovraEngine.UI.EventSystem");
    scene.AddScript<ui::StandaloneInputModule>(eventSystem, "TovraEngine.UI.StandaloneInputModule");

    // `made` takes the image's game object, for a control's components and children.
    auto image = [&](const char* name, const Rect& rect, TovraEngine::Sprite* sprite, ui::ImageType type,
                     GameObject* parent = nullptr, GameObject** madeObject = nullptr) -> ui::Image* {
        GameObject* go = scene.Element(parent != nullptr ? parent : canvasObject, name, rect);
        if (madeObject != nullptr) *madeObject = go;
        auto* made = scene.AddScript<ui::Image>(go, "TovraEngine.UI.Image");
        if (made != nullptr)
        {
            made->m_Sprite = sprite;
            made->m_Type = type;
        }
        return made;
    };
    if (auto* simple = image("Simple Image", kSimpleImage, sprites[0], ui::ImageType::Simple))
        simple->m_PreserveAspect = true;
    image("Sliced Image", kSlicedImage, sprites[1], ui::ImageType::Sliced);
    image("Tiled Image", kTiledImage, sprites[2], ui::ImageType::Tiled);
    if (auto* radial = image("Radial Image", kRadialImage, sprites[3], ui::ImageType::Filled))
    {
        radial->m_FillMethod = ui::FillMethod::Radial360;
        radial->m_FillAmount = kRadialAmount;
    }
    auto* label = scene.AddScript<ui::Text>(scene.Element(canvasObject, "Label", kLabel), "TovraEngine.UI.Text");
    if (label != nullptr)
    {
        label->m_FontData->m_Font = ManagedReference<TovraEngine::Font>(font);
        label->m_FontData->m_FontSize = kLabelSize;
        label->m_Text = qorvax::StringNew(kLabelText);
        label->m_Color = TovraEngine::Color{kLabelColor[0] / 255.0f, kLabelColor[1] / 255.0f, kLabelColor[2] / 255.0f,
                                            kLabelColor[3] / 255.0f};
    }
    ui::Image* bar = image("Bar", kBarImage, sprites[4], ui::ImageType::Filled);
    if (bar != nullptr)
    {
        bar->m_FillMethod = ui::FillMethod::Horizontal;
        bar->m_FillOrigin = 0;
        bar->m_FillAmount = kBarFill;
    }

    GameObject* buttonObject = nullptr;
    ui::Image* buttonImage = image("Button", kButton, nullptr, ui::ImageType::Simple, nullptr, &buttonObject);
    auto* button = scene.AddScript<ui::Button>(buttonObject, "TovraEngine.UI.Button");
    if (button != nullptr && buttonImage != nullptr && label != nullptr && bar != nullptr)
    {
        buttonImage->m_Color = StoredColour(kButtonColour);
        TintControl(*button, buttonImage);
        ev::PersistentListener* setText = StoredListener(label, "set_text", ev::ListenerMode::StringArgument);
        setText->m_Arguments->m_StringArgument = qorvax::StringNew(kTappedText);
        ev::PersistentListener* setFill = StoredListener(bar, "set_fillAmount", ev::ListenerMode::FloatArgument);
        setFill->m_Arguments->m_FloatArgument = kTappedFill;
        button->m_OnClick->m_PersistentCalls->m_Calls->Add(setText);
        button->m_OnClick->m_PersistentCalls->m_Calls->Add(setFill);
    }

    GameObject* toggleObject = nullptr;
    ui::Image* toggleImage = image("Toggle", kToggle, nullptr, ui::ImageType::Simple, nullptr, &toggleObject);
    ui::Image* checkMark =
        toggleObject != nullptr ? image("Check Mark", kCheckMark, nullptr, ui::ImageType::Simple, toggleObject) : nullptr;
    auto* toggle = scene.AddScript<ui::Toggle>(toggleObject, "TovraEngine.UI.Toggle");
    if (toggle != nullptr && checkMark != nullptr && toggleImage != nullptr)
    {
        toggleImage->m_Color = StoredColour(kToggleColour);
        checkMark->m_Color = StoredColour(kCheckMarkColour);
        TintControl(*toggle, toggleImage);
        toggle->m_CheckMark = checkMark;
        toggle->m_IsOn = true;
    }

    // The slider: the track's image is its raycast target; the fill and the handle are driven parts.
    GameObject* sliderObject = nullptr;
    ui::Image* track = image("Slider", kSliderTrack, nullptr, ui::ImageType::Simple, nullptr, &sliderObject);
    auto* slider = scene.AddScript<ui::Slider>(sliderObject, "TovraEngine.UI.Slider");
    const Rect trackArea{0, 0, kSliderTrack.width, kSliderTrack.height};
    GameObject* fillObject = scene.DrivenPart(scene.Element(sliderObject, "Fill Area", trackArea), "Fill", Vector2f(0, 0));
    auto* fill = scene.AddScript<ui::Image>(fillObject, "TovraEngine.UI.Image");
    GameObject* handleObject =
        scene.DrivenPart(scene.Element(sliderObject, "Handle Area", trackArea), "Handle", Vector2f(kHandleWidth, 0));
    auto* handle = scene.AddScript<ui::Image>(handleObject, "TovraEngine.UI.Image");
    if (slider != nullptr && track != nullptr && fill != nullptr && handle != nullptr)
    {
        track->m_Color = StoredColour(kTrackColour);
        fill->m_Color = StoredColour(kFillColour);
        handle->m_Color = StoredColour(kHandleColour);
        slider->m_Transition = ui::SelectableTransition::None;
        slider->m_FillRect = ManagedReference<TovraEngine::RectTransform>(*UISceneBuilder::RectTransformOf(fillObject));
        slider->m_HandleRect = ManagedReference<TovraEngine::RectTransform>(*UISceneBuilder::RectTransformOf(handleObject));
        slider->m_MaxValue = kSliderMax;
        slider->m_WholeNumbers = true;
    }

    // The scroll view, its own viewport and clipper, over a content of rows hanging from its top.
    GameObject* viewObject = scene.Element(canvasObject, "Scroll View", kScrollView);
    auto* scroll = scene.AddScript<ui::ScrollRect>(viewObject, "TovraEngine.UI.ScrollRect");
    scene.AddScript<ui::RectMask2D>(viewObject, "TovraEngine.UI.RectMask2D");
    const float contentHeight = kRowCount * kRowHeight;
    GameObject* contentObject = scene.Element(viewObject, "Content", Rect{0, 0, kScrollView.width, contentHeight});
    if (contentObject != nullptr)
    {
        UI::RectTransform* content = UISceneBuilder::RectTransformOf(contentObject);
        content->SetAnchorMin(Vector2f(0, 1));
        content->SetAnchorMax(Vector2f(0, 1));
        content->SetPivot(Vector2f(0, 1));
        content->SetAnchoredPosition(Vector2f(0, 0));
    }
    for (int row = 0; row < kRowCount; ++row)
    {
        const Rect rect{0, contentHeight - kRowHeight * float(row + 1), kScrollView.width, kRowHeight};
        if (ui::Image* made = image("Row", rect, nullptr, ui::ImageType::Simple, contentObject))
            made->m_Color = StoredColour(kRowColours[row]);
    }
    if (scroll != nullptr && contentObject != nullptr)
    {
        scroll->m_Content = ManagedReference<TovraEngine::RectTransform>(*UISceneBuilder::RectTransformOf(contentObject));
        scroll->m_Horizontal = false;
        scroll->m_MovementType = ui::MovementType::Clamped;
    }
    if (!scene.Complete())
    {
        error = "could not make the UI scene's camera, canvas, event system, graphics or controls";
        return false;
    }
    scene.AddTo(file, next);
    // Script components of several classes share the file's one script-object type: the level is
    // read, as a player build is, in each script's own layout.
    file.SetWriteTypeTrees(false);
    return true;
}

bool AddUIFadeScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const ScriptFinder& findScript,
                    std::string& error)
{
    using namespace ui_fade_scene;
    UISceneBuilder scene(objects, findScript);
    GameObject* cameraObject = scene.Make("Main Camera", "Transform");
    auto* camera = scene.Add<Camera>(cameraObject);
    scene.Add<GUILayer>(cameraObject);
    if (camera != nullptr)
    {
        camera->SetClearFlags(Camera::kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f));
    }
    GameObject* canvasObject = scene.Make("Fade Canvas", "RectTransform");
    if (auto* canvas = scene.Add<UI::Canvas>(canvasObject))
    {
        canvas->SetRenderMode(UI::Canvas::kScreenSpaceCamera);
        canvas->SetCamera(camera);
        canvas->SetPlaneDistance(kPlaneDistance);
    }
    GameObject* panel = scene.Element(canvasObject, "Fade Panel", kPanel);
    // No sprite: the image draws white.
    scene.AddScript<ui::Image>(panel, "TovraEngine.UI.Image");
    if (auto* group = scene.Add<UI::CanvasGroup>(panel)) group->Reset();
    scene.AddScript<CanvasTweens::CanvasTween>(panel, kTweenClass);
    if (auto* sequence = scene.AddScript<SampleScripts::FadeSequence>(panel, kSequenceClass))
    {
        sequence->panelDelay = kPanelDelay;
        sequence->panelTime = kPanelTime;
        sequence->fadeAlpha = kFadeAlpha;
        sequence->fadeTime = kFadeTime;
    }
    if (!scene.Complete())
    {
        error = "could not make the UI fade scene's camera, canvas or panel";
        return false;
    }
    scene.AddTo(file, next);
    file.SetWriteTypeTrees(false);
    return true;
}
