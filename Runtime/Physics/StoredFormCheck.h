#pragma once
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/BaseObject.h"

// A stored form whose values cannot be meant (not numbers, impossible counts) is refused as a
// whole: the object keeps the values it had before the read.
inline void LogDamagedStoredForm(const Object& object, const char* what)
{
    ErrorStringWithInstanceID(FormatString("The stored %s is damaged (%s); its values are kept.",
                                           Object::GetClassNameForID(object.GetClassID()), what),
                              object.GetInstanceID());
}
