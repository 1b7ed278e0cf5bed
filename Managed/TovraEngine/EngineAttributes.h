#pragma once
// The markers the engine API puts on its own members and that scripts put on theirs for the
// editor. None changes what the running player does.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
class HideInInspector : public qorvax::Attribute
{
    QORVAX_CLASS(HideInInspector, qorvax::Attribute, "TovraEngine.dll", "TovraEngine", "HideInInspector") {}
};

// The default of a parameter that a shorter overload supplies, as source text ("true", "0.0F").
class ParameterDefaultAttribute : public qorvax::Attribute
{
public:
    qorvax::Object* m_Value;

    void ctor(qorvax::Object* value) { m_Value = value; }
    qorvax::Object* get_value() { return m_Value; }
    bool Equals(qorvax::Object* other) override;
    int32_t GetHashCode() override;

    QORVAX_CLASS(ParameterDefaultAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine",
                 "ParameterDefaultAttribute")
    {
        c.Field("m_Value", &ParameterDefaultAttribute::m_Value, qorvax::kFieldPrivate);
        c.Constructor(&ParameterDefaultAttribute::ctor);
        c.Property("value", &ParameterDefaultAttribute::get_value);
        c.VirtualMethod("Equals", &ParameterDefaultAttribute::Equals);
        c.VirtualMethod("GetHashCode", &ParameterDefaultAttribute::GetHashCode);
    }
};

class DefaultOverloadAttribute : public qorvax::Attribute
{
    QORVAX_CLASS(DefaultOverloadAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine",
                 "DefaultOverloadAttribute")
    {
    }
};

class InternalCallMarkerAttribute : public qorvax::Attribute
{
    QORVAX_CLASS(InternalCallMarkerAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine",
                 "InternalCallMarkerAttribute")
    {
    }
};

// How a method's result type follows from its arguments.
class ResultTypeRuleAttribute : public qorvax::Attribute
{
public:
    qorvax::String* m_Rule;

    void ctor(qorvax::String* rule) { m_Rule = rule; }
    qorvax::String* ToString() override { return m_Rule; }

    QORVAX_CLASS(ResultTypeRuleAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine",
                 "ResultTypeRuleAttribute")
    {
        c.Field("m_Rule", &ResultTypeRuleAttribute::m_Rule, qorvax::kFieldPrivate);
        c.Constructor(&ResultTypeRuleAttribute::ctor);
        c.VirtualMethod("ToString", &ResultTypeRuleAttribute::ToString);
    }
};

// A command in the editor's menu of a component.
class InspectorCommandAttribute : public qorvax::Attribute
{
public:
    qorvax::String* m_ItemName;

    void ctor(qorvax::String* itemName) { m_ItemName = itemName; }

    QORVAX_CLASS(InspectorCommandAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine",
                 "InspectorCommandAttribute")
    {
        c.Field("itemName", &InspectorCommandAttribute::m_ItemName);
        c.Constructor(&InspectorCommandAttribute::ctor);
    }
};

class SelectionRootAttribute : public qorvax::Attribute
{
    QORVAX_CLASS(SelectionRootAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine", "SelectionRootAttribute")
    {
    }
};

class ScriptingUseMarkerAttribute : public qorvax::Attribute
{
    QORVAX_CLASS(ScriptingUseMarkerAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine",
                 "ScriptingUseMarkerAttribute")
    {
    }
};

class ScriptingKeepMarkerAttribute : public qorvax::Attribute
{
    QORVAX_CLASS(ScriptingKeepMarkerAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine",
                 "ScriptingKeepMarkerAttribute")
    {
    }
};

class ApiMarkerAttribute : public qorvax::Attribute
{
    QORVAX_CLASS(ApiMarkerAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine", "ApiMarkerAttribute") {}
};

class EngineAssemblyMarkerAttribute : public qorvax::Attribute
{
    QORVAX_CLASS(EngineAssemblyMarkerAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine",
                 "EngineAssemblyMarkerAttribute")
    {
    }
};

// Where a component sits in the editor's add-component menu ("UI/Button").
class ComponentMenuAttribute : public qorvax::Attribute
{
public:
    qorvax::String* m_MenuPath;
    int32_t m_Order;

    void ctor(qorvax::String* menuPath) { ctor(menuPath, 0); }
    void ctor(qorvax::String* menuPath, int32_t order)
    {
        m_MenuPath = menuPath;
        m_Order = order;
    }
    qorvax::String* get_menuPath() { return m_MenuPath; }
    int32_t get_order() { return m_Order; }

    QORVAX_CLASS(ComponentMenuAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine", "ComponentMenuAttribute")
    {
        c.Field("m_MenuPath", &ComponentMenuAttribute::m_MenuPath, qorvax::kFieldPrivate);
        c.Field("m_Order", &ComponentMenuAttribute::m_Order, qorvax::kFieldPrivate);
        c.Constructor(static_cast<void (ComponentMenuAttribute::*)(qorvax::String*)>(&ComponentMenuAttribute::ctor));
        c.Constructor(
            static_cast<void (ComponentMenuAttribute::*)(qorvax::String*, int32_t)>(&ComponentMenuAttribute::ctor));
        c.Property("menuPath", &ComponentMenuAttribute::get_menuPath);
        c.Property("order", &ComponentMenuAttribute::get_order);
    }
};

// The range the editor lets a numeric field take.
class ValueRangeAttribute : public qorvax::Attribute
{
public:
    float m_Min;
    float m_Max;

    void ctor(float min, float max)
    {
        m_Min = min;
        m_Max = max;
    }

    QORVAX_CLASS(ValueRangeAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine", "ValueRangeAttribute")
    {
        c.Field("min", &ValueRangeAttribute::m_Min);
        c.Field("max", &ValueRangeAttribute::m_Max);
        c.Constructor(&ValueRangeAttribute::ctor);
    }
};

// The base of the attributes that change how the editor draws a field.
class FieldAttributeBase : public qorvax::Attribute
{
public:
    QORVAX_CLASS(FieldAttributeBase, qorvax::Attribute, "TovraEngine.dll", "TovraEngine", "FieldAttributeBase")
    {
        c.Abstract();
    }
};

class SpacingAttribute : public FieldAttributeBase
{
public:
    float m_Height;

    void ctor() { ctor(8.0f); }
    void ctor(float height) { m_Height = height; }

    QORVAX_CLASS(SpacingAttribute, FieldAttributeBase, "TovraEngine.dll", "TovraEngine", "SpacingAttribute")
    {
        c.Field("height", &SpacingAttribute::m_Height);
        c.Constructor(static_cast<void (SpacingAttribute::*)()>(&SpacingAttribute::ctor));
        c.Constructor(static_cast<void (SpacingAttribute::*)(float)>(&SpacingAttribute::ctor));
    }
};

class MultilineTextAttribute : public FieldAttributeBase
{
public:
    int32_t m_MinLines;
    int32_t m_MaxLines;

    void ctor(int32_t minLines, int32_t maxLines)
    {
        m_MinLines = minLines;
        m_MaxLines = maxLines;
    }

    QORVAX_CLASS(MultilineTextAttribute, FieldAttributeBase, "TovraEngine.dll", "TovraEngine",
                 "MultilineTextAttribute")
    {
        c.Field("minLines", &MultilineTextAttribute::m_MinLines);
        c.Field("maxLines", &MultilineTextAttribute::m_MaxLines);
        c.Constructor(&MultilineTextAttribute::ctor);
    }
};

class HoverTextAttribute : public FieldAttributeBase
{
public:
    qorvax::String* m_Text;

    void ctor(qorvax::String* text) { m_Text = text; }

    QORVAX_CLASS(HoverTextAttribute, FieldAttributeBase, "TovraEngine.dll", "TovraEngine", "HoverTextAttribute")
    {
        c.Field("text", &HoverTextAttribute::m_Text);
        c.Constructor(&HoverTextAttribute::ctor);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::HideInInspector);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::ParameterDefaultAttribute);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::DefaultOverloadAttribute);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::InternalCallMarkerAttribute);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::ResultTypeRuleAttribute);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::InspectorCommandAttribute);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SelectionRootAttribute);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::ScriptingUseMarkerAttribute);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::ScriptingKeepMarkerAttribute);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::ApiMarkerAttribute);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::EngineAssemblyMarkerAttribute);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::ComponentMenuAttribute);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::ValueRangeAttribute);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::FieldAttributeBase);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SpacingAttribute);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::MultilineTextAttribute);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::HoverTextAttribute);
