#include "tools/sample_bundle_writer/UIScene.h"

#include <vector>

#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Controls/DefaultControlFactory.h"
#include "Managed/TovraEngine.UI/Controls/Dropdown.h"
#include "Managed/TovraEngine.UI/Controls/ScrollRect.h"
#include "Managed/TovraEngine.UI/Controls/Slider.h"
#include "Managed/TovraEngine.UI/Controls/Toggle.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/EventSystem/GraphicRaycaster.h"
#include "Managed/TovraEngine.UI/EventSystem/StandaloneInputModule.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine.UI/InputField/InputField.h"
#include "Managed/TovraEngine.UI/Layout/CanvasScaler.h"
#include "Managed/TovraEngine.UI/Layout/HorizontalLayoutGroup.h"
#include "Managed/TovraEngine.UI/Layout/LayoutElement.h"
#include "Managed/SampleScripts/FadeSequence.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Effects/GUILayer.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "tools/sample_bundle_writer/LayoutAnimationLayout.h"
#include "tools/sample_bundle_writer/UIFadeSceneLayout.h"
#include "tools/sample_bundle_writer/UISceneLayout.h"

namespace
{
namespace ui = TovraEngine::UI;
namespace ev = TovraEngine::Events;
using Factory = ui::DefaultControlFactory;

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
        Place(*transform, rect);
        return go;
    }
    // A control's tree the engine's API built (the control factory's), parented under `parent` and
    // placed at `rect`; answers the control, T on the tree's root. The tree is stored as made: its
    // game objects in hierarchy order, then its components with each object's children's before
    // its own, so that a control's references to its parts' script components load as those
    // components' instances.
    template <class T> T* AdoptControl(TovraEngine::GameObject* managed, GameObject* parent, const ui_scene::Rect& rect)
    {
        auto* go = managed != nullptr ? dynamic_cast<GameObject*>(
                                            ScriptingObjectGetCachedPtr(scripting_detail::Engine(managed)))
                                      : nullptr;
        UI::RectTransform* transform = go != nullptr ? RectTransformOf(go) : nullptr;
        T* control = transform != nullptr ? managed->GetComponent<T>() : nullptr;
        if (control == nullptr || parent == nullptr) return Fail();
        transform->SetParent(static_cast<Transform*>(parent->QueryTransform()), false);
        Place(*transform, rect);
        std::vector<Component*> components;
        TakeIn(*transform, components);
        m_Components.insert(m_Components.end(), components.begin(), components.end());
        return control;
    }
    // Anchored at its parent's lower left corner with its pivot at the centre of `rect`.
    template <class Rect> static void Place(UI::RectTransform& transform, const Rect& rect)
    {
        transform.SetAnchorMin(Vector2f(0, 0));
        transform.SetAnchorMax(Vector2f(0, 0));
        transform.SetPivot(Vector2f(0.5f, 0.5f));
        transform.SetSizeDelta(Vector2f(rect.width, rect.height));
        transform.SetAnchoredPosition(Vector2f(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f));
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
    void TakeIn(Transform& transform, std::vector<Component*>& components)
    {
        GameObject& go = transform.GetGameObject();
        m_Objects.Keep(go);
        m_Made.push_back(&go);
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
            TakeIn(transform.GetChild(i), components);
        for (int c = 0; c < go.GetComponentCount(); ++c)
        {
            // A script the bundle does not hold would load as a missing one.
            auto* behaviour = dynamic_cast<QorvaxBehaviour*>(&go.GetComponentAtIndex(c));
            if (behaviour != nullptr && m_FindScript(behaviour->GetFullScriptClassName().c_str()) == nullptr) Fail();
            components.push_back(&go.GetComponentAtIndex(c));
        }
    }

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

// The factory's trees play their tweens as they are built (the dropdown's item, set on, fades its
// check mark in), which read the engine's time: the writer's engine, made without the global
// managers, is lent a time manager while the trees are built.
class BuildTime
{
public:
    explicit BuildTime(TemporaryObjects& objects)
    {
        if (GetGlobalManagerSlot(kTimeManager) != nullptr) return;
        m_Time = objects.Produce(TimeManager::kClassID);
        if (m_Time != nullptr) SetGlobalManagerSlot(kTimeManager, m_Time);
    }
    BuildTime(const BuildTime&) = delete;
    BuildTime& operator=(const BuildTime&) = delete;
    ~BuildTime()
    {
        if (m_Time != nullptr) SetGlobalManagerSlot(kTimeManager, nullptr);
    }

private:
    Object* m_Time = nullptr;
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

// The rectangle of the game object a managed component sits on.
UI::RectTransform* NativeRect(TovraEngine::Object* component)
{
    auto* native = component != nullptr ? dynamic_cast<Component*>(
                                              ScriptingObjectGetCachedPtr(scripting_detail::Engine(component)))
                                        : nullptr;
    return native != nullptr ? UISceneBuilder::RectTransformOf(&native->GetGameObject()) : nullptr;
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

    // The controls, each the factory's tree placed on the canvas and given the layout's colours,
    // tints and stored settings.
    const ui::DefaultControlSprites plain{};
    const BuildTime time(objects);
    auto colour = [](ui::Graphic* graphic, const Colour& c) {
        if (graphic != nullptr) graphic->m_Color = StoredColour(c);
    };
    if (auto* button = scene.AdoptControl<ui::Button>(Factory::CreateButton(plain), canvasObject, kButton))
    {
        colour(button->m_TargetGraphic, kButtonColour);
        TintControl(*button, button->m_TargetGraphic);
        if (label != nullptr && bar != nullptr)
        {
            ev::PersistentListener* setText = StoredListener(label, "set_text", ev::ListenerMode::StringArgument);
            setText->m_Arguments->m_StringArgument = qorvax::StringNew(kTappedText);
            ev::PersistentListener* setFill = StoredListener(bar, "set_fillAmount", ev::ListenerMode::FloatArgument);
            setFill->m_Arguments->m_FloatArgument = kTappedFill;
            button->m_OnClick->m_PersistentCalls->m_Calls->Add(setText);
            button->m_OnClick->m_PersistentCalls->m_Calls->Add(setFill);
        }
    }
    if (auto* toggle = scene.AdoptControl<ui::Toggle>(Factory::CreateToggle(plain), canvasObject, kToggle))
    {
        ui::Graphic* background = toggle->m_TargetGraphic;
        UI::RectTransform* backgroundRect = NativeRect(background);
        UI::RectTransform* checkRect = NativeRect(toggle->m_CheckMark);
        if (backgroundRect != nullptr && checkRect != nullptr)
        {
            UISceneBuilder::Place(*backgroundRect, Rect{0, 0, kToggle.width, kToggle.height});
            UISceneBuilder::Place(*checkRect, kCheckMark);
        }
        colour(background, kToggleColour);
        colour(toggle->m_CheckMark, kCheckMarkColour);
        TintControl(*toggle, background);
    }
    auto text = [&](ui::Text* made, const uint8_t (&rgba)[4], int size = kLabelSize) {
        if (made == nullptr) return;
        made->m_FontData->m_Font = ManagedReference<TovraEngine::Font>(font);
        made->m_FontData->m_FontSize = size;
        made->m_Color = TovraEngine::Color{rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
    };
    // The echo label is stored before the field whose listener names it.
    ui::Text* echo = scene.AddScript<ui::Text>(scene.Element(canvasObject, "Echo Label", kEcho), "TovraEngine.UI.Text");
    text(echo, kEchoColor);
    if (auto* field = scene.AdoptControl<ui::InputField>(Factory::CreateInputField(plain), canvasObject, kField))
    {
        colour(field->m_TargetGraphic, kFieldBackColour);
        field->m_Transition = ui::SelectableTransition::None;
        text(field->m_TextView, kFieldColor);
        if (echo != nullptr)
            field->m_OnEndEdit->m_PersistentCalls->m_Calls->Add(StoredListener(echo, "set_text", ev::ListenerMode::FromEvent));
    }
    if (auto* slider = scene.AdoptControl<ui::Slider>(Factory::CreateSlider(plain), canvasObject, kSlider))
    {
        // The background, the track, is the tree's first child.
        colour(slider->get_transform()->GetChild(0)->GetComponent<ui::Image>(), kTrackColour);
        colour(slider->m_FillRect->GetComponent<ui::Image>(), kFillColour);
        colour(slider->m_TargetGraphic, kHandleColour);
        slider->m_Transition = ui::SelectableTransition::None;
        slider->m_MaxValue = kSliderMax;
        slider->m_WholeNumbers = true;
    }
    // The caption, upper left aligned as the check draws it, and the template item's label in the
    // bundle's font; the layout's options in place of the factory's samples.
    if (auto* dropdown = scene.AdoptControl<ui::Dropdown>(Factory::CreateDropdown(plain), canvasObject, kDropdown))
    {
        colour(dropdown->m_TargetGraphic, kDropdownColour);
        TintControl(*dropdown, dropdown->m_TargetGraphic);
        text(dropdown->m_CaptionText, kCaptionColor, kCaptionSize);
        text(dropdown->m_ItemText, kCaptionColor, kCaptionSize);
        if (dropdown->m_CaptionText != nullptr)
            dropdown->m_CaptionText->m_FontData->m_Alignment = TovraEngine::TextAnchor::UpperLeft;
        auto* options = qorvax::New<qorvax::List<qorvax::String*>>();
        for (const char* option : kOptions)
            options->Add(qorvax::StringNew(option));
        dropdown->RemoveAllOptions();
        dropdown->AppendOptions(options);
    }
    // The rows hang from the content's top edge, as wide as it.
    if (auto* scroll = scene.AdoptControl<ui::ScrollRect>(Factory::CreateScrollView(plain), canvasObject, kScrollView))
    {
        scroll->m_Horizontal = false;
        scroll->m_MovementType = ui::MovementType::Clamped;
        UI::RectTransform* content = NativeRect(scroll->m_Content);
        if (content != nullptr) content->SetSizeDelta(Vector2f(0, kRowCount * kRowHeight));
        for (int row = 0; row < kRowCount && content != nullptr; ++row)
        {
            GameObject* rowObject = nullptr;
            if (ui::Image* made = image("Row", Rect{0, 0, 0, kRowHeight}, nullptr, ui::ImageType::Simple,
                                        &content->GetGameObject(), &rowObject))
            {
                made->m_Color = StoredColour(kRowColours[row]);
                UI::RectTransform* rowRect = UISceneBuilder::RectTransformOf(rowObject);
                rowRect->SetAnchorMin(Vector2f(0, 1));
                rowRect->SetAnchorMax(Vector2f(1, 1));
                rowRect->SetAnchoredPosition(Vector2f(0, -kRowHeight * (float(row) + 0.5f)));
            }
        }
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

namespace
{
// A curve of the row animation: two keys on one line (both slopes the line's).
FloatCurve SizeCurve(const char* path, float from, float to)
{
    using namespace layout_animation_scene;
    FloatCurve curve;
    curve.path = path;
    curve.attribute = "m_SizeDelta.x";
    curve.classID = UI::RectTransform::kClassID;
    const float slope = (to - from) / kClipLength;
    for (const auto& [time, value] : {std::pair{0.0f, from}, std::pair{kClipLength, to}})
    {
        Keyframe key(time, value);
        key.inSlope = key.outSlope = slope;
        curve.curve.AddKey(key);
    }
    return curve;
}
} // namespace

bool AddLayoutAnimationScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next,
                             const ScriptFinder& findScript, std::string& error)
{
    using namespace layout_animation_scene;
    auto* clip = static_cast<AnimationClip*>(objects.Produce(AnimationClip::kClassID));
    if (clip == nullptr)
    {
        error = "could not make the layout animation scene's clip";
        return false;
    }
    clip->SetName(kClipName);
    clip->m_Legacy = true;
    clip->m_WrapMode = kWrapModeClampForever;
    clip->m_FloatCurves.push_back(SizeCurve("", kRowStartWidth, kRowEndWidth));
    clip->m_FloatCurves.push_back(SizeCurve(kChildNames[kHeldChild], kHeldWidth, kHeldWidth));
    file.Add(*clip, next++);

    UISceneBuilder scene(objects, findScript);
    // Canvases update only when a camera renders.
    if (auto* camera = scene.Add<Camera>(scene.Make("Main Camera", "Transform")))
    {
        camera->SetClearFlags(Camera::kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f));
    }
    GameObject* canvasObject = scene.Make(kCanvasName, "RectTransform");
    if (auto* canvas = scene.Add<UI::Canvas>(canvasObject)) canvas->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    if (auto* scaler = scene.AddScript<ui::CanvasScaler>(canvasObject, "TovraEngine.UI.CanvasScaler"))
    {
        scaler->m_UiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
        scaler->m_ReferenceResolution = TovraEngine::Vector2{kReference[0], kReference[1]};
    }
    scene.AddScript<TovraEngine::QorvaxBehaviour>(canvasObject, kReporterClass);

    // The row, centred on the canvas (the default anchors and pivot).
    GameObject* row = scene.Make(kRowName, "RectTransform");
    if (row != nullptr && canvasObject != nullptr)
    {
        UI::RectTransform* rect = UISceneBuilder::RectTransformOf(row);
        rect->SetParent(static_cast<Transform*>(canvasObject->QueryTransform()), false);
        rect->SetSizeDelta(Vector2f(kRowStartWidth, kRowHeight));
    }
    if (auto* group = scene.AddScript<ui::HorizontalLayoutGroup>(row, "TovraEngine.UI.HorizontalLayoutGroup"))
    {
        TovraEngine::RectOffset* padding = group->m_Padding;
        padding->set_left(kRowPadding[0]);
        padding->set_right(kRowPadding[1]);
        padding->set_top(kRowPadding[2]);
        padding->set_bottom(kRowPadding[3]);
        group->m_Spacing = kRowSpacing;
        group->m_ChildForceExpandWidth = true;
        group->m_ChildForceExpandHeight = true;
    }
    if (auto* animation = scene.Add<Animation>(row))
    {
        animation->m_Animation = PPtr<AnimationClip>(clip);
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
        animation->m_PlayAutomatically = true;
    }
    for (int i = 0; i < kChildren; ++i)
    {
        GameObject* child = i == kHeldChild ? scene.Make(kChildNames[i], "RectTransform")
                                            : scene.Element(row, kChildNames[i], ui_scene::Rect{0, 0, 1, 1});
        if (child != nullptr && row != nullptr && i == kHeldChild)
            UISceneBuilder::RectTransformOf(child)->SetParent(static_cast<Transform*>(row->QueryTransform()), false);
        // No sprite: an image draws its colour.
        if (i != kHeldChild)
            if (auto* image = scene.AddScript<ui::Image>(child, "TovraEngine.UI.Image"))
                image->m_Color = TovraEngine::Color{kChildColours[i][0] / 255.0f, kChildColours[i][1] / 255.0f,
                                                    kChildColours[i][2] / 255.0f, 1.0f};
        if (auto* element = scene.AddScript<ui::LayoutElement>(child, "TovraEngine.UI.LayoutElement"))
        {
            element->m_PreferredWidth = kPreferredWidths[i];
            element->m_MinHeight = kChildMinHeight;
        }
    }
    if (!scene.Complete())
    {
        error = "could not make the layout animation scene's camera, canvas, row or its children";
        return false;
    }
    scene.AddTo(file, next);
    file.SetWriteTypeTrees(false);
    return true;
}
