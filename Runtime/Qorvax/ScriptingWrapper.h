#pragma once
// The scripting wrapper layer: every engine use of the managed runtime goes through these
// functions, each one runtime operation plus the engine's conventions (null handling, string
// conversion, array element addressing).
#include <string>
#include <vector>

#include "Runtime/Qorvax/ScriptingTypes.h"

class Object;
class UTF16String;

// Arrays. Element i of an array with elements of `size` bytes lies after the runtime's array header.
size_t ScriptingArrayLength(ScriptingArrayPtr array); // 0 for null
size_t ScriptingArrayLengthRaw(ScriptingArrayPtr array);
void* ScriptingArrayElementAddress(ScriptingArrayPtr array, size_t index, size_t elementSize);
ScriptingObjectPtr ScriptingArrayGetRef(ScriptingArrayPtr array, size_t index);
void ScriptingArraySetRef(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr value);
// The element size is derived by the runtime; the argument is accepted for the callers' symmetry.
ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, int elementSize, size_t length);
// For a caller that writes every element before returning the array: elements holding no
// references may start with old bytes.
ScriptingArrayPtr ScriptingArrayNewForOverwrite(ScriptingClassPtr elementClass, size_t length);
ScriptingClassPtr ScriptingArrayClassGet(ScriptingClassPtr elementClass, int rank);
// Bytes one element of the class takes in an array, by its type code; -1 for codes that have none.
int ScriptingClassGetElementSize(ScriptingClassPtr klass);
int ScriptingArrayClassGetElementSize(ScriptingClassPtr arrayClass);

// Strings.
ScriptingStringPtr ScriptingStringNew(const char* utf8);
ScriptingStringPtr ScriptingStringNewLength(const char* utf8, size_t byteCount);
// Empty for null. Surrogate pairs become four-byte sequences, a lone surrogate three bytes of its value.
std::string ScriptingStringToUTF8(ScriptingStringPtr text);
// Points the text at the managed string's own characters, freeing what it owned first; null or empty
// gives the empty text. The managed string must outlive the use.
void ScriptingStringBorrowUTF16(ScriptingStringPtr text, UTF16String& out);

// A string argument of an internal call.
// A string argument of an internal call, as the managed caller passes it (one pointer).
struct ScriptingStringArg
{
    ScriptingStringPtr str;
    bool IsNull() const { return str == nullptr; }
    // Owned UTF-8; empty for null. The two names are one conversion.
    std::string ToUTF8() const { return ScriptingStringToUTF8(str); }
    std::string ToString() const { return ScriptingStringToUTF8(str); }
};

// Objects.
ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass);       // null when allocation raises
ScriptingObjectPtr ScriptingObjectNewOrNull(ScriptingClassPtr klass); // also null for a null class
void ScriptingRuntimeObjectInit(ScriptingObjectPtr object);           // an exception propagates
void ScriptingRuntimeObjectInitCaptured(ScriptingObjectPtr object, ScriptingExceptionPtr* exception);
void ScriptingRuntimeObjectInitLogged(ScriptingObjectPtr object);
ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object);
ScriptingObjectPtr ScriptingValueBox(ScriptingClassPtr valueClass, const void* value);
void* ScriptingObjectUnbox(ScriptingObjectPtr boxed);
ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method);
// The fields of a managed engine object: its instance ID then its cached native object, after the
// object header. Getters answer null and 0 for null.
Object* ScriptingObjectGetCachedPtr(ScriptingObjectPtr object);
int ScriptingObjectGetInstanceID(ScriptingObjectPtr object);
void ScriptingObjectSetCachedPtr(ScriptingObjectPtr object, Object* native);
void ScriptingObjectSetInstanceID(ScriptingObjectPtr object, int instanceID);
// The native record a managed owner keeps in its first field; null for a null object.
void* ScriptingObjectGetNativeRecord(ScriptingObjectPtr object);
void ScriptingObjectSetNativeRecord(ScriptingObjectPtr object, void* record);
// The first instance field of an object, right after its header.
void* ScriptingObjectFirstFieldAddress(ScriptingObjectPtr object);

// Classes.
ScriptingClassPtr ScriptingClassFromName(ScriptingImagePtr image, const char* namespaceName,
                                         const char* name);
const char* ScriptingClassGetName(ScriptingClassPtr klass);
const char* ScriptingClassGetNamespace(ScriptingClassPtr klass);
ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass);
const char* ScriptingClassGetAssemblyName(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassGetDeclaringType(ScriptingClassPtr klass);
uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass);
bool ScriptingClassIsValueType(ScriptingClassPtr klass);
bool ScriptingClassIsEnum(ScriptingClassPtr klass);
bool ScriptingClassIsAbstract(ScriptingClassPtr klass);
// Also true for a generic type parameter.
bool ScriptingClassIsInterface(ScriptingClassPtr klass);
bool ScriptingClassIsGenericDefinition(ScriptingClassPtr klass);
bool ScriptingClassIsGenericInstance(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassGetEnumBaseType(ScriptingClassPtr klass);
int ScriptingClassGetInstanceSize(ScriptingClassPtr klass);
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr other);
bool ScriptingClassHasParent(ScriptingClassPtr klass, ScriptingClassPtr parent);
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass);
void ScriptingClassGetFields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& fields);
ScriptingFieldPtr ScriptingClassGetField(ScriptingClassPtr klass, const char* name);
void ScriptingClassGetMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodHandle>& methods);
ScriptingTypePtr ScriptingClassGetType(ScriptingClassPtr klass);
ScriptingObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassFromSystemType(ScriptingObjectPtr systemType); // null for null
ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type);
bool ScriptingClassIsGenericList(ScriptingClassPtr klass);
ScriptingFieldPtr ScriptingGenericListItemsField(ScriptingClassPtr klass);

// Methods, fields and types.
const char* ScriptingMethodGetName(ScriptingMethodPtr method);
ScriptingClassPtr ScriptingMethodGetClass(ScriptingMethodPtr method);
ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method);
int ScriptingMethodParameterCount(ScriptingMethodPtr method);
ScriptingTypePtr ScriptingMethodGetParameterType(ScriptingMethodPtr method, int index); // null past the end
bool ScriptingMethodIsInstance(ScriptingMethodPtr method);
bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass);
const char* ScriptingFieldGetName(ScriptingFieldPtr field);
ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field);
ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field);
int ScriptingFieldGetOffset(ScriptingFieldPtr field);
int ScriptingFieldGetFlags(ScriptingFieldPtr field);
bool ScriptingFieldIsPublic(ScriptingFieldPtr field);
bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass);
// The instances of the field's attributes of that class that were declared with arguments.
void ScriptingFieldGetAttributeInstances(ScriptingFieldPtr field, ScriptingClassPtr attributeClass,
                                         std::vector<ScriptingObjectPtr>& instances);
int ScriptingTypeGetTypeEnum(ScriptingTypePtr type);
ScriptingClassPtr ScriptingTypeGetClassOrElementClass(ScriptingTypePtr type);
// Newly allocated; free it with ScriptingFree.
char* ScriptingTypeGetName(ScriptingTypePtr type);
void ScriptingFree(void* memory);
void FormatUnsupportedEnumFieldMessage(ScriptingFieldPtr field, std::string& message);

// Exceptions: a new exception of (image, namespace, class) with its message, null when that is no
// exception class; raising unwinds to the managed caller and does not return.
ScriptingExceptionPtr ScriptingExceptionFromName(ScriptingImagePtr image, const char* namespaceName,
                                                 const char* className, const char* message);
[[noreturn]] void ScriptingRaiseException(ScriptingExceptionPtr exception);

// Garbage-collector handles and collection.
ScriptingGCHandle ScriptingGCHandleNew(ScriptingObjectPtr object);
ScriptingObjectPtr ScriptingGCHandleGetTarget(ScriptingGCHandle handle);
void ScriptingGCHandleFree(ScriptingGCHandle handle);
void ScriptingGCCollect();
// Runs a native wait of an attached thread; a collection meanwhile does not wait for the thread.
void ScriptingRunBlocking(void (*wait)(void* context), void* context);

struct ScriptingLivenessState;
typedef void (*ScriptingLivenessBatchCallback)(ScriptingObjectPtr* objects, int count, void* userData);
typedef void (*ScriptingLivenessWorldCallback)();
ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, int maxObjects,
                                               ScriptingLivenessBatchCallback callback, void* userData,
                                               ScriptingLivenessWorldCallback stopWorld,
                                               ScriptingLivenessWorldCallback startWorld);
void ScriptingLivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state);
void ScriptingLivenessFromStatics(ScriptingLivenessState* state);
void ScriptingLivenessEnd(ScriptingLivenessState* state);

// Domain, images and threads.
ScriptingDomainPtr ScriptingGetRootDomain();
ScriptingImagePtr ScriptingGetCorlibImage();
// The image of the assembly of that name (".dll" then ".exe" tried); null when it cannot be opened.
ScriptingImagePtr ScriptingAssemblyOpenImage(ScriptingDomainPtr domain, const char* name);
ScriptingThreadPtr ScriptingThreadCurrent(); // null when the calling thread is not attached
ScriptingThreadPtr ScriptingThreadAttach(ScriptingDomainPtr domain);
void ScriptingThreadDetach(ScriptingThreadPtr thread);
// Counted attachment through a table of four threads; null when all four belong to other threads.
ScriptingThreadPtr ScriptingAttachCurrentThreadCounted(ScriptingDomainPtr domain);
// True when the calling thread held an entry.
bool ScriptingDetachCurrentThreadCounted();
void ScriptingRegisterInternalCall(const char* name, const void* function);
