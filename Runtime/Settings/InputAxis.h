#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Settings/KeyCodes.h"

class InputManager;

enum InputAxisType
{
    kAxisTypeKeyOrMouseButton = 0,
    kAxisTypeMouseMovement = 1,
    kAxisTypeJoystickAxis = 2,
};

// One configured input axis: a pair of key sets, a mouse movement or a joystick axis turned into
// a value in -1..1. Several axes may share a name; look-ups compare the name hash first.
class InputAxis
{
public:
    InputAxis();
    explicit InputAxis(const std::string& name);
    virtual ~InputAxis() = default;

    // One frame's step over the manager's key, movement and joystick state.
    virtual void Update(const InputManager& input, float deltaTime);

    const std::string& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return m_NameHash; }
    void SetName(const std::string& name);
    void RecomputeNameHash();
    bool HasName(const std::string& name, uint32_t nameHash) const { return m_NameHash == nameHash && m_Name == name; }

    float GetValue() const { return m_Value; }
    float GetRawValue() const { return m_RawValue; }
    void ResetValue() { m_Value = m_RawValue = 0.0f; }

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    std::string m_Name;
    uint32_t m_NameHash;

public:
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int positiveButton;
    int negativeButton;
    int altPositiveButton;
    int altNegativeButton;
    int joyNum;
    int type;

private:
    float m_Value;
    float m_RawValue;

public:
    int axis;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
};

uint32_t HashInputAxisName(const std::string& name);

namespace InputAxisDetail
{
// Buttons are stored by key name; a name this program does not know reads as no key.
template <class TransferFunction>
void TransferKeyName(TransferFunction& transfer, int& keyCode, const char* name)
{
    std::string text = KeyToString(keyCode);
    transfer.Transfer(text, name, 0x800);
    if (transfer.IsReading())
        keyCode = StringToKey(text);
}
} // namespace InputAxisDetail

template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    if (transfer.IsReading())
        RecomputeNameHash();
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    InputAxisDetail::TransferKeyName(transfer, negativeButton, "negativeButton");
    InputAxisDetail::TransferKeyName(transfer, positiveButton, "positiveButton");
    InputAxisDetail::TransferKeyName(transfer, altNegativeButton, "altNegativeButton");
    InputAxisDetail::TransferKeyName(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", 0x800);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", 0x800);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}
