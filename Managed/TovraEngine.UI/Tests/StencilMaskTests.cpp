// Stencil masks on a canvas: the stencil values the graphics below them and the masks themselves
// render with (read from the materials their renderers hold after a rebuild pass), the shared
// reference-counted copies of the cache, and what does not count: a graphic that is not maskable, a
// mask whose graphic is off, masks above a canvas that overrides sorting, a ninth nested mask and a
// material whose shader has no stencil properties.
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/Graphics/StencilMaterialCache.h"
#include "Managed/TovraEngine.UI/Tests/MesaCanvasWorld.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Shaders/Tests/GlslPassShaderSource.h"
#include "Runtime/UI/Canvas.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
using Cache = ui::StencilMaterialCache;

struct StencilState
{
    float reference, readMask, writeMask, comparison, operation, colourMask;
    bool operator==(const StencilState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StencilState& s)
{
    return out << "ref " << s.reference << " read " << s.readMask << " write " << s.writeMask << " comp "
               << s.comparison << " op " << s.operation << " colour " << s.colourMask;
}

class StencilMasks : public ui_tests::MesaCanvasWorld
{
protected:
    static StencilState StateOf(::Material* material)
    {
        return {Property(material, Cache::kStencilReference), Property(material, Cache::kStencilReadMask),
                Property(material, Cache::kStencilWriteMask), Property(material, Cache::kStencilComparison),
                Property(material, Cache::kStencilOperation), Property(material, Cache::kColorMask)};
    }
    // The cache entry whose copy is the material; null when none is.
    static Cache::MatEntry* EntryOf(::Material* material)
    {
        if (Cache::m_List == nullptr || material == nullptr) return nullptr;
        auto* managed = Managed<te::Material>(*material);
        for (int32_t i = 0; i < Cache::m_List->get_Count(); ++i)
            if (Cache::m_List->get_Item(i)->customMat == managed) return Cache::m_List->get_Item(i);
        return nullptr;
    }
    static ::Material* DefaultMaterial() { return static_cast<::Material*>(NativeOf(te::Canvas::GetDefaultCanvasMaterial())); }
    static void Enable(te::Behaviour* behaviour, bool on) { behaviour->set_enabled(on); }
    static bool Logged(const std::vector<std::string>& log, const std::string& part)
    {
        for (const std::string& entry : log)
            if (entry.find(part) != std::string::npos) return true;
        return false;
    }
};

constexpr float kKeep = 0, kZero = 1, kReplace = 2, kEqual = 3, kAlways = 8;

TEST_F(StencilMasks, GraphicsBelowOneAndTwoMasksPassOnlyInsideAllOfThem)
{
    Tovra::GameObject& outer = Node("Outer", 0, 0, 100, 100);
    MaskOn(outer);
    Tovra::GameObject& child = Node("Child", 10, 10, 50, 50, &outer);
    Image(child);
    Tovra::GameObject& inner = Node("Inner", 20, 20, 60, 60, &outer);
    MaskOn(inner);
    Tovra::GameObject& grandchild = Node("Grandchild", 30, 30, 20, 20, &inner);
    Image(grandchild);
    WillRender();

    EXPECT_EQ(StateOf(MaterialOf(child)), (StencilState{1, 1, 0, kEqual, kKeep, 15}));
    EXPECT_EQ(StateOf(MaterialOf(grandchild)), (StencilState{3, 3, 0, kEqual, kKeep, 15}));
    // Only a mask's own material writes; its content and its pop pass are copies of the same base.
    EXPECT_TRUE(MaterialOf(child)->IsKeywordEnabled(Cache::kAlphaClipKeyword) == false);
    EXPECT_TRUE(MaterialOf(outer)->IsKeywordEnabled(Cache::kAlphaClipKeyword));
    EXPECT_TRUE(RendererOf(outer).GetHasPopInstruction());
    EXPECT_EQ(RendererOf(outer).GetPopMaterialCount(), 1);
}

TEST_F(StencilMasks, MaskAndUnmaskMaterialsFollowTheDepthTable)
{
    struct Row
    {
        int depth;
        StencilState mask, unmask, content;
    };
    const Row rows[] = {
        {0, {1, 255, 255, kAlways, kReplace, 15}, {1, 255, 255, kAlways, kZero, 0}, {1, 1, 0, kEqual, kKeep, 15}},
        {1, {3, 1, 3, kEqual, kReplace, 15}, {1, 1, 3, kEqual, kReplace, 0}, {3, 3, 0, kEqual, kKeep, 15}},
        {2, {7, 3, 7, kEqual, kReplace, 15}, {3, 3, 7, kEqual, kReplace, 0}, {7, 7, 0, kEqual, kKeep, 15}},
        {7, {255, 127, 255, kEqual, kReplace, 15}, {127, 127, 255, kEqual, kReplace, 0}, {255, 255, 0, kEqual, kKeep, 15}},
    };
    std::vector<Tovra::GameObject*> masks;
    std::vector<Tovra::GameObject*> contents;
    Tovra::GameObject* parent = m_Root;
    for (int depth = 0; depth < 8; ++depth)
    {
        const std::string name = "Mask" + std::to_string(depth);
        Tovra::GameObject& mask = Node(name.c_str(), float(depth), float(depth), 100, 100, parent);
        MaskOn(mask);
        Tovra::GameObject& content = Node(("Content" + std::to_string(depth)).c_str(), 50, 50, 10, 10, &mask);
        Image(content);
        masks.push_back(&mask);
        contents.push_back(&content);
        parent = &mask;
    }
    WillRender();
    for (const Row& row : rows)
    {
        EXPECT_EQ(StateOf(MaterialOf(*masks[size_t(row.depth)])), row.mask) << "mask at depth " << row.depth;
        EXPECT_EQ(StateOf(PopMaterialOf(*masks[size_t(row.depth)])), row.unmask) << "unmask at depth " << row.depth;
        EXPECT_EQ(StateOf(MaterialOf(*contents[size_t(row.depth)])), row.content) << "content at depth " << row.depth;
    }
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(StencilMasks, AHiddenMaskGraphicWritesNoColourAndStillMasks)
{
    Tovra::GameObject& outer = Node("Outer", 0, 0, 100, 100);
    ui::Mask* mask = MaskOn(outer, false);
    Tovra::GameObject& child = Node("Child", 10, 10, 50, 50, &outer);
    Image(child);
    WillRender();
    EXPECT_EQ(StateOf(MaterialOf(outer)), (StencilState{1, 255, 255, kAlways, kReplace, 0}));
    EXPECT_EQ(StateOf(MaterialOf(child)), (StencilState{1, 1, 0, kEqual, kKeep, 15}));

    // Showing it again swaps the mask's copy and releases the hidden one.
    ::Material* hidden = MaterialOf(outer);
    mask->set_showMaskGraphic(true);
    WillRender();
    EXPECT_EQ(StateOf(MaterialOf(outer)), (StencilState{1, 255, 255, kAlways, kReplace, 15}));
    EXPECT_EQ(EntryOf(hidden), nullptr);
    EXPECT_EQ(StateOf(MaterialOf(child)), (StencilState{1, 1, 0, kEqual, kKeep, 15}));
}

TEST_F(StencilMasks, ANinthNestedMaskLogsItsDepthAndDoesNotMask)
{
    Tovra::GameObject* parent = m_Root;
    for (int depth = 0; depth < 9; ++depth)
    {
        Tovra::GameObject& mask = Node(("Mask" + std::to_string(depth)).c_str(), 0, 0, 100, 100, parent);
        MaskOn(mask);
        parent = &mask;
    }
    TakeLog();
    WillRender();
    EXPECT_EQ(MaterialOf(*parent), DefaultMaterial());
    const std::vector<std::string> log = TakeLog();
    EXPECT_TRUE(Logged(log, "Stencil mask depth limit reached")) << log.size();
}

TEST_F(StencilMasks, ImagesUnderOneMaskShareOneCopyUntilBothAreDisabled)
{
    Tovra::GameObject& outer = Node("Outer", 0, 0, 100, 100);
    MaskOn(outer);
    Tovra::GameObject& first = Node("First", 10, 10, 20, 20, &outer);
    ui::RawImage* a = Image(first);
    Tovra::GameObject& second = Node("Second", 40, 40, 20, 20, &outer);
    ui::RawImage* b = Image(second);
    WillRender();

    ::Material* shared = MaterialOf(first);
    ASSERT_EQ(MaterialOf(second), shared);
    Cache::MatEntry* entry = EntryOf(shared);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->count, 2);
    EXPECT_EQ(entry->baseMat, te::Canvas::GetDefaultCanvasMaterial());
    const int copyID = shared->GetInstanceID();
    const int32_t entries = Cache::m_List->get_Count();

    // Releasing a material the cache never made changes nothing.
    Cache::Remove(te::Canvas::GetDefaultCanvasMaterial());
    Cache::Remove(nullptr);
    EXPECT_EQ(Cache::m_List->get_Count(), entries);
    EXPECT_EQ(entry->count, 2);

    Enable(a, false);
    EXPECT_EQ(entry->count, 1);
    Frame(1.0 / 30);
    EXPECT_NE(FindInstanceIDInMap(copyID), nullptr);
    Enable(b, false);
    EXPECT_EQ(EntryOf(shared), nullptr);
    EXPECT_EQ(Cache::m_List->get_Count(), entries - 1);
    // The copy goes at the end of the frame.
    Frame(1.0 / 30);
    EXPECT_EQ(FindInstanceIDInMap(copyID), nullptr);
}

TEST_F(StencilMasks, WhatDoesNotCountTowardsTheDepth)
{
    // Not maskable: the base material under a mask.
    Tovra::GameObject& outer = Node("Outer", 0, 0, 100, 100);
    MaskOn(outer);
    Tovra::GameObject& loose = Node("Loose", 10, 10, 20, 20, &outer);
    Image(loose)->set_maskable(false);
    // A mask whose graphic is off, inside the first: the content below it has depth 1.
    Tovra::GameObject& graphicOff = Node("GraphicOff", 20, 20, 60, 60, &outer);
    ui::RawImage* offGraphic = Image(graphicOff);
    AddScript<ui::Mask>(graphicOff);
    Enable(offGraphic, false);
    Tovra::GameObject& belowOff = Node("BelowOff", 30, 30, 10, 10, &graphicOff);
    Image(belowOff);
    // A canvas that overrides sorting between two masks: the outer one is above its level.
    Tovra::GameObject& sorted = Node("Sorted", 0, 0, 100, 100, &outer);
    AddEngineComponent(sorted, UI::Canvas::kClassID);
    Managed<te::Canvas>(*sorted.QueryComponentExactClassID(UI::Canvas::kClassID))->set_overrideSorting(true);
    Tovra::GameObject& inner = Node("Inner", 10, 10, 50, 50, &sorted);
    MaskOn(inner);
    Tovra::GameObject& belowSorted = Node("BelowSorted", 20, 20, 10, 10, &inner);
    Image(belowSorted);
    WillRender();

    EXPECT_EQ(MaterialOf(loose), DefaultMaterial());
    EXPECT_EQ(StateOf(MaterialOf(belowOff)), (StencilState{1, 1, 0, kEqual, kKeep, 15}));
    EXPECT_EQ(StateOf(MaterialOf(belowSorted)), (StencilState{1, 1, 0, kEqual, kKeep, 15}));
    EXPECT_EQ(StateOf(MaterialOf(inner)), (StencilState{1, 255, 255, kAlways, kReplace, 15}));

    // Maskable again: the stencil value is computed anew.
    Managed<ui::RawImage>(*loose.QueryComponentExactClassID(QorvaxBehaviour::kClassID))->set_maskable(true);
    WillRender();
    EXPECT_EQ(StateOf(MaterialOf(loose)), (StencilState{1, 1, 0, kEqual, kKeep, 15}));
}

TEST_F(StencilMasks, ABaseMaterialWithoutStencilPropertiesDrawsUnmaskedWithAWarning)
{
    Shader* plain = LoadGlslPassShader(GlslPassShader("Test/Plain", "", "void main() {}\n"));
    ASSERT_NE(plain, nullptr);
    auto* material = qorvax::New<te::Material>();
    material->ctorWithShader(Managed<te::Shader>(*plain));
    material->set_name(qorvax::StringNew("Plain"));

    Tovra::GameObject& outer = Node("Outer", 0, 0, 100, 100);
    MaskOn(outer);
    Tovra::GameObject& child = Node("Child", 10, 10, 50, 50, &outer);
    Image(child)->set_material(material);
    TakeLog();
    WillRender();
    EXPECT_EQ(MaterialOf(child), NativeOf(material));
    const std::vector<std::string> log = TakeLog();
    EXPECT_TRUE(Logged(log, "Material Plain doesn't have _Stencil property")) << (log.empty() ? "" : log[0]);
    Object::DeleteObjectNow(NativeOf(material));
    Object::DeleteObjectNow(plain);
}
} // namespace
