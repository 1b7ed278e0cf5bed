#include "Runtime/Settings/InputAxis.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/HashFNV.h"
#include "Runtime/Settings/InputManager.h"

uint32_t HashInputAxisName(const std::string& name)
{
    return HashStringFNVMixed(name.c_str());
}

InputAxis::InputAxis() : InputAxis(std::string())
{
}

InputAxis::InputAxis(const std::string& name)
    : m_Name(name), m_NameHash(HashInputAxisName(name)), positiveButton(0), negativeButton(0),
      altPositiveButton(0), altNegativeButton(0), joyNum(0), type(kAxisTypeKeyOrMouseButton), m_Value(0.0f),
      m_RawValue(0.0f), axis(0), gravity(0.0f), dead(0.001f), sensitivity(0.1f), snap(false), invert(false)
{
}

void InputAxis::SetName(const std::string& name)
{
    m_Name = name;
    RecomputeNameHash();
}

void InputAxis::RecomputeNameHash()
{
    m_NameHash = HashInputAxisName(m_Name);
}

void InputAxis::Update(const InputManager& input, float deltaTime)
{
    // The step works on the un-inverted value.
    if (invert)
        m_Value = -m_Value;

    switch (type)
    {
    case kAxisTypeJoystickAxis:
    {
        m_RawValue = input.GetJoystickPosition(joyNum, axis);
        const float v = m_RawValue * sensitivity;
        if (v > 1.0f)
            m_Value = 1.0f;
        else if (v < -1.0f)
            m_Value = -1.0f;
        else if (v > -dead && v < dead)
            m_Value = 0.0f;
        else
            m_Value = (v < 0.0f ? -1.0f : 1.0f) * (std::fabs(v) - dead) / (1.0f - dead);
        break;
    }
    case kAxisTypeMouseMovement:
    {
        switch (axis)
        {
        case 0: m_RawValue = input.GetMouseDelta().x; break;
        case 1: m_RawValue = input.GetMouseDelta().y; break;
        case 3: m_RawValue = input.GetMouseScrollDelta().x; break;
        default: m_RawValue = input.GetMouseScrollDelta().y; break;
        }
        m_Value = m_RawValue * sensitivity;
        break;
    }
    case kAxisTypeKeyOrMouseButton:
    {
        const bool positive = input.IsKeyPressedThisFrame(positiveButton) || input.IsKeyPressedThisFrame(altPositiveButton);
        const bool negative = input.IsKeyPressedThisFrame(negativeButton) || input.IsKeyPressedThisFrame(altNegativeButton);
        m_RawValue = 0.0f;
        if (positive && negative)
            break;
        if (positive)
        {
            if (snap && m_Value < 0.0f)
                m_Value = 0.0f;
            else
            {
                m_Value += deltaTime * sensitivity;
                if (m_Value < 0.0f)
                    m_Value += deltaTime * gravity;
            }
            m_Value = std::min(m_Value, 1.0f);
            m_RawValue = 1.0f;
        }
        else if (negative)
        {
            if (snap && m_Value > 0.0f)
                m_Value = 0.0f;
            else
            {
                m_Value -= deltaTime * sensitivity;
                if (m_Value > 0.0f)
                    m_Value -= deltaTime * gravity;
            }
            m_Value = std::max(m_Value, -1.0f);
            m_RawValue = -1.0f;
        }
        else if (gravity != 0.0f)
        {
            const float step = deltaTime * gravity;
            if (m_Value > 0.0f)
                m_Value = std::max(m_Value - step, 0.0f);
            else if (m_Value < 0.0f)
                m_Value = std::min(m_Value + step, 0.0f);
        }
        break;
    }
    default:
        break;
    }

    if (invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}
