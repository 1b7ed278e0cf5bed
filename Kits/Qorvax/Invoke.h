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

// An enumerator's step as one crossing of the boundary: MoveNext (a method answering bool) and,
// when it answered true and `proceed(context)` still agrees (the caller may have given the step up
// meanwhile), Current, under one managed frame. `*more` is MoveNext's answer; the result is
// Current's value (null when it was not read). An exception from either call is caught into
// `*exception`, which is required; the result is null and `*more` false then.
Object* InvokeMoveNext(const Method* moveNext, const Method* current, void* target, bool (*proceed)(void*),
                       void* context, bool* more, Exception** exception);

// The method `method` resolves to for the object's class (virtual and interface dispatch).
Method* GetVirtualMethod(Object* object, const Method* method);

// Runs the class's parameterless `.ctor`; without `exception` an exception propagates.
void ObjectInit(Object* object, Exception** exception = nullptr);

} // namespace qorvax
