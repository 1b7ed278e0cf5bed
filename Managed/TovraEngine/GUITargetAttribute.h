#pragma once
// Which displays an OnGUI method draws on: bit n for display n.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
class GUITargetAttribute : public qorvax::Attribute
{
public:
    int32_t displayMask;

    void ctor() { displayMask = -1; }
    void ctor(int32_t mask) { displayMask = mask; }
    // The engine's query: -1 without the method or without an attribute of exactly this class.
    static int32_t GetGUITargetAttrValue(qorvax::SystemType* type, qorvax::String* methodName);

    QORVAX_CLASS(GUITargetAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine", "GUITargetAttribute")
    {
        c.Field("displayMask", &GUITargetAttribute::displayMask);
        c.Constructor(static_cast<void (GUITargetAttribute::*)()>(&GUITargetAttribute::ctor));
        c.Constructor(static_cast<void (GUITargetAttribute::*)(int32_t)>(&GUITargetAttribute::ctor));
        c.Method("GetGUITargetAttrValue", &GUITargetAttribute::GetGUITargetAttrValue);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUITargetAttribute);
