// Colour and alpha tweens of both classes on live objects at 0.25 s frames: the precedence of the
// colour-bearing components, a renderer's materials fading each in its own colour, the channel
// and alpha keys, the from forms, the children's own tweens, and the damped step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Managed/TovraEngine/GUIElements.h"
#include "Managed/TovraEngine/Light.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/TextRendering.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/Tests/TweenTestWorld.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/GUIText.h"

namespace tween_tests
{
namespace
{
using te::Color;

qorvax::Object* Boxed(Color color)
{
    return qorvax::BoxValue(color);
}

#define EXPECT_COLOR(actual, expected)                                                                       \
    do                                                                                                       \
    {                                                                                                        \
        const Color shownColor = (actual), wantedColor = (expected);                                         \
        EXPECT_FLOAT_EQ(shownColor.r, wantedColor.r);                                                        \
        EXPECT_FLOAT_EQ(shownColor.g, wantedColor.g);                                                        \
        EXPECT_FLOAT_EQ(shownColor.b, wantedColor.b);                                                        \
        EXPECT_FLOAT_EQ(shownColor.a, wantedColor.a);                                                        \
    } while (false)

template <class Component> class TweenColors : public TweenFamilyWorld<Component>
{
protected:
    // A material of its own colour, with no shader: its colours live in its property sheet.
    te::Material* NewMaterial(Color color)
    {
        auto* native = static_cast<Material*>(
            Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        this->m_Objects.push_back(native->GetInstanceID());
        auto* material = reinterpret_cast<te::Material*>(GetOrCreateScriptingWrapper(native));
        material->set_color(color);
        return material;
    }
    te::Renderer* AddRenderer(te::GameObject* target, std::initializer_list<Color> colors)
    {
        te::Renderer* renderer = target->AddComponent<te::MeshRenderer>();
        auto* materials = qorvax::NewArray<te::Material*>(int32_t(colors.size()));
        int32_t i = 0;
        for (Color color : colors)
            (*materials)[i++] = NewMaterial(color);
        renderer->set_materials(materials);
        return renderer;
    }
    te::GUIText* AddText(te::GameObject* target, Color color)
    {
        te::GUIText* text = target->AddComponent<te::GUIText>();
        auto* native = dynamic_cast<TextRenderingPrivate::GUIText*>(
            ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(text)));
        // A font of its own: the built-in one is not loaded here.
        auto* font = static_cast<TextRenderingPrivate::Font*>(
            Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        this->m_Objects.push_back(font->GetInstanceID());
        native->SetFont(PPtr<TextRenderingPrivate::Font>(font));
        native->SetMaterial(PPtr<Material>(static_cast<Material*>(
            ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(NewMaterial(color))))));
        return text;
    }
    te::Light* AddLight(te::GameObject* target, Color color)
    {
        te::Light* light = target->AddComponent<te::Light>();
        light->set_color(color);
        return light;
    }
    static Color MaterialColor(te::Renderer* renderer, int32_t index)
    {
        return (*renderer->get_materials())[index]->get_color();
    }
};
TYPED_TEST_SUITE(TweenColors, BothTweenClasses);

TYPED_TEST(TweenColors, ARendererFadesEachMaterialInItsOwnColour)
{
    using Tween = TypeParam;
    te::GameObject* faded = this->NewTarget("Faded");
    te::Renderer* renderer = this->AddRenderer(faded, {{1, 0, 0, 1}, {0.2f, 0.6f, 1, 1}});
    Tween::TweenAlphaTo(faded, 0.0f, 1.0f);
    // The first step shows the start; the default curve is the linear one.
    for (float alpha : {1.0f, 0.75f, 0.5f, 0.25f, 0.0f})
    {
        SCOPED_TRACE(alpha);
        this->Frames(1);
        EXPECT_COLOR(this->MaterialColor(renderer, 0), (Color{1, 0, 0, alpha}));
        EXPECT_COLOR(this->MaterialColor(renderer, 1), (Color{0.2f, 0.6f, 1, alpha}));
    }
    EXPECT_EQ(Tween::CountTweens(), 0);
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});
}

TYPED_TEST(TweenColors, OnlyTheFirstColourBearerByPrecedenceChanges)
{
    using Tween = TypeParam;
    const Color white{1, 1, 1, 1}, end{0.2f, 0.4f, 0.6f, 0.8f};
    struct Case
    {
        const char* name;
        bool texture, text, renderer, light;
    };
    const Case cases[] = {
        {"a GUI texture", true, false, false, false},
        // Its material shows the colour; a tween that wrote nothing would leave a from tween unseen.
        {"a GUI text", false, true, false, false},
        {"a renderer", false, false, true, false},
        {"a light", false, false, false, true},
        {"a GUI texture before a renderer", true, false, true, false},
        {"a GUI text before a light", false, true, false, true},
        {"a renderer before a light", false, false, true, true},
        {"none", false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* target = this->NewTarget("Tinted");
        te::GUITexture* texture = c.texture ? target->AddComponent<te::GUITexture>() : nullptr;
        if (texture) texture->set_color(white);
        te::GUIText* text = c.text ? this->AddText(target, white) : nullptr;
        te::Renderer* renderer = c.renderer ? this->AddRenderer(target, {white}) : nullptr;
        te::Light* light = c.light ? this->AddLight(target, white) : nullptr;
        Tween::TweenColorTo(target, end, 0.5f);
        // Without any colour the tween still runs its time.
        this->Frames(1);
        EXPECT_EQ(Tween::CountTweens(), 1);
        this->Frames(3);
        EXPECT_EQ(Tween::CountTweens(), 0);
        bool first = true;
        auto expectShown = [&](Color shown)
        {
            EXPECT_COLOR(shown, first ? end : white);
            first = false;
        };
        if (texture) expectShown(texture->get_color());
        if (text) expectShown(text->get_material()->get_color());
        if (renderer) expectShown(this->MaterialColor(renderer, 0));
        if (light) expectShown(light->get_color());
    }
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});
}

TYPED_TEST(TweenColors, ChannelAndAlphaKeysSetTheEnd)
{
    using Tween = TypeParam;
    const Color start{0.5f, 0.5f, 0.5f, 0.5f};
    struct Case
    {
        const char* name;
        std::initializer_list<Pair> keys;
        Color end;
    };
    const Case cases[] = {
        {"red alone", {{"r", Number(1)}}, {1, 0.5f, 0.5f, 0.5f}},
        {"the colour before the channels", {{"color", Boxed({0, 0, 1, 1})}, {"r", Number(1)}}, {0, 0, 1, 1}},
        {"the alpha over the colour's",
         {{"color", Boxed({0, 0, 1, 1})}, {"alpha", Number(0.25f)}},
         {0, 0, 1, 0.25f}},
        {"the alpha over a", {{"a", Number(0.1f)}, {"alpha", Number(0.3f)}}, {0.5f, 0.5f, 0.5f, 0.3f}},
        {"the amount before the alpha",
         {{"amount", Number(0.2f)}, {"alpha", Number(0.9f)}},
         {0.5f, 0.5f, 0.5f, 0.2f}},
        {"keys in capitals", {{"R", Number(1)}, {"Alpha", Number(0)}}, {1, 0.5f, 0.5f, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::Light* light = this->AddLight(this->NewTarget("Lit"), start);
        auto* table = Args(c.keys);
        table->Add(qorvax::StringNew("time"), Number(0.5f));
        Tween::TweenColorTo(light->get_gameObject(), table);
        this->Frames(4);
        EXPECT_EQ(Tween::CountTweens(), 0);
        EXPECT_COLOR(light->get_color(), c.end);
    }
}

TYPED_TEST(TweenColors, FromFormsShowTheirStartAtOnceAndEndOnThePriorColour)
{
    using Tween = TypeParam;
    const Color prior{0.5f, 0.25f, 0.75f, 1};
    struct Case
    {
        const char* name;
        std::initializer_list<Pair> keys;
        Color start, end;
    };
    const Case cases[] = {
        {"a colour", {{"color", Boxed({1, 0, 0, 1})}}, {1, 0, 0, 1}, prior},
        // The alpha replaces the colour's; used up, it leaves the way back on the prior alpha.
        {"a colour and an alpha",
         {{"color", Boxed({1, 0, 0, 1})}, {"alpha", Number(0.3f)}},
         {1, 0, 0, 0.3f},
         prior},
        // The amount takes the start; the alpha stays in the table as the end's.
        {"an amount and an alpha",
         {{"amount", Number(0.2f)}, {"alpha", Number(0.6f)}},
         {0.5f, 0.25f, 0.75f, 0.2f},
         {0.5f, 0.25f, 0.75f, 0.6f}},
        {"a channel", {{"g", Number(1)}}, {0.5f, 1, 0.75f, 1}, prior},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* target = this->NewTarget("Faded");
        te::Light* light = this->AddLight(target, prior);
        auto* table = Args(c.keys);
        table->Add(qorvax::StringNew("time"), Number(0.5f));
        table->Add(qorvax::StringNew("delay"), Number(0.5f));
        Tween::TweenColorFrom(target, table);
        EXPECT_COLOR(light->get_color(), c.start);
        qorvax::Hashtable* registered = NewestTable<Tween>();
        EXPECT_COLOR(qorvax::UnboxValue<Color>(Game::TweenArguments::Get(registered, "color")), prior);
        EXPECT_FALSE(Game::TweenArguments::Has(registered, "amount"));
        // Through the delay the start stays.
        this->Frames(2);
        EXPECT_COLOR(light->get_color(), c.start);
        this->Frames(4);
        EXPECT_EQ(Tween::CountTweens(), 0);
        EXPECT_COLOR(light->get_color(), c.end);
    }

    // A GUI text is seen again at its colour.
    te::GameObject* titled = this->NewTarget("Titled");
    te::GUIText* text = this->AddText(titled, prior);
    Tween::TweenAlphaFrom(titled, 0.0f, 0.5f);
    EXPECT_COLOR(text->get_material()->get_color(), (Color{0.5f, 0.25f, 0.75f, 0}));
    this->Frames(4);
    EXPECT_COLOR(text->get_material()->get_color(), prior);

    // Nothing to read or write: the way back is to (0, 0, 0, 0).
    te::GameObject* bare = this->NewTarget("Bare");
    Tween::TweenColorFrom(bare, Color{1, 1, 1, 1}, 0.5f);
    EXPECT_COLOR(qorvax::UnboxValue<Color>(Game::TweenArguments::Get(NewestTable<Tween>(), "color")),
                 (Color{0, 0, 0, 0}));
    this->Frames(4);
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});
}

TYPED_TEST(TweenColors, EveryObjectBelowTheTargetGetsATweenOfItsOwn)
{
    using Tween = TypeParam;
    const Color end{0, 0.5f, 1, 0.5f};
    te::GameObject* root = this->NewTarget("Root");
    std::vector<te::Light*> lights{this->AddLight(root, {1, 1, 1, 1})};
    for (const char* name : {"Left", "Right"})
    {
        te::GameObject* child = this->NewTarget(name);
        child->get_transform()->SetParent(root->get_transform());
        te::GameObject* grandchild = this->NewTarget("Leaf");
        grandchild->get_transform()->SetParent(child->get_transform());
        lights.push_back(this->AddLight(child, {1, 1, 1, 1}));
        lights.push_back(this->AddLight(grandchild, {1, 1, 1, 1}));
    }
    for (te::Light* light : lights)
        light->get_gameObject()->template AddComponent<TweenListener>();
    // A caller's id and target belong to the root's table alone: each child's table has an id of
    // its own and is found by its own object.
    Tween::TweenColorTo(root, Args({{"color", Boxed(end)},
                                    {"time", Number(0.5f)},
                                    {"id", Text("fade")},
                                    {"target", root},
                                    {"oncomplete", Text("Completed")}}));
    EXPECT_EQ(Tween::CountTweens(), 5);
    // The children's tables, launched first, are silent copies.
    qorvax::List<qorvax::Hashtable*>* registry = Tween::Registry();
    std::vector<std::string> ids;
    for (int32_t i = 0; i < registry->get_Count(); ++i)
    {
        qorvax::Hashtable* table = registry->get_Item(i);
        ids.push_back(qorvax::StringToUTF8(Game::TweenArguments::ReadText(table, "id")));
        EXPECT_EQ(Game::TweenArguments::Has(table, "is_child"), i > 0) << i;
    }
    EXPECT_EQ(ids.front(), "fade");
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    this->Take();
    this->Frames(4);
    EXPECT_EQ(Tween::CountTweens(), 0);
    for (te::Light* light : lights)
        EXPECT_COLOR(light->get_color(), end);
    const std::vector<std::string> record = this->Take();
    EXPECT_EQ(std::count(record.begin(), record.end(), "Completed"), 1);
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});

    // Without the children only the root's colour moves.
    Tween::TweenColorTo(
        root, Args({{"color", Boxed({1, 0, 0, 1})}, {"include_children", qorvax::BoxValue(false)}}));
    EXPECT_EQ(Tween::CountTweens(), 1);
    this->Frames(6);
    EXPECT_COLOR(lights[0]->get_color(), (Color{1, 0, 0, 1}));
    EXPECT_COLOR(lights[1]->get_color(), end);
}

TYPED_TEST(TweenColors, StepColorDampsTowardItsTargetFromRest)
{
    using Tween = TypeParam;
    const Color start{0, 0, 0, 1};
    struct Case
    {
        const char* name;
        void (*step)(te::GameObject*, qorvax::Hashtable*);
        std::initializer_list<Pair> keys;
        Color target;
        double smoothing;
    };
    const Case cases[] = {
        {"time 2",
         &Tween::StepColor,
         {{"color", Boxed({1, 0.5f, 0, 0})}, {"time", Number(2)}},
         {1, 0.5f, 0, 0},
         0.1},
        {"no time", &Tween::StepColor, {{"color", Boxed({1, 0.5f, 0, 0})}}, {1, 0.5f, 0, 0}, 0.05},
        {"a channel", &Tween::StepColor, {{"g", Number(1)}}, {0, 1, 0, 1}, 0.05},
        {"keys are read as written", &Tween::StepColor, {{"Color", Boxed({1, 1, 1, 1})}}, start, 0.05},
        {"an alpha", &Tween::StepAlpha, {{"alpha", Number(0)}}, {0, 0, 0, 0}, 0.05},
        {"an alpha beside a colour",
         &Tween::StepAlpha,
         {{"alpha", Number(0)}, {"color", Boxed({1, 1, 1, 1})}},
         {1, 1, 1, 1},
         0.05},
    };
    te::GameObject* root = this->NewTarget("Stepped");
    te::GameObject* child = this->NewTarget("Child");
    child->get_transform()->SetParent(root->get_transform());
    te::Light* lights[] = {this->AddLight(root, start), this->AddLight(child, start)};
    const double dt = te::Time::get_deltaTime();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* table = Args(c.keys);
        // Twice from the same colour: nothing carries over between calls. The child steps too.
        for (int call = 0; call < 2; ++call)
        {
            for (te::Light* light : lights)
                light->set_color(start);
            c.step(root, table);
            for (te::Light* light : lights)
            {
                const Color shown = light->get_color();
                EXPECT_NEAR(shown.r, DampedFromRest(start.r, c.target.r, c.smoothing, dt), 1e-5);
                EXPECT_NEAR(shown.g, DampedFromRest(start.g, c.target.g, c.smoothing, dt), 1e-5);
                EXPECT_NEAR(shown.b, DampedFromRest(start.b, c.target.b, c.smoothing, dt), 1e-5);
                EXPECT_NEAR(shown.a, DampedFromRest(start.a, c.target.a, c.smoothing, dt), 1e-5);
            }
        }
    }
}

TYPED_TEST(TweenColors, BadValuesRaiseTheirErrorsToTheCaller)
{
    using Tween = TypeParam;
    te::GameObject* target = this->NewTarget("Tinted");
    te::Light* light = this->AddLight(target, {1, 1, 1, 1});
    EXPECT_EQ(Raised(
                  [&] {
                      Tween::TweenColorFrom(target, Args({{"color", Number(1)}}));
                  }),
              "System.InvalidCastException");
    EXPECT_EQ(Raised(
                  [&] {
                      Tween::TweenColorTo(target, Args({{"include_children", Number(0)}}));
                  }),
              "System.InvalidCastException");
    EXPECT_EQ(Raised(
                  [&] {
                      Tween::TweenColorFrom(target, Args({{"alpha", Text("0")}}));
                  }),
              "System.InvalidCastException");
    EXPECT_EQ(Raised(
                  [&] {
                      Tween::StepColor(target, Args({{"r", Text("1")}}));
                  }),
              "System.InvalidCastException");
    // An alpha step without an alpha hands the colour step an empty `a`.
    EXPECT_EQ(Raised([&] { Tween::StepAlpha(target, Args({})); }), "System.NullReferenceException");
    EXPECT_EQ(Raised(
                  [&] {
                      Tween::TweenColorTo(nullptr, Color{1, 1, 1, 1}, 1.0f);
                  }),
              "System.NullReferenceException");
    EXPECT_EQ(Raised(
                  [&] {
                      Tween::StepColor(nullptr, Args({{"include_children", qorvax::BoxValue(false)}}));
                  }),
              "System.NullReferenceException");
    EXPECT_COLOR(light->get_color(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(Tween::CountTweens(), 0);
}
} // namespace
} // namespace tween_tests
