#pragma once
// Property-list values (dictionaries, arrays, strings, data, dates, numbers) to managed values and
// back, for the user info of notifications. Values nested deeper than kPropertyListMaxNesting
// levels convert to null (and are then left out), so a hostile payload or a managed list holding
// itself cannot exhaust the stack. Unsupported kinds raise TovraException "Invalid key/value type."
// in the calling script.
#include <memory>

#include "Kits/UIKit/Foundation.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

constexpr int kPropertyListMaxNesting = 10;

// 100-nanosecond ticks from 0001-01-01 to the reference date 2001-01-01.
constexpr int64_t kTicksAtReferenceDate = 631139040000000000LL;

// Dictionary: a Hashtable; array: an ArrayList (null elements skipped); string; data: an ArrayList
// of boxed bytes; date: a DateTime; number by its type code ("c" Boolean, "i" Int32, "q" Int64,
// "f" Single, "d" Double, any other null). Null for null.
ScriptingObjectPtr NSObjectToManaged(const uikit::id& value);
ScriptingObjectPtr NSDictionaryToHashtable(const uikit::NSDictionary& dictionary);

// IDictionary, IList (a non-empty list of bytes becomes data), String, DateTime (as universal
// time), Int32, Int64, Single, Double and Boolean. Null for null.
uikit::id ManagedToNSObject(ScriptingObjectPtr object);
std::shared_ptr<const uikit::NSDictionary> ManagedDictionaryToNSDictionary(ScriptingObjectPtr dictionary);

// Ticks of a moment given as seconds since the reference date, truncated toward zero; a product
// that lands a rounding error short of a whole tick counts as that tick, so dates round-trip.
int64_t TicksFromReferenceSeconds(double seconds);
double ReferenceSecondsFromTicks(int64_t ticks);
