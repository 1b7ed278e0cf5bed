#include "Kits/Qorvax/Exception.h"

#include "Kits/Qorvax/Core.h"
#include "Kits/Qorvax/Invoke.h"
#include "Kits/Qorvax/Runtime.h"
#include "Kits/Qorvax/Thread.h"

namespace qorvax
{

String* Exception::ToString()
{
    std::string text = GetClass()->GetFullName();
    std::string message = GetMessage();
    if (!message.empty())
        text += ": " + message;
    std::string trace = GetStackTrace();
    if (!trace.empty())
        text += "\n" + trace;
    return StringNew(text);
}

ManagedException::ManagedException(Exception* exception) : m_Handle(GCHandleNew(exception))
{
}

ManagedException::ManagedException(const ManagedException& other)
    : std::exception(other), m_Handle(GCHandleNew(other.Get()))
{
}

ManagedException::~ManagedException()
{
    GCHandleFree(m_Handle);
}

Exception* ManagedException::Get() const
{
    return static_cast<Exception*>(GCHandleGetTarget(m_Handle));
}

Exception* ExceptionFromName(Image* image, const char* nameSpace, const char* name, const char* message)
{
    Class* klass = FindClass(image, nameSpace, name);
    if (!klass || !klass->IsSubclassOf(ClassOf<Exception>()))
        return nullptr;
    auto* exception = static_cast<Exception*>(ObjectNew(klass));
    ObjectInit(exception);
    exception->_message = StringNew(message ? message : "");
    return exception;
}

void Raise(Exception* exception)
{
    if (!exception)
        exception = static_cast<Exception*>(
            ExceptionFromName(GetCorlibImage(), "System", "NullReferenceException", ""));
    if (!exception->_stackTrace)
        exception->_stackTrace = StringNew(CurrentStackTrace());
    throw ManagedException(exception);
}

void RaiseByName(const char* nameSpace, const char* name, const std::string& message)
{
    Exception* exception = ExceptionFromName(GetCorlibImage(), nameSpace, name, message.c_str());
    if (!exception)
        exception = ExceptionFromName(GetCorlibImage(), "System", "Exception", message.c_str());
    Raise(exception);
}

void RaiseNullReference(const char* message)
{
    RaiseByName("System", "NullReferenceException", message ? message : "");
}

void RaiseArgument(const std::string& message)
{
    RaiseByName("System", "ArgumentException", message);
}

void RaiseArgumentNull(const char* parameter)
{
    Exception* e = ExceptionFromName(GetCorlibImage(), "System", "ArgumentNullException",
                                     (std::string("Value cannot be null.\nParameter name: ") + parameter).c_str());
    static_cast<ArgumentException*>(e)->_paramName = StringNew(parameter);
    Raise(e);
}

void RaiseArgumentOutOfRange(const char* parameter, const std::string& message)
{
    std::string text = message.empty() ? "Argument is out of range." : message;
    Exception* e = ExceptionFromName(GetCorlibImage(), "System", "ArgumentOutOfRangeException",
                                     (text + "\nParameter name: " + parameter).c_str());
    static_cast<ArgumentException*>(e)->_paramName = StringNew(parameter);
    Raise(e);
}

void RaiseInvalidOperation(const std::string& message)
{
    RaiseByName("System", "InvalidOperationException", message);
}

void RaiseInvalidCast(Class* from, Class* to)
{
    RaiseByName("System", "InvalidCastException",
                "Unable to cast object of type '" + from->GetFullName() + "' to type '" + to->GetFullName() + "'.");
}

void RaiseFormat(const std::string& message)
{
    RaiseByName("System", "FormatException", message);
}

void RaiseOverflow(const std::string& message)
{
    RaiseByName("System", "OverflowException", message);
}

void RaiseNotSupported(const std::string& message)
{
    RaiseByName("System", "NotSupportedException", message);
}

void RaiseNotImplemented(const std::string& message)
{
    RaiseByName("System", "NotImplementedException", message);
}

void RaiseMissingMethod(const std::string& message)
{
    RaiseByName("System", "MissingMethodException", message);
}

void RaiseIO(const char* name, const std::string& message)
{
    RaiseByName("System.IO", name, message);
}

} // namespace qorvax

QORVAX_DESCRIBE_CLASS(qorvax::Exception);
QORVAX_DESCRIBE_CLASS(qorvax::ArgumentException);
