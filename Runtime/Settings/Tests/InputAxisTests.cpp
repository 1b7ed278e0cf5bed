#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Settings/Tests/SettingsTransfer.h"

namespace
{
const float kFrame = 1.0f / 60.0f;

class InputAxisTest : public ::testing::Test
{
protected:
    void SetUp() override { RunInitCallbacks(); }

    const InputAxis& Axis(const char* name, int type)
    {
        for (const InputAxis& axis : input.GetAxes())
            if (axis.GetName() == name && axis.type == type)
                return axis;
        ADD_FAILURE() << "no axis " << name;
        return input.GetAxes().front();
    }
    // One player-loop frame: the axes step, then the frame's transitions and movements end.
    void Frame(float dt = kFrame)
    {
        input.ProcessInput(dt);
        input.ClearFrameState();
    }
    void EndFrame() { input.ClearFrameState(); }

    InputManager input{kMemBaseObject};
};
} // namespace

TEST_F(InputAxisTest, KeyTransitions)
{
    const int right = StringToKey("right");
    input.SetKeyState(right, true);
    EXPECT_TRUE(input.GetKey(right));
    EXPECT_TRUE(input.GetKeyDown(right));
    EndFrame();
    // A repeat of a held key is not a new transition.
    input.SetKeyState(right, true);
    EXPECT_FALSE(input.GetKeyDown(right));
    input.SetKeyState(right, false);
    EXPECT_TRUE(input.GetKeyUp(right));
    EXPECT_FALSE(input.GetKey(right));
    EndFrame();
    input.SetKeyState(right, false);
    EXPECT_FALSE(input.GetKeyUp(right));
}

TEST_F(InputAxisTest, KeyCodeBoundsAndNoKey)
{
    for (int code : {0, -1, 570, 100000})
    {
        input.SetKeyState(code, true);
        EXPECT_FALSE(input.GetKey(code)) << code;
        EXPECT_FALSE(input.GetKeyDown(code)) << code;
    }
    // Code 0 stays unpressed, so axes with empty button cells do not move.
    Frame();
    EXPECT_EQ(Axis("Jump", 0).GetValue(), 0.0f);
    input.SetKeyState(569, true);
    EXPECT_TRUE(input.GetKey(569));
    EXPECT_FALSE(input.GetMouseButton(7));
    EXPECT_FALSE(input.GetMouseButton(-1));
}

TEST_F(InputAxisTest, PressAndReleaseWithinOneFrameStillCounts)
{
    const int space = StringToKey("space");
    input.SetKeyState(space, true);
    input.SetKeyState(space, false);
    EXPECT_TRUE(input.GetKeyDown(space));
    EXPECT_TRUE(input.GetKeyUp(space));
    EXPECT_FALSE(input.GetKey(space));
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_FALSE(input.GetButtonDown("jump"));
    Frame();
    EXPECT_EQ(Axis("Jump", 0).GetRawValue(), 1.0f);
    EXPECT_GT(Axis("Jump", 0).GetValue(), 0.0f);
    EXPECT_FALSE(input.GetButtonDown("Jump"));
    Frame();
    EXPECT_EQ(Axis("Jump", 0).GetValue(), 0.0f);

    input.SetKeyState(kKeyMouse0 + 1, true);
    input.SetKeyState(kKeyMouse0 + 1, false);
    EXPECT_TRUE(input.GetMouseButton(1));
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    EXPECT_TRUE(input.GetMouseButtonUp(1));
}

TEST_F(InputAxisTest, HoldingRightRampsBySensitivityAndLeftSnaps)
{
    input.SetKeyState(StringToKey("right"), true);
    float expected = 0.0f;
    for (int frame = 0; frame < 6; ++frame)
    {
        Frame();
        expected = std::min(expected + kFrame * 3.0f, 1.0f);
        EXPECT_FLOAT_EQ(Axis("Horizontal", 0).GetValue(), expected) << frame;
    }
    EXPECT_NEAR(Axis("Horizontal", 0).GetValue(), 0.3f, 1e-5f);
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    EXPECT_EQ(Axis("Horizontal", 0).GetValue(), 1.0f);

    // Both directions: the value holds and the raw value is 0.
    input.SetKeyState(StringToKey("a"), true);
    Frame();
    EXPECT_EQ(Axis("Horizontal", 0).GetValue(), 1.0f);
    EXPECT_EQ(Axis("Horizontal", 0).GetRawValue(), 0.0f);

    // Left alone with snap: the value jumps to 0 first, then moves down.
    input.SetKeyState(StringToKey("right"), false);
    Frame();
    EXPECT_EQ(Axis("Horizontal", 0).GetValue(), 0.0f);
    EXPECT_EQ(Axis("Horizontal", 0).GetRawValue(), -1.0f);
    Frame();
    EXPECT_FLOAT_EQ(Axis("Horizontal", 0).GetValue(), -kFrame * 3.0f);
}

TEST_F(InputAxisTest, WithoutSnapGravityHelpsTurnAround)
{
    InputAxis axis("Turn");
    axis.positiveButton = StringToKey("x");
    axis.negativeButton = StringToKey("z");
    axis.sensitivity = 2.0f;
    axis.gravity = 4.0f;
    input.GetAxes() = {axis};
    input.SetKeyState(StringToKey("z"), true);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(input.GetAxes()[0].GetValue(), -0.2f);
    input.SetKeyState(StringToKey("z"), false);
    input.SetKeyState(StringToKey("x"), true);
    Frame(0.1f);
    // -0.2 + 0.2 = 0 is not below 0, so gravity is not added.
    EXPECT_NEAR(input.GetAxes()[0].GetValue(), 0.0f, 1e-6f);
    input.SetKeyState(StringToKey("x"), false);
    input.SetKeyState(StringToKey("z"), true);
    Frame(0.1f);
    Frame(0.1f);
    input.SetKeyState(StringToKey("z"), false);
    input.SetKeyState(StringToKey("x"), true);
    Frame(0.1f);
    // From -0.4: +0.2 gives -0.2, still below 0, so +0.4 of gravity: 0.2.
    EXPECT_NEAR(input.GetAxes()[0].GetValue(), 0.2f, 1e-6f);
}

TEST_F(InputAxisTest, ReleasedKeysFallBackByGravityWithoutCrossingZero)
{
    input.SetKeyState(StringToKey("left ctrl"), true);
    Frame();
    EXPECT_EQ(Axis("Fire1", 0).GetValue(), 1.0f);
    input.SetKeyState(StringToKey("left ctrl"), false);
    Frame();
    EXPECT_EQ(Axis("Fire1", 0).GetValue(), 0.0f);
    EXPECT_EQ(Axis("Fire1", 0).GetRawValue(), 0.0f);

    input.SetKeyState(StringToKey("up"), true);
    Frame(0.1f);
    input.SetKeyState(StringToKey("up"), false);
    Frame(0.05f);
    EXPECT_NEAR(Axis("Vertical", 0).GetValue(), 0.3f - 0.15f, 1e-6f);
    Frame(0.2f);
    EXPECT_EQ(Axis("Vertical", 0).GetValue(), 0.0f);
}

TEST_F(InputAxisTest, JoystickDeadZoneRescaleClampAndInvert)
{
    const struct
    {
        float input;
        float horizontal;
    } cases[] = {
        {0.1f, 0.0f}, {-0.1f, 0.0f}, {0.595f, 0.5f}, {-0.595f, -0.5f}, {1.5f, 1.0f}, {-1.5f, -1.0f}, {1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        input.SetJoystickPosition(1, 0, c.input);
        input.SetJoystickPosition(1, 1, c.input);
        Frame();
        EXPECT_NEAR(Axis("Horizontal", 2).GetValue(), c.horizontal, 1e-6f) << c.input;
        EXPECT_EQ(Axis("Horizontal", 2).GetRawValue(), c.input);
        EXPECT_NEAR(Axis("Vertical", 2).GetValue(), -c.horizontal, 1e-6f) << c.input;
        EXPECT_EQ(Axis("Vertical", 2).GetRawValue(), -c.input);
    }
}

TEST_F(InputAxisTest, JoysticksMergeByMagnitudeLowerJoystickWinsTies)
{
    input.SetJoystickPosition(2, 0, 0.5f);
    input.SetJoystickPosition(3, 0, -0.7f);
    input.SetJoystickPosition(2, 1, 0.4f);
    input.SetJoystickPosition(3, 1, -0.4f);
    input.SetJoystickPosition(0, 2, 0.9f); // row 0 is rebuilt each frame
    // The last axis, and a value that is not a number: it never outweighs another.
    input.SetJoystickPosition(1, 27, std::nanf(""));
    input.SetJoystickPosition(11, 27, -0.25f);
    input.SetJoystickPosition(5, 26, std::nanf(""));
    Frame();
    EXPECT_EQ(input.GetJoystickPosition(0, 0), -0.7f);
    EXPECT_EQ(input.GetJoystickPosition(0, 1), 0.4f);
    EXPECT_EQ(input.GetJoystickPosition(0, 2), 0.0f);
    EXPECT_EQ(input.GetJoystickPosition(0, 27), -0.25f);
    EXPECT_EQ(input.GetJoystickPosition(0, 26), 0.0f);

    EXPECT_EQ(input.GetJoystickPosition(12, 0), 0.0f);
    EXPECT_EQ(input.GetJoystickPosition(0, 28), 0.0f);
    EXPECT_EQ(input.GetJoystickPosition(-1, 0), 0.0f);
    input.SetJoystickPosition(12, 0, 1.0f);
    input.SetJoystickPosition(1, -1, 1.0f);
}

TEST_F(InputAxisTest, MouseMovementAxes)
{
    input.SetMouseDelta(Vector2f(10.0f, -20.0f));
    input.SetMouseScrollDelta(Vector2f(3.0f, 5.0f));
    Frame();
    EXPECT_FLOAT_EQ(Axis("Mouse X", 1).GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(Axis("Mouse Y", 1).GetValue(), -2.0f);
    EXPECT_FLOAT_EQ(Axis("Mouse ScrollWheel", 1).GetValue(), 0.5f);
    InputAxis scrollX("Scroll X");
    scrollX.type = kAxisTypeMouseMovement;
    scrollX.axis = 3;
    scrollX.sensitivity = 1.0f;
    input.GetAxes().push_back(scrollX);
    input.SetMouseScrollDelta(Vector2f(3.0f, 5.0f));
    Frame();
    EXPECT_EQ(input.GetAxes().back().GetValue(), 3.0f);
    Frame();
    EXPECT_EQ(Axis("Mouse X", 1).GetValue(), 0.0f);
}

TEST_F(InputAxisTest, AxisRawMergesAxesOfOneName)
{
    input.SetKeyState(StringToKey("right"), true);
    input.SetJoystickPosition(1, 0, -0.3f);
    Frame();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);

    input.SetKeyState(StringToKey("right"), false);
    input.SetJoystickPosition(1, 0, -0.8f);
    Frame();
    // Keys give raw 0; the joystick axis answers its rescaled value.
    EXPECT_NEAR(input.GetAxisRaw("Horizontal"), -(0.8f - 0.19f) / (1.0f - 0.19f), 1e-6f);
    EXPECT_EQ(input.GetAxisRaw("Nothing"), 0.0f);
    EXPECT_EQ(input.GetAxisRaw("horizontal"), 0.0f);
}

TEST_F(InputAxisTest, ButtonDownLooksAtEveryAxisOfTheName)
{
    input.SetKeyState(StringToKey("joystick button 3"), true);
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_FALSE(input.GetButtonDown("Fire1"));
    EndFrame();
    EXPECT_FALSE(input.GetButtonDown("Jump"));
    // Only key axes answer: a movement axis with a key set does not.
    InputAxis movement("Moved");
    movement.type = kAxisTypeMouseMovement;
    movement.positiveButton = StringToKey("m");
    input.GetAxes().push_back(movement);
    input.SetKeyState(StringToKey("m"), true);
    EXPECT_FALSE(input.GetButtonDown("Moved"));
}

TEST_F(InputAxisTest, ResetInputAxesClearsAllState)
{
    input.SetKeyState(StringToKey("right"), true);
    input.SetJoystickPosition(4, 4, 0.5f);
    input.SetMouseDelta(Vector2f(1, 1));
    Frame();
    input.CheckConsistency();
    EXPECT_FALSE(input.GetKey(StringToKey("right")));
    EXPECT_FALSE(input.GetKeyDown(StringToKey("right")));
    EXPECT_EQ(input.GetJoystickPosition(4, 4), 0.0f);
    EXPECT_EQ(input.GetMouseDelta(), Vector2f());
    for (const InputAxis& axis : input.GetAxes())
    {
        EXPECT_EQ(axis.GetValue(), 0.0f);
        EXPECT_EQ(axis.GetRawValue(), 0.0f);
    }
}

TEST_F(InputAxisTest, ClearFrameStateKeepsWhatCarriesOver)
{
    input.SetKeyState(StringToKey("w"), true);
    input.SetMousePosition(Vector2f(5, 6));
    input.SetMouseDelta(Vector2f(1, 2));
    input.AppendInputString("hi");
    input.SetJoystickPosition(1, 0, 0.5f);
    EndFrame();
    EXPECT_TRUE(input.GetKey(StringToKey("w")));
    EXPECT_FALSE(input.GetKeyDown(StringToKey("w")));
    EXPECT_EQ(input.GetMousePosition(), Vector2f(5, 6));
    EXPECT_EQ(input.GetMouseDelta(), Vector2f());
    EXPECT_EQ(input.GetInputString(), "");
    EXPECT_EQ(input.GetJoystickPosition(1, 0), 0.5f);
}

TEST_F(InputAxisTest, DefaultAxesAsData)
{
    struct Expected
    {
        const char* name;
        int type;
        int positive, negative, altPositive, altNegative;
        float gravity, dead, sensitivity;
        bool snap, invert;
        int axis;
    };
    const Expected expected[] = {
        {"Horizontal", 0, 275, 276, 100, 97, 3, 0.001f, 3, true, false, 0},
        {"Vertical", 0, 273, 274, 119, 115, 3, 0.001f, 3, true, false, 0},
        {"Fire1", 0, 306, 0, 323, 0, 1000, 0.001f, 1000, false, false, 0},
        {"Fire2", 0, 308, 0, 324, 0, 1000, 0.001f, 1000, false, false, 0},
        {"Fire3", 0, 304, 0, 325, 0, 1000, 0.001f, 1000, false, false, 0},
        {"Jump", 0, 32, 0, 0, 0, 1000, 0.001f, 1000, false, false, 0},
        {"Mouse X", 1, 0, 0, 0, 0, 0, 0, 0.1f, false, false, 0},
        {"Mouse Y", 1, 0, 0, 0, 0, 0, 0, 0.1f, false, false, 1},
        {"Mouse ScrollWheel", 1, 0, 0, 0, 0, 0, 0, 0.1f, false, false, 2},
        {"Horizontal", 2, 0, 0, 0, 0, 0, 0.19f, 1, false, false, 0},
        {"Vertical", 2, 0, 0, 0, 0, 0, 0.19f, 1, false, true, 1},
        {"Fire1", 0, 330, 0, 0, 0, 1000, 0.001f, 1000, false, false, 0},
        {"Fire2", 0, 331, 0, 0, 0, 1000, 0.001f, 1000, false, false, 0},
        {"Fire3", 0, 332, 0, 0, 0, 1000, 0.001f, 1000, false, false, 0},
        {"Jump", 0, 333, 0, 0, 0, 1000, 0.001f, 1000, false, false, 0},
        {"Submit", 0, 13, 0, 330, 0, 1000, 0.001f, 1000, false, false, 0},
        {"Submit", 0, 271, 0, 32, 0, 1000, 0.001f, 1000, false, false, 0},
        {"Cancel", 0, 27, 0, 331, 0, 1000, 0.001f, 1000, false, false, 0},
    };
    const std::vector<InputAxis>& axes = input.GetAxes();
    ASSERT_EQ(axes.size(), sizeof(expected) / sizeof(expected[0]));
    for (size_t i = 0; i < axes.size(); ++i)
    {
        const Expected& e = expected[i];
        const InputAxis& a = axes[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.GetName(), e.name);
        EXPECT_EQ(a.GetNameHash(), HashInputAxisName(e.name));
        EXPECT_EQ(a.type, e.type);
        EXPECT_EQ(a.positiveButton, e.positive);
        EXPECT_EQ(a.negativeButton, e.negative);
        EXPECT_EQ(a.altPositiveButton, e.altPositive);
        EXPECT_EQ(a.altNegativeButton, e.altNegative);
        EXPECT_EQ(a.gravity, e.gravity);
        EXPECT_EQ(a.dead, e.dead);
        EXPECT_EQ(a.sensitivity, e.sensitivity);
        EXPECT_EQ(a.snap, e.snap);
        EXPECT_EQ(a.invert, e.invert);
        EXPECT_EQ(a.axis, e.axis);
        EXPECT_EQ(a.joyNum, 0);
        EXPECT_TRUE(a.descriptiveName.empty());
    }

    // Reset puts the defaults back and drops the composition text.
    input.GetAxes().clear();
    input.SetCompositionString("abc");
    input.Reset();
    EXPECT_EQ(input.GetAxes().size(), 18u);
    EXPECT_EQ(input.GetCompositionString(), "");
    EXPECT_TRUE(input.GetTouchesDriveMouse());
    EXPECT_FALSE(input.GetShouldQuit());
}

TEST_F(InputAxisTest, NewAxisDefaults)
{
    const InputAxis axis;
    EXPECT_EQ(axis.dead, 0.001f);
    EXPECT_EQ(axis.sensitivity, 0.1f);
    EXPECT_EQ(axis.gravity, 0.0f);
    EXPECT_EQ(axis.type, 0);
    EXPECT_FALSE(axis.snap);
    EXPECT_FALSE(axis.invert);
}

TEST_F(InputAxisTest, SerializedLayoutOfAnAxis)
{
    const std::vector<std::string> expected = {
        "Base:InputManager",
        "  m_Axes:vector",
        "    Array:Array",
        "      size:int",
        "      data:InputAxis",
        "        m_Name:string",
        "        descriptiveName:string",
        "        descriptiveNegativeName:string",
        "        negativeButton:string",
        "        positiveButton:string",
        "        altNegativeButton:string",
        "        altPositiveButton:string",
        "        gravity:float",
        "        dead:float",
        "        sensitivity:float",
        "        snap:bool",
        "        invert:bool",
        "        type:int",
        "        axis:int",
        "        joyNum:int",
    };
    EXPECT_EQ(DescribeFields(input), expected);
    EXPECT_NE(FieldMetaFlags(input, "m_Axes") & 0x800, 0u);
    for (const char* field : {"negativeButton", "positiveButton", "altNegativeButton", "altPositiveButton",
                              "sensitivity", "type"})
        EXPECT_NE(FieldMetaFlags(input, (std::string("m_Axes.Array.data.") + field).c_str()) & 0x800, 0u) << field;
    EXPECT_NE(FieldMetaFlags(input, "m_Axes.Array.data.invert") & kMetaAlignAfter, 0u);

    TypeTree tree;
    GenerateTypeTree(input, "InputManager", tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    EXPECT_EQ(tree.Root().FindByPath("m_Axes.Array.data").GetNode().m_Version, 3);
}

namespace
{
// One axis as stored, with its buttons as names.
struct StoredAxis
{
    std::string name, descriptive, descriptiveNegative, negative, positive, altNegative, altPositive;
    float gravity = 1, dead = 0.1f, sensitivity = 2;
    bool snap = false, invert = false;
    int type = 0, axis = 0, joyNum = 0;

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(descriptive, "descriptiveName");
        transfer.Transfer(descriptiveNegative, "descriptiveNegativeName");
        transfer.Transfer(negative, "negativeButton");
        transfer.Transfer(positive, "positiveButton");
        transfer.Transfer(altNegative, "altNegativeButton");
        transfer.Transfer(altPositive, "altPositiveButton");
        transfer.Transfer(gravity, "gravity");
        transfer.Transfer(dead, "dead");
        transfer.Transfer(sensitivity, "sensitivity");
        transfer.Transfer(snap, "snap");
        transfer.Transfer(invert, "invert");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(axis, "axis");
        transfer.Transfer(joyNum, "joyNum");
    }
};

struct StoredInputManager
{
    std::vector<StoredAxis> m_Axes;
    static const char* GetTypeString() { return "InputManager"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Axes, "m_Axes");
    }
};
} // namespace

TEST_F(InputAxisTest, AxesRoundTripWithButtonsByName)
{
    InputAxis custom("Custom");
    custom.positiveButton = StringToKey("joystick 2 button 5");
    custom.altNegativeButton = StringToKey("f15");
    custom.descriptiveName = "desc";
    custom.type = kAxisTypeJoystickAxis;
    custom.axis = 27;
    custom.joyNum = 3;
    custom.snap = true;
    custom.invert = true;
    custom.gravity = 2.5f;
    input.GetAxes() = {custom};

    const std::vector<UInt8> bytes = WriteStored(input);
    // count, "Custom" (4+6+2), "desc" (4+4), "" (4), the four buttons, 3 floats, 2 bools + 2, 3 ints
    const size_t buttons = 4 + 4 + (4 + 20) + (4 + 4);
    EXPECT_EQ(bytes.size(), 4 + 12 + 8 + 4 + buttons + 12 + 4 + 12);

    InputManager loaded{kMemBaseObject};
    ASSERT_TRUE(ReadStored(bytes, loaded));
    ASSERT_EQ(loaded.GetAxes().size(), 1u);
    const InputAxis& back = loaded.GetAxes()[0];
    EXPECT_EQ(back.GetName(), "Custom");
    EXPECT_EQ(back.GetNameHash(), HashInputAxisName("Custom"));
    EXPECT_EQ(back.positiveButton, custom.positiveButton);
    EXPECT_EQ(back.altNegativeButton, custom.altNegativeButton);
    EXPECT_EQ(back.negativeButton, 0);
    EXPECT_EQ(back.descriptiveName, "desc");
    EXPECT_EQ(back.axis, 27);
    EXPECT_EQ(back.joyNum, 3);
    EXPECT_TRUE(back.snap && back.invert);
    EXPECT_EQ(back.gravity, 2.5f);
    EXPECT_EQ(WriteStored(loaded), bytes);
}

TEST_F(InputAxisTest, UnknownButtonNameReadsAsNoKeyAndWritesEmpty)
{
    StoredInputManager stored;
    StoredAxis axis;
    axis.name = "Odd";
    axis.negative = "left";
    axis.positive = "Hyper Key";
    stored.m_Axes.push_back(axis);

    InputManager loaded{kMemBaseObject};
    ASSERT_TRUE(ReadStored(WriteStored(stored), loaded));
    ASSERT_EQ(loaded.GetAxes().size(), 1u);
    EXPECT_EQ(loaded.GetAxes()[0].negativeButton, StringToKey("left"));
    EXPECT_EQ(loaded.GetAxes()[0].positiveButton, 0);
    EXPECT_TRUE(loaded.GetAxes()[0].HasName("Odd", HashInputAxisName("Odd")));

    StoredInputManager written;
    ASSERT_TRUE(ReadStored(WriteStored(loaded), written));
    ASSERT_EQ(written.m_Axes.size(), 1u);
    EXPECT_EQ(written.m_Axes[0].negative, "left");
    EXPECT_EQ(written.m_Axes[0].positive, "");
}

TEST_F(InputAxisTest, TruncatedAxesFailTheRead)
{
    const std::vector<UInt8> bytes = WriteStored(input);
    for (size_t cut : {size_t(2), size_t(20), bytes.size() / 2, bytes.size() - 1})
    {
        InputManager loaded{kMemBaseObject};
        EXPECT_FALSE(ReadStored(bytes.data(), cut, loaded)) << cut;
        loaded.CheckConsistency();
        loaded.ProcessInput(kFrame);
    }
}

namespace
{
// An older stored axis without the alternative buttons and the invert flag.
struct StoredAxisWithoutAlternates
{
    std::string name = "Old", descriptive, descriptiveNegative, negative = "left", positive = "right";
    float gravity = 1, dead = 0.1f, sensitivity = 2;
    bool snap = true;
    int type = 0, axis = 0, joyNum = 0;

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(descriptive, "descriptiveName");
        transfer.Transfer(descriptiveNegative, "descriptiveNegativeName");
        transfer.Transfer(negative, "negativeButton");
        transfer.Transfer(positive, "positiveButton");
        transfer.Transfer(gravity, "gravity");
        transfer.Transfer(dead, "dead");
        transfer.Transfer(sensitivity, "sensitivity");
        transfer.Transfer(snap, "snap");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(axis, "axis");
        transfer.Transfer(joyNum, "joyNum");
    }
};

struct StoredOldInputManager
{
    std::vector<StoredAxisWithoutAlternates> m_Axes = {StoredAxisWithoutAlternates()};
    static const char* GetTypeString() { return "InputManager"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Axes, "m_Axes");
    }
};
} // namespace

TEST_F(InputAxisTest, FieldsMissingFromTheStoredTreeKeepTheirValues)
{
    StoredOldInputManager old;
    const std::vector<UInt8> stream = WriteStored(old);
    TypeTree tree;
    GenerateTypeTree(old, "InputManager", tree, 0);
    dynamic_array<UInt8> bytes;
    bytes.assign(stream.begin(), stream.end());

    // The read fills the axis already in place; what the stored tree lacks stays as it was.
    InputAxis existing("Existing");
    existing.altPositiveButton = StringToKey("x");
    existing.altNegativeButton = StringToKey("z");
    existing.invert = true;
    input.GetAxes() = {existing};
    MemoryCacheReader reader(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupRead(reader, tree.Root(), 0, bytes.size());
    transfer.TransferRoot(input, "InputManager");
    EXPECT_EQ(transfer.EndReading(), bytes.size());

    ASSERT_EQ(input.GetAxes().size(), 1u);
    const InputAxis& axis = input.GetAxes()[0];
    EXPECT_EQ(axis.GetName(), "Old");
    EXPECT_EQ(axis.GetNameHash(), HashInputAxisName("Old"));
    EXPECT_EQ(axis.positiveButton, StringToKey("right"));
    EXPECT_EQ(axis.negativeButton, StringToKey("left"));
    EXPECT_EQ(axis.altPositiveButton, StringToKey("x"));
    EXPECT_EQ(axis.altNegativeButton, StringToKey("z"));
    EXPECT_TRUE(axis.invert);
    EXPECT_TRUE(axis.snap);
    EXPECT_EQ(axis.sensitivity, 2.0f);
}
