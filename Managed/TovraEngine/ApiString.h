#pragma once
// The composite text format behind the text forms of the engine's value types.
#include <initializer_list>

#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
class ApiString : public qorvax::Object
{
public:
    static qorvax::String* Format(qorvax::String* format, qorvax::Array<qorvax::Object*>* args);
    // The arguments as the managed call's argument array.
    static qorvax::String* Format(const char* format, std::initializer_list<qorvax::Object*> args);

    QORVAX_CLASS(ApiString, qorvax::Object, "TovraEngine.dll", "TovraEngine", "ApiString")
    {
        c.Sealed();
        c.Method("Format", static_cast<qorvax::String* (*)(qorvax::String*, qorvax::Array<qorvax::Object*>*)>(&ApiString::Format));
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::ApiString);
