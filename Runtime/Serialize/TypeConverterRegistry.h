#pragma once
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

// Converters from a stored type to a requested type, by (stored type name, requested type name).
// Filled when the persistent manager is created, before any load; read-only afterwards.
void RegisterTypeConverter(const char* storedType, const char* requestedType, TypeConverter converter);
// Null when no converter is registered for the pair.
TypeConverter FindTypeConverter(const char* storedType, const char* requestedType);
// The numeric conversions: float and double both ways, int to float, and every integer pair.
void RegisterBuiltinTypeConverters();
void ClearTypeConverters();
