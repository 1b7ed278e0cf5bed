#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/InputAxis.h"
#include "Runtime/Settings/KeyCodes.h"

enum
{
    kJoystickRowCount = 12, // row 0 merges every joystick; rows 1..11 are joysticks 1..11
    kJoystickAxisCount = 28,
};

// The frame's input state and the configured axes. The platform layer records transitions and
// movements as they arrive, ProcessInput steps the axes once per frame, scripts query, and
// ClearFrameState ends the frame. Main thread only.
class InputManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager, 13, "InputManager")
    DECLARE_OBJECT_SERIALIZE()

    explicit InputManager(MemoryLabel label);

    // The default axes and no composition text.
    void Reset() override;
    // Loaded data starts from a clean input state.
    void CheckConsistency() override { ResetInputAxes(); }

    // deltaTime is the time manager's active delta time of the frame.
    void ProcessInput(float deltaTime);
    void ClearFrameState();
    void ResetInputAxes();

    // Code 0 stands for "no key" in every axis that leaves a button empty, so it is never
    // pressed; codes outside the table are ignored too. Inline: the shell reports every
    // controller button each frame, nearly always as it already stands.
    void SetKeyState(int keyCode, bool down)
    {
        if (keyCode <= kKeyNone || keyCode >= kKeyCodeCount || down == TestBit(m_CurrentKeyState, keyCode))
            return;
        ChangeKeyState(keyCode, down);
    }
    bool GetKey(int keyCode) const { return TestBit(m_CurrentKeyState, keyCode); }
    bool GetKeyDown(int keyCode) const { return TestBit(m_ThisFrameKeyDown, keyCode); }
    bool GetKeyUp(int keyCode) const { return TestBit(m_ThisFrameKeyUp, keyCode); }
    // Held now, or went down this frame: a key pressed and released within one frame still counts.
    bool IsKeyPressedThisFrame(int keyCode) const { return GetKey(keyCode) || GetKeyDown(keyCode); }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;

    float GetJoystickPosition(int row, int axis) const;
    void SetJoystickPosition(int row, int axis, float value);

    bool GetButtonDown(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }

    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector2f& delta) { m_MouseDelta = delta; }
    const Vector2f& GetMouseScrollDelta() const { return m_MouseScrollDelta; }
    void SetMouseScrollDelta(const Vector2f& delta) { m_MouseScrollDelta = delta; }
    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }

    const std::string& GetInputString() const { return m_InputString; }
    void AppendInputString(const std::string& text) { m_InputString += text; }
    const std::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const std::string& text) { m_CompositionString = text; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }

    bool GetShouldQuit() const { return m_ShouldQuit; }
    void SetShouldQuit(bool quit) { m_ShouldQuit = quit; }
    bool GetTouchesDriveMouse() const { return m_TouchesDriveMouse; }
    void SetTouchesDriveMouse(bool drive) { m_TouchesDriveMouse = drive; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    typedef dynamic_array<uint32_t> KeyBits;
    static bool TestBit(const KeyBits& bits, int keyCode)
    {
        return keyCode >= 0 && keyCode < kKeyCodeCount && (bits[keyCode >> 5] & (1u << (keyCode & 31))) != 0;
    }
    static void SetBit(KeyBits& bits, int keyCode, bool value);
    // Marks the key down or up this frame and records its new state.
    void ChangeKeyState(int keyCode, bool down);
    static void ClearBits(KeyBits& bits);
    void MergeJoysticks();
    void AddDefaultAxes();

    std::vector<InputAxis> m_Axes;
    KeyBits m_CurrentKeyState;
    KeyBits m_ThisFrameKeyDown;
    KeyBits m_ThisFrameKeyUp;
    Vector2f m_MouseDelta;
    Vector2f m_MouseScrollDelta;
    Vector2f m_MousePosition;
    std::vector<std::vector<float>> m_JoystickAxes;
    std::string m_InputString;
    std::string m_CompositionString;
    Vector2f m_CompositionCursorPos;
    int m_IMECompositionMode = 0;
    bool m_ShouldQuit;
    bool m_TouchesDriveMouse;
};

// The manager of global manager slot 1; null until the settings are loaded.
InputManager* GetInputManager();

template <class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Axes, "m_Axes", 0x800);
    // Name look-ups trust the hash, so every path that can change names refreshes it.
    if (!transfer.IsWriting())
        for (InputAxis& axis : m_Axes)
            axis.RecomputeNameHash();
}
