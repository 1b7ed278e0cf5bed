#pragma once
// Invocation of managed methods from native code: the managed/native boundary.
#include "Kits/Qorvax/Metadata.h"

namespace qorvax
{

class Exception;
struct ThreadRecord;

// Runs the method on the target (null for static methods; the value's address for methods of
// value types) with one pointer per parameter. Answers the result, boxed for value types, or
// null for void. A managed exception is caught here and stored in `*exception` (the answer is
// then null); with `exception` null it propagates as ManagedException.
Object* Invoke(const Method* method, void* target, void** args, Exception** exception);

// Invoke for a method returning a primitive (bool, integers, floating point): the value is stored
// at `result`, which must hold 16 bytes, without boxing it. Answers false, with nothing stored,
// for any other return type and when an exception was caught.
bool InvokeValue(const Method* method, void* target, void** args, void* result, Exception** exception);

// Calls made in a row from native code (an enumerator's MoveNext, then its Current) as one run:
// the calling thread is looked up once, by BeginInvokeRun, and the collector's safe point that
// follows a return to native code is taken once, by EndInvokeRun, when no managed frame is left.
// Each call still has its own managed frame and catches its own exception as Invoke does.
ThreadRecord* BeginInvokeRun();
void EndInvokeRun(ThreadRecord* run);
Object* InvokeInRun(ThreadRecord* run, const Method* method, void* target, void** args, Exception** exception);
bool InvokeValueInRun(ThreadRecord* run, const Method* method, void* target, void** args, void* result,
                      Exception** exception);

// The method `method` resolves to for the object's class (virtual and interface dispatch).
Method* GetVirtualMethod(Object* object, const Method* method);

// Runs the class's parameterless `.ctor`; without `exception` an exception propagates.
void ObjectInit(Object* object, Exception** exception = nullptr);

} // namespace qorvax
