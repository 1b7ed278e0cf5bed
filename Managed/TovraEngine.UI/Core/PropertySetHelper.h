#pragma once
// How property setters store a value and learn whether it changed, so that they mark layout,
// graphics or events dirty only on a real change.
#include <cmath>
#include <type_traits>

#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine::UI
{
class PropertySetHelper : public qorvax::Object
{
public:
    // Exact per-channel comparison.
    static bool SetColor(Color& field, Color value)
    {
        if (field.r == value.r && field.g == value.g && field.b == value.b && field.a == value.a) return false;
        field = value;
        return true;
    }
    // The value type's own equality: two NaN floats are equal; records compare field by field
    // through their operator==.
    template <class T> static bool SetStruct(T& field, T value)
    {
        if (SameValue(field, value)) return false;
        field = value;
        return true;
    }
    // Both absent, or the current one equal to the new one by its own equality (an engine object
    // whose native object is gone equals none).
    template <class T> static bool SetClass(T*& field, T* value)
    {
        if ((field == nullptr && value == nullptr) || (field != nullptr && field->Equals(value))) return false;
        field = value;
        return true;
    }

    QORVAX_CLASS(PropertySetHelper, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "PropertySetHelper")
    {
        c.Abstract();
        c.Sealed();
        c.Method("SetColor", &PropertySetHelper::SetColor);
    }

private:
    template <class T> static bool SameValue(const T& a, const T& b)
    {
        if constexpr (std::is_floating_point_v<T>)
            return a == b || (std::isnan(a) && std::isnan(b));
        else
            return a == b;
    }
};
} // namespace TovraEngine::UI
