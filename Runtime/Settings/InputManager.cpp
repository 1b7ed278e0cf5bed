#include "Runtime/Settings/InputManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"

namespace
{
const size_t kKeyWords = (kKeyCodeCount + 31) / 32;

struct DefaultAxis
{
    const char* name;
    int type;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
    int axis;
};

const DefaultAxis kDefaultAxes[] = {
    {"Horizontal", 0, "right", "left", "d", "a", 3, 0.001f, 3, true, false, 0},
    {"Vertical", 0, "up", "down", "w", "s", 3, 0.001f, 3, true, false, 0},
    {"Fire1", 0, "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire2", 0, "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire3", 0, "left shift", "", "mouse 2", "", 1000, 0.001f, 1000, false, false, 0},
    {"Jump", 0, "space", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Mouse X", 1, "", "", "", "", 0, 0, 0.1f, false, false, 0},
    {"Mouse Y", 1, "", "", "", "", 0, 0, 0.1f, false, false, 1},
    {"Mouse ScrollWheel", 1, "", "", "", "", 0, 0, 0.1f, false, false, 2},
    {"Horizontal", 2, "", "", "", "", 0, 0.19f, 1, false, false, 0},
    {"Vertical", 2, "", "", "", "", 0, 0.19f, 1, false, true, 1},
    {"Fire1", 0, "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire2", 0, "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire3", 0, "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Jump", 0, "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Submit", 0, "return", "", "joystick button 0", "", 1000, 0.001f, 1000, false, false, 0},
    {"Submit", 0, "enter", "", "space", "", 1000, 0.001f, 1000, false, false, 0},
    {"Cancel", 0, "escape", "", "joystick button 1", "", 1000, 0.001f, 1000, false, false, 0},
};
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(InputManager)

void InputManager::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(InputManager, GlobalGameManager, &ProduceHelper<InputManager>, false);
}

InputManager* GetInputManager()
{
    return static_cast<InputManager*>(GetGlobalManagerSlot(kInputManager));
}

InputManager::InputManager(MemoryLabel label)
    : GlobalGameManager(label), m_CurrentKeyState(kKeyWords, 0u, kMemDefault), m_ThisFrameKeyDown(kKeyWords, 0u, kMemDefault),
      m_ThisFrameKeyUp(kKeyWords, 0u, kMemDefault),
      m_JoystickAxes(kJoystickRowCount, std::vector<float>(kJoystickAxisCount, 0.0f)), m_ShouldQuit(false),
      m_TouchesDriveMouse(true)
{
    AddDefaultAxes();
}

void InputManager::Reset()
{
    m_Axes.clear();
    m_CompositionString.clear();
    AddDefaultAxes();
}

void InputManager::AddDefaultAxes()
{
    for (const DefaultAxis& preset : kDefaultAxes)
    {
        InputAxis axis(preset.name);
        axis.type = preset.type;
        axis.positiveButton = StringToKey(preset.positive);
        axis.negativeButton = StringToKey(preset.negative);
        axis.altPositiveButton = StringToKey(preset.altPositive);
        axis.altNegativeButton = StringToKey(preset.altNegative);
        axis.gravity = preset.gravity;
        axis.dead = preset.dead;
        axis.sensitivity = preset.sensitivity;
        axis.snap = preset.snap;
        axis.invert = preset.invert;
        axis.axis = preset.axis;
        m_Axes.push_back(axis);
    }
}

void InputManager::SetBit(KeyBits& bits, int keyCode, bool value)
{
    const uint32_t mask = 1u << (keyCode & 31);
    if (value)
        bits[keyCode >> 5] |= mask;
    else
        bits[keyCode >> 5] &= ~mask;
}

void InputManager::ClearBits(KeyBits& bits)
{
    for (uint32_t& word : bits)
        word = 0;
}

void InputManager::ChangeKeyState(int keyCode, bool down)
{
    SetBit(down ? m_ThisFrameKeyDown : m_ThisFrameKeyUp, keyCode, true);
    SetBit(m_CurrentKeyState, keyCode, down);
}

bool InputManager::GetMouseButton(int button) const
{
    return button >= 0 && button < kMouseButtonCount && IsKeyPressedThisFrame(kKeyMouse0 + button);
}

bool InputManager::GetMouseButtonDown(int button) const
{
    return button >= 0 && button < kMouseButtonCount && GetKeyDown(kKeyMouse0 + button);
}

bool InputManager::GetMouseButtonUp(int button) const
{
    return button >= 0 && button < kMouseButtonCount && GetKeyUp(kKeyMouse0 + button);
}

float InputManager::GetJoystickPosition(int row, int axis) const
{
    if (row < 0 || size_t(row) >= m_JoystickAxes.size())
        return 0.0f;
    const std::vector<float>& values = m_JoystickAxes[row];
    if (axis < 0 || size_t(axis) >= values.size())
        return 0.0f;
    return values[axis];
}

void InputManager::SetJoystickPosition(int row, int axis, float value)
{
    if (row < 0 || size_t(row) >= m_JoystickAxes.size())
        return;
    std::vector<float>& values = m_JoystickAxes[row];
    if (axis < 0 || size_t(axis) >= values.size())
        return;
    values[axis] = value;
}

void InputManager::MergeJoysticks()
{
    std::vector<float>& merged = m_JoystickAxes[0];
    for (float& value : merged)
        value = 0.0f;
    for (size_t row = 1; row < m_JoystickAxes.size(); ++row)
    {
        const std::vector<float>& values = m_JoystickAxes[row];
        const size_t count = std::min(values.size(), merged.size());
        // A select rather than a branch, so the rows (every frame, mostly zeros) merge in vector lanes.
        const float* from = values.data();
        float* into = merged.data();
        for (size_t i = 0; i < count; ++i)
            into[i] = std::fabs(from[i]) > std::fabs(into[i]) ? from[i] : into[i];
    }
}

void InputManager::ProcessInput(float deltaTime)
{
    MergeJoysticks();
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

void InputManager::ClearFrameState()
{
    ClearBits(m_ThisFrameKeyDown);
    ClearBits(m_ThisFrameKeyUp);
    m_MouseDelta = Vector2f();
    m_MouseScrollDelta = Vector2f();
    m_InputString.clear();
}

void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.ResetValue();
    ClearBits(m_CurrentKeyState);
    ClearBits(m_ThisFrameKeyDown);
    ClearBits(m_ThisFrameKeyUp);
    for (std::vector<float>& row : m_JoystickAxes)
        for (float& value : row)
            value = 0.0f;
    m_MouseDelta = Vector2f();
    m_MouseScrollDelta = Vector2f();
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    const uint32_t hash = HashInputAxisName(name);
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.type != kAxisTypeKeyOrMouseButton || !axis.HasName(name, hash))
            continue;
        if (GetKeyDown(axis.positiveButton) || GetKeyDown(axis.negativeButton) || GetKeyDown(axis.altPositiveButton) ||
            GetKeyDown(axis.altNegativeButton))
            return true;
    }
    return false;
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    const uint32_t hash = HashInputAxisName(name);
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        if (!axis.HasName(name, hash))
            continue;
        const float value = axis.type == kAxisTypeKeyOrMouseButton ? axis.GetRawValue() : axis.GetValue();
        if (std::fabs(value) > std::fabs(result))
            result = value;
    }
    return result;
}
