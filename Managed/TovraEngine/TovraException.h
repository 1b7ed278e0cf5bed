#pragma once
// The engine's own exception class, raised by internal calls for engine-level script errors.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
class TovraException : public qorvax::Exception
{
public:
    static constexpr int32_t kResultCode = -2147467261;

    void ctor()
    {
        _message = qorvax::StringNew(std::string("A Tovra Runtime error occurred!"));
        _HResult = kResultCode;
    }
    void ctor(qorvax::String* message)
    {
        _message = message;
        _HResult = kResultCode;
    }
    void ctor(qorvax::String* message, qorvax::Exception* inner)
    {
        _message = message;
        _innerException = inner;
        _HResult = kResultCode;
    }

    QORVAX_CLASS(TovraException, qorvax::Exception, "TovraEngine.dll", "TovraEngine", "TovraException")
    {
        c.Constructor(static_cast<void (TovraException::*)()>(&TovraException::ctor));
        c.Constructor(static_cast<void (TovraException::*)(qorvax::String*)>(&TovraException::ctor));
        c.Constructor(static_cast<void (TovraException::*)(qorvax::String*, qorvax::Exception*)>(&TovraException::ctor));
    }
};
} // namespace TovraEngine
