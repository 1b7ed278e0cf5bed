// The layout components' settings through the script-field transfer a load runs: every stored
// field comes back, the child alignment also from its former name, and stored values that the
// setters would refuse (a constraint count below 1, a reference resolution component near 0, a
// scale factor below 0.01) are clamped on load.
#include <vector>

#include "Managed/TovraEngine.UI/Layout/CanvasScaler.h"
#include "Managed/TovraEngine.UI/Layout/GridLayoutGroup.h"
#include "Managed/TovraEngine.UI/Layout/HorizontalLayoutGroup.h"
#include "Managed/TovraEngine.UI/Layout/VerticalLayoutGroup.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"
#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

// A layout group as older data stored it.
class OlderAlignedGroup : public te::QorvaxBehaviour
{
public:
    te::TextAnchor m_Alignment;
    QORVAX_CLASS(OlderAlignedGroup, te::QorvaxBehaviour, "UITests.dll", "UITests", "OlderAlignedGroup")
    {
        c.Field("m_Alignment", &OlderAlignedGroup::m_Alignment);
    }
};
const ui_tests::UITestClass kOlderAlignedGroup{&qorvax::ClassOf<OlderAlignedGroup>};

class StoredLayoutWorld : public ui_tests::UITestWorld
{
protected:
    template <class T> static std::vector<UInt8> Store(T* component)
    {
        dynamic_array<UInt8> buffer;
        MemoryCacheWriter writer(buffer);
        BinaryWriteTransfer transfer(0);
        transfer.SetupWrite(writer);
        TransferScriptData(transfer, scripting_detail::Engine(component), scripting_detail::Engine(qorvax::ClassOf<T>()),
                           nullptr);
        transfer.CompleteWriting();
        return std::vector<UInt8>(buffer.begin(), buffer.end());
    }
    template <class T> static void Load(T* component, const std::vector<UInt8>& bytes)
    {
        dynamic_array<UInt8> data(kMemTempAlloc);
        data.assign(bytes.data(), bytes.data() + bytes.size());
        MemoryCacheReader reader(data);
        BinaryReadTransfer transfer(0);
        transfer.SetupRead(reader, 0, data.size());
        TransferScriptData(transfer, scripting_detail::Engine(component), scripting_detail::Engine(qorvax::ClassOf<T>()),
                           nullptr);
        EXPECT_EQ(transfer.EndReading(), data.size());
    }
};

TEST_F(StoredLayoutWorld, SettingsComeBackAndRefusedValuesAreClampedOnLoad)
{
    Tovra::GameObject& go = NewUIObject("Stored");
    auto* grid = AddScript<ui::GridLayoutGroup>(go);
    grid->get_padding()->set_left(3);
    grid->get_padding()->set_bottom(9);
    grid->m_ChildAlignment = te::TextAnchor::LowerCenter;
    grid->m_StartCorner = ui::GridCorner::LowerRight;
    grid->m_StartAxis = ui::GridAxis::Vertical;
    grid->m_CellSize = te::Vector2{32, 16};
    grid->m_Spacing = te::Vector2{4, 2};
    grid->m_Constraint = ui::GridConstraint::FixedColumnCount;
    grid->m_ConstraintCount = 0;
    const std::vector<UInt8> storedGrid = Store(grid);

    Tovra::GameObject& other = NewUIObject("Loaded");
    auto* loaded = AddScript<ui::GridLayoutGroup>(other, false);
    Load(loaded, storedGrid);
    EXPECT_EQ(loaded->get_padding()->get_left(), 3);
    EXPECT_EQ(loaded->get_padding()->get_bottom(), 9);
    EXPECT_EQ(loaded->get_childAlignment(), te::TextAnchor::LowerCenter);
    EXPECT_EQ(loaded->get_startCorner(), ui::GridCorner::LowerRight);
    EXPECT_EQ(loaded->get_startAxis(), ui::GridAxis::Vertical);
    EXPECT_EQ(loaded->get_cellSize().x, 32);
    EXPECT_EQ(loaded->get_spacing().y, 2);
    EXPECT_EQ(loaded->get_constraint(), ui::GridConstraint::FixedColumnCount);
    EXPECT_EQ(loaded->get_constraintCount(), 1);
    for (int32_t stored : {-7, 4})
    {
        loaded->m_ConstraintCount = stored;
        Load(loaded, Store(loaded));
        EXPECT_EQ(loaded->get_constraintCount(), stored < 1 ? 1 : stored);
    }

    auto* row = AddScript<ui::HorizontalLayoutGroup>(go);
    row->m_Spacing = 6;
    row->m_ChildForceExpandWidth = false;
    auto* loadedRow = AddScript<ui::HorizontalLayoutGroup>(other, false);
    Load(loadedRow, Store(row));
    EXPECT_EQ(loadedRow->get_spacing(), 6);
    EXPECT_FALSE(loadedRow->get_childForceExpandWidth());
    EXPECT_TRUE(loadedRow->get_childForceExpandHeight());

    auto* scaler = AddScript<ui::CanvasScaler>(go);
    scaler->m_ReferenceResolution = te::Vector2{0, -0.0f};
    scaler->m_ScaleFactor = 0;
    scaler->m_MatchWidthOrHeight = 0.25f;
    scaler->m_PhysicalUnit = ui::PhysicalUnit::Picas;
    auto* loadedScaler = AddScript<ui::CanvasScaler>(other, false);
    Load(loadedScaler, Store(scaler));
    EXPECT_EQ(loadedScaler->get_referenceResolution().x, 0.00001f);
    EXPECT_EQ(loadedScaler->get_referenceResolution().y, 0.00001f);
    EXPECT_EQ(loadedScaler->get_scaleFactor(), 0.01f);
    EXPECT_EQ(loadedScaler->get_matchWidthOrHeight(), 0.25f);
    EXPECT_EQ(loadedScaler->get_physicalUnit(), ui::PhysicalUnit::Picas);
}

// Older data named the child alignment "m_Alignment"; read through its type tree, it lands in the
// child alignment.
TEST_F(StoredLayoutWorld, TheChildAlignmentIsReadUnderItsFormerName)
{
    Tovra::GameObject& go = NewUIObject("Older");
    auto* older = AddScript<OlderAlignedGroup>(go);
    older->m_Alignment = te::TextAnchor::MiddleRight;
    ScriptingClassPtr olderClass = scripting_detail::Engine(qorvax::ClassOf<OlderAlignedGroup>());
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0);
        build.BeginTransfer("Base", "OlderAlignedGroup", nullptr, 0);
        TransferScriptData(build, scripting_detail::Engine(older), olderClass, nullptr);
        build.EndTransfer();
    }
    const std::vector<UInt8> stored = Store(older);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(stored.data(), stored.data() + stored.size());

    auto* loaded = AddScript<ui::VerticalLayoutGroup>(go, false);
    MemoryCacheReader reader(bytes);
    TypeTreeReadTransfer read(0);
    read.SetupRead(reader, tree.Root(), 0, bytes.size());
    ASSERT_NE(read.BeginTransfer("Base", "VerticalLayoutGroup", nullptr, true), TypeTreeReadTransfer::kNotFound);
    TransferScriptData(read, scripting_detail::Engine(loaded), scripting_detail::Engine(qorvax::ClassOf<ui::VerticalLayoutGroup>()),
                       nullptr);
    read.EndTransfer();
    EXPECT_EQ(loaded->get_childAlignment(), te::TextAnchor::MiddleRight);
    EXPECT_EQ(loaded->get_padding()->get_left(), 0) << "fields the older data lacks keep their defaults";
    EXPECT_TRUE(loaded->get_childForceExpandHeight());
}
} // namespace
