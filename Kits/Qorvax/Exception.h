#pragma once
// Managed exceptions: System.Exception and its family, created by name and raised by throwing a
// C++ exception that carries the managed object.
#include "Kits/Qorvax/Heap.h"
#include "Kits/Qorvax/String.h"

#include <exception>
#include <string>

namespace qorvax
{

class Exception : public Object
{
public:
    String* _message;
    Exception* _innerException;
    String* _stackTrace;
    int32_t _HResult;

    std::string GetMessage() const { return StringToUTF8(_message); }
    std::string GetStackTrace() const { return StringToUTF8(_stackTrace); }
    void ctor() {}
    void ctor(String* message) { _message = message; }
    String* get_Message() { return _message; }
    String* get_StackTrace() { return _stackTrace; }
    String* ToString();

    QORVAX_CLASS(Exception, Object, "mscorlib.dll", "System", "Exception")
    {
        c.Field("_message", &Exception::_message, kFieldPrivate);
        c.Field("_innerException", &Exception::_innerException, kFieldPrivate);
        c.Field("_stackTrace", &Exception::_stackTrace, kFieldPrivate);
        c.Field("_HResult", &Exception::_HResult, kFieldPrivate);
        c.Constructor(static_cast<void (Exception::*)()>(&Exception::ctor));
        c.Property("Message", &Exception::get_Message);
        c.Property("StackTrace", &Exception::get_StackTrace);
        c.VirtualMethod("ToString", &Exception::ToString);
    }
};

// The C++ side of a raised managed exception. It keeps the exception alive with a strong handle
// while it unwinds.
class ManagedException : public std::exception
{
public:
    explicit ManagedException(Exception* exception);
    ManagedException(const ManagedException& other);
    ManagedException& operator=(const ManagedException&) = delete;
    ~ManagedException() override;
    Exception* Get() const;
    const char* what() const noexcept override { return "managed exception"; }

private:
    GCHandle m_Handle;
};

// Creates an exception of (image, namespace, class) with a message; null when the class is not
// found or is no exception class.
Exception* ExceptionFromName(Image* image, const char* nameSpace, const char* name, const char* message);
// Raises: records the managed stack trace (when not yet set) and unwinds to the managed caller or
// the nearest invocation boundary.
[[noreturn]] void Raise(Exception* exception);
// Raises an exception of a core-library class by namespace and name.
[[noreturn]] void RaiseByName(const char* nameSpace, const char* name, const std::string& message);
[[noreturn]] void RaiseNullReference(const char* message);
[[noreturn]] void RaiseArgument(const std::string& message);
[[noreturn]] void RaiseArgumentNull(const char* parameter);
[[noreturn]] void RaiseArgumentOutOfRange(const char* parameter, const std::string& message = {});
[[noreturn]] void RaiseInvalidOperation(const std::string& message);
[[noreturn]] void RaiseInvalidCast(Class* from, Class* to);
[[noreturn]] void RaiseFormat(const std::string& message);
[[noreturn]] void RaiseOverflow(const std::string& message = "Arithmetic operation resulted in an overflow.");
[[noreturn]] void RaiseNotSupported(const std::string& message);
[[noreturn]] void RaiseNotImplemented(const std::string& message = "The method or operation is not implemented.");
[[noreturn]] void RaiseMissingMethod(const std::string& message);
[[noreturn]] void RaiseIO(const char* name, const std::string& message);

// Exception classes that differ from their base only by name.
#define QORVAX_EXCEPTION_CLASS(Self, Parent, NameSpace, Name)                                             \
    class Self : public Parent                                                                             \
    {                                                                                                      \
        QORVAX_CLASS(Self, Parent, "mscorlib.dll", NameSpace, Name)                                        \
        {                                                                                                  \
            c.Constructor(static_cast<void (Exception::*)()>(&Exception::ctor));                           \
        }                                                                                                  \
    }

QORVAX_EXCEPTION_CLASS(SystemException, Exception, "System", "SystemException");
QORVAX_EXCEPTION_CLASS(NullReferenceException, SystemException, "System", "NullReferenceException");
QORVAX_EXCEPTION_CLASS(InvalidOperationException, SystemException, "System", "InvalidOperationException");
QORVAX_EXCEPTION_CLASS(ObjectDisposedException, InvalidOperationException, "System", "ObjectDisposedException");
QORVAX_EXCEPTION_CLASS(InvalidCastException, SystemException, "System", "InvalidCastException");
QORVAX_EXCEPTION_CLASS(IndexOutOfRangeException, SystemException, "System", "IndexOutOfRangeException");
QORVAX_EXCEPTION_CLASS(FormatException, SystemException, "System", "FormatException");
QORVAX_EXCEPTION_CLASS(ArithmeticException, SystemException, "System", "ArithmeticException");
QORVAX_EXCEPTION_CLASS(OverflowException, ArithmeticException, "System", "OverflowException");
QORVAX_EXCEPTION_CLASS(DivideByZeroException, ArithmeticException, "System", "DivideByZeroException");
QORVAX_EXCEPTION_CLASS(NotSupportedException, SystemException, "System", "NotSupportedException");
QORVAX_EXCEPTION_CLASS(NotImplementedException, SystemException, "System", "NotImplementedException");
QORVAX_EXCEPTION_CLASS(OutOfMemoryException, SystemException, "System", "OutOfMemoryException");
QORVAX_EXCEPTION_CLASS(ExecutionEngineException, SystemException, "System", "ExecutionEngineException");
QORVAX_EXCEPTION_CLASS(MemberAccessException, SystemException, "System", "MemberAccessException");
QORVAX_EXCEPTION_CLASS(MissingMemberException, MemberAccessException, "System", "MissingMemberException");
QORVAX_EXCEPTION_CLASS(MissingMethodException, MissingMemberException, "System", "MissingMethodException");
QORVAX_EXCEPTION_CLASS(KeyNotFoundException, SystemException, "System.Collections.Generic", "KeyNotFoundException");
QORVAX_EXCEPTION_CLASS(SecurityException, SystemException, "System.Security", "SecurityException");
QORVAX_EXCEPTION_CLASS(UnauthorizedAccessException, SystemException, "System", "UnauthorizedAccessException");
QORVAX_EXCEPTION_CLASS(IOException, SystemException, "System.IO", "IOException");
QORVAX_EXCEPTION_CLASS(FileNotFoundException, IOException, "System.IO", "FileNotFoundException");
QORVAX_EXCEPTION_CLASS(DirectoryNotFoundException, IOException, "System.IO", "DirectoryNotFoundException");
QORVAX_EXCEPTION_CLASS(EndOfStreamException, IOException, "System.IO", "EndOfStreamException");
QORVAX_EXCEPTION_CLASS(XmlException, SystemException, "System.Xml", "XmlException");

class ArgumentException : public SystemException
{
public:
    String* _paramName;
    QORVAX_CLASS(ArgumentException, SystemException, "mscorlib.dll", "System", "ArgumentException")
    {
        c.Constructor(static_cast<void (Exception::*)()>(&Exception::ctor));
        c.Field("_paramName", &ArgumentException::_paramName, kFieldPrivate);
    }
};
QORVAX_EXCEPTION_CLASS(ArgumentNullException, ArgumentException, "System", "ArgumentNullException");
QORVAX_EXCEPTION_CLASS(ArgumentOutOfRangeException, ArgumentException, "System", "ArgumentOutOfRangeException");

} // namespace qorvax

QORVAX_DESCRIBED_IN_SOURCE(qorvax::Exception);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::ArgumentException);
