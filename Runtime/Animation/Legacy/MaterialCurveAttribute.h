#pragma once
#include <string>

#include "Runtime/Animation/Legacy/CurveTargetKind.h"

// A material curve's attribute: "[n]." (optional material index), a property name, and
// optionally "." with a component word: a colour or vector letter, or "offset.x"-like and
// "scale.y"-like words of a texture's scale and offset.
struct MaterialCurveAttribute
{
    int materialIndex = 0;
    std::string property;
    CurveTargetKind kind = kCurveUnbound;
    int component = 0;
};

// False (leaving `out` unbound) when the attribute does not follow the form.
bool ParseMaterialCurveAttribute(const char* attribute, MaterialCurveAttribute& out);
