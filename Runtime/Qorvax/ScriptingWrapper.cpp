#include "Runtime/Qorvax/ScriptingWrapper.h"

#include "Kits/Qorvax/Qorvax.h"
#include "Kits/Qorvax/Reflection.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Core/UTF16String.h"
#include "Runtime/Qorvax/ScriptingExceptions.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"

using namespace scripting_detail;

// Arrays

size_t ScriptingArrayLength(ScriptingArrayPtr array)
{
    return array != nullptr ? static_cast<const qorvax::ArrayBase*>(Kit(array))->GetLength() : 0;
}

size_t ScriptingArrayLengthRaw(ScriptingArrayPtr array)
{
    return static_cast<qorvax::ArrayBase*>(Kit(array))->GetLength();
}

void* ScriptingArrayElementAddress(ScriptingArrayPtr array, size_t index, size_t elementSize)
{
    return reinterpret_cast<char*>(array) + qorvax::kArrayHeaderSize + index * elementSize;
}

ScriptingObjectPtr ScriptingArrayGetRef(ScriptingArrayPtr array, size_t index)
{
    return *static_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(array, index, sizeof(void*)));
}

void ScriptingArraySetRef(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr value)
{
    *static_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(array, index, sizeof(void*))) = value;
}

ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, int, size_t length)
{
    return Engine(qorvax::ArrayNew(Kit(elementClass), static_cast<intptr_t>(length)));
}

ScriptingArrayPtr ScriptingArrayNewForOverwrite(ScriptingClassPtr elementClass, size_t length)
{
    return Engine(qorvax::ArrayNewForOverwrite(Kit(elementClass), static_cast<intptr_t>(length)));
}

ScriptingClassPtr ScriptingArrayClassGet(ScriptingClassPtr elementClass, int rank)
{
    return Engine(Kit(elementClass)->GetArrayClass(rank));
}

int ScriptingClassGetElementSize(ScriptingClassPtr klass)
{
    // References take the pointer size and value types their data without the object header.
    return Kit(klass)->GetElementSize();
}

int ScriptingArrayClassGetElementSize(ScriptingClassPtr arrayClass)
{
    return Kit(arrayClass)->GetArrayElementSize();
}

// Strings

ScriptingStringPtr ScriptingStringNew(const char* utf8)
{
    return Engine(qorvax::StringNew(utf8));
}

ScriptingStringPtr ScriptingStringNewLength(const char* utf8, size_t byteCount)
{
    return Engine(qorvax::StringNewLength(utf8, byteCount));
}

std::string ScriptingStringToUTF8(ScriptingStringPtr text)
{
    return qorvax::StringToUTF8(static_cast<const qorvax::String*>(Kit(text)));
}

void ScriptingStringBorrowUTF16(ScriptingStringPtr text, UTF16String& out)
{
    const qorvax::String* string = static_cast<const qorvax::String*>(Kit(text));
    static_assert(sizeof(char16_t) == sizeof(uint16_t));
    out.BorrowFrom(reinterpret_cast<const uint16_t*>(qorvax::StringChars(string)), qorvax::StringLength(string));
}

// Objects

ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass)
{
    return Engine(qorvax::ObjectNewOrNull(Kit(klass)));
}

ScriptingObjectPtr ScriptingObjectNewOrNull(ScriptingClassPtr klass)
{
    return klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
}

void ScriptingRuntimeObjectInit(ScriptingObjectPtr object)
{
    qorvax::ObjectInit(Kit(object));
}

void ScriptingRuntimeObjectInitCaptured(ScriptingObjectPtr object, ScriptingExceptionPtr* exception)
{
    qorvax::Exception* raised = nullptr;
    qorvax::ObjectInit(Kit(object), &raised);
    if (exception != nullptr) *exception = Engine(raised);
}

void ScriptingRuntimeObjectInitLogged(ScriptingObjectPtr object)
{
    if (object == nullptr) return;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingRuntimeObjectInitCaptured(object, &exception);
    if (exception != nullptr) LogScriptingException(exception, 0, "");
}

ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object)
{
    return Engine(Kit(object)->GetClass());
}

ScriptingObjectPtr ScriptingValueBox(ScriptingClassPtr valueClass, const void* value)
{
    return Engine(qorvax::Box(Kit(valueClass), value));
}

void* ScriptingObjectUnbox(ScriptingObjectPtr boxed)
{
    return reinterpret_cast<char*>(boxed) + qorvax::kObjectHeaderSize;
}

ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    return Engine(qorvax::GetVirtualMethod(Kit(object), Kit(method)));
}

namespace
{
// The managed engine object's own fields follow the object header: the instance ID, then the
// cached native pointer at the next pointer-aligned offset.
constexpr size_t kInstanceIDOffset = qorvax::kObjectHeaderSize;
constexpr size_t kCachedPtrOffset = qorvax::kObjectHeaderSize + sizeof(void*);

template <class T> T& EngineObjectField(ScriptingObjectPtr object, size_t offset)
{
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + offset);
}
} // namespace

Object* ScriptingObjectGetCachedPtr(ScriptingObjectPtr object)
{
    return object != nullptr ? EngineObjectField<Object*>(object, kCachedPtrOffset) : nullptr;
}

int ScriptingObjectGetInstanceID(ScriptingObjectPtr object)
{
    return object != nullptr ? EngineObjectField<int32_t>(object, kInstanceIDOffset) : 0;
}

void ScriptingObjectSetCachedPtr(ScriptingObjectPtr object, Object* native)
{
    EngineObjectField<Object*>(object, kCachedPtrOffset) = native;
}

void ScriptingObjectSetInstanceID(ScriptingObjectPtr object, int instanceID)
{
    EngineObjectField<int32_t>(object, kInstanceIDOffset) = instanceID;
}

void* ScriptingObjectGetNativeRecord(ScriptingObjectPtr object)
{
    return object != nullptr ? EngineObjectField<void*>(object, qorvax::kObjectHeaderSize) : nullptr;
}

void ScriptingObjectSetNativeRecord(ScriptingObjectPtr object, void* record)
{
    EngineObjectField<void*>(object, qorvax::kObjectHeaderSize) = record;
}

void* ScriptingObjectFirstFieldAddress(ScriptingObjectPtr object)
{
    return &EngineObjectField<unsigned char>(object, qorvax::kObjectHeaderSize);
}

// Classes

ScriptingClassPtr ScriptingClassFromName(ScriptingImagePtr image, const char* namespaceName, const char* name)
{
    return Engine(qorvax::FindClass(Kit(image), namespaceName, name));
}

const char* ScriptingClassGetName(ScriptingClassPtr klass)
{
    return Kit(klass)->GetName().c_str();
}

const char* ScriptingClassGetNamespace(ScriptingClassPtr klass)
{
    return Kit(klass)->GetNamespace().c_str();
}

ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass)
{
    return Engine(Kit(klass)->GetImage());
}

const char* ScriptingClassGetAssemblyName(ScriptingClassPtr klass)
{
    qorvax::Image* image = Kit(klass)->GetImage();
    return image != nullptr ? image->GetName().c_str() : "";
}

ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass)
{
    return Engine(Kit(klass)->GetParent());
}

ScriptingClassPtr ScriptingClassGetDeclaringType(ScriptingClassPtr klass)
{
    return Engine(Kit(klass)->GetDeclaringType());
}

uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass)
{
    return Kit(klass)->GetFlags();
}

bool ScriptingClassIsValueType(ScriptingClassPtr klass)
{
    return Kit(klass)->IsValueType();
}

bool ScriptingClassIsEnum(ScriptingClassPtr klass)
{
    return Kit(klass)->IsEnum();
}

bool ScriptingClassIsAbstract(ScriptingClassPtr klass)
{
    return Kit(klass)->IsAbstract();
}

bool ScriptingClassIsInterface(ScriptingClassPtr klass)
{
    const qorvax::Class* k = Kit(klass);
    const qorvax::ElementType code = k->GetType()->code;
    return k->IsInterface() || code == qorvax::ElementType::Var || code == qorvax::ElementType::MVar;
}

bool ScriptingClassIsGenericDefinition(ScriptingClassPtr klass)
{
    return Kit(klass)->IsGenericDefinition();
}

bool ScriptingClassIsGenericInstance(ScriptingClassPtr klass)
{
    return Kit(klass)->IsGenericInstance();
}

ScriptingClassPtr ScriptingClassGetEnumBaseType(ScriptingClassPtr klass)
{
    return Engine(Kit(klass)->GetEnumBaseType());
}

int ScriptingClassGetInstanceSize(ScriptingClassPtr klass)
{
    return Kit(klass)->GetInstanceSize();
}

bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr other)
{
    return Kit(klass)->IsSubclassOf(Kit(other));
}

bool ScriptingClassHasParent(ScriptingClassPtr klass, ScriptingClassPtr parent)
{
    return Kit(klass)->HasParent(Kit(parent));
}

bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass)
{
    return Kit(klass)->HasAttribute(Kit(attributeClass));
}

void ScriptingClassGetFields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& fields)
{
    for (qorvax::Field* field : Kit(klass)->GetFields())
        fields.push_back(Engine(field));
}

ScriptingFieldPtr ScriptingClassGetField(ScriptingClassPtr klass, const char* name)
{
    return Engine(Kit(klass)->GetField(name));
}

void ScriptingClassGetMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodHandle>& methods)
{
    for (qorvax::Method* method : Kit(klass)->GetMethods())
        methods.push_back(ScriptingMethodHandle(Engine(method)));
}

ScriptingTypePtr ScriptingClassGetType(ScriptingClassPtr klass)
{
    return Engine(Kit(klass)->GetType());
}

ScriptingObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass)
{
    return Engine(Kit(klass)->GetSystemType());
}

ScriptingClassPtr ScriptingClassFromSystemType(ScriptingObjectPtr systemType)
{
    return systemType != nullptr ? Engine(qorvax::ClassFromSystemType(Kit(systemType))) : nullptr;
}

ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type)
{
    return Engine(Kit(type)->klass);
}

bool ScriptingClassIsGenericList(ScriptingClassPtr klass)
{
    const qorvax::Class* k = Kit(klass);
    return k->GetName() == "List`1" && k->GetImage() == qorvax::GetCorlibImage();
}

ScriptingFieldPtr ScriptingGenericListItemsField(ScriptingClassPtr klass)
{
    if (!ScriptingClassIsGenericList(klass)) return nullptr;
    std::vector<ScriptingFieldPtr> fields;
    ScriptingClassGetFields(klass, fields);
    return fields.size() > 1 ? fields[1] : nullptr;
}

// Methods, fields and types

const char* ScriptingMethodGetName(ScriptingMethodPtr method)
{
    return Kit(method)->GetName().c_str();
}

ScriptingClassPtr ScriptingMethodGetClass(ScriptingMethodPtr method)
{
    return Engine(Kit(method)->GetClass());
}

ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method)
{
    return Engine(Kit(method)->GetReturnType());
}

int ScriptingMethodParameterCount(ScriptingMethodPtr method)
{
    return Kit(method)->GetParameterCount();
}

ScriptingTypePtr ScriptingMethodGetParameterType(ScriptingMethodPtr method, int index)
{
    return Engine(Kit(method)->GetParameterType(index));
}

bool ScriptingMethodIsInstance(ScriptingMethodPtr method)
{
    return Kit(method)->IsInstance();
}

bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    return Kit(method)->HasAttribute(Kit(attributeClass));
}

const char* ScriptingFieldGetName(ScriptingFieldPtr field)
{
    return Kit(field)->GetName().c_str();
}

ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field)
{
    return Engine(Kit(field)->GetType());
}

ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field)
{
    return Engine(Kit(field)->GetParent());
}

int ScriptingFieldGetOffset(ScriptingFieldPtr field)
{
    return Kit(field)->GetOffset();
}

int ScriptingFieldGetFlags(ScriptingFieldPtr field)
{
    return Kit(field)->GetFlags();
}

bool ScriptingFieldIsPublic(ScriptingFieldPtr field)
{
    return (ScriptingFieldGetFlags(field) & 0xf) == 6;
}

bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass)
{
    return Kit(field)->HasAttribute(Kit(attributeClass));
}

void ScriptingFieldGetAttributeInstances(ScriptingFieldPtr field, ScriptingClassPtr attributeClass,
                                         std::vector<ScriptingObjectPtr>& instances)
{
    for (const qorvax::CustomAttribute& attribute : Kit(field)->GetAttributes())
    {
        if (attribute.klass != Kit(attributeClass)) continue;
        if (qorvax::Object* instance = qorvax::AttributeInstance(attribute)) instances.push_back(Engine(instance));
    }
}

int ScriptingTypeGetTypeEnum(ScriptingTypePtr type)
{
    return static_cast<int>(Kit(type)->code);
}

ScriptingClassPtr ScriptingTypeGetClassOrElementClass(ScriptingTypePtr type)
{
    return Engine(qorvax::TypeGetClassOrElementClass(Kit(type)));
}

char* ScriptingTypeGetName(ScriptingTypePtr type)
{
    return qorvax::TypeGetNameAllocated(Kit(type));
}

void ScriptingFree(void* memory)
{
    qorvax::RuntimeFree(memory);
}

void FormatUnsupportedEnumFieldMessage(ScriptingFieldPtr field, std::string& message)
{
    char* typeName = ScriptingTypeGetName(ScriptingFieldGetType(field));
    message =
        FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'", typeName,
                     ScriptingFieldGetName(field), ScriptingClassGetName(ScriptingFieldGetParent(field)));
    ScriptingFree(typeName);
}

// Garbage-collector handles and collection

ScriptingGCHandle ScriptingGCHandleNew(ScriptingObjectPtr object)
{
    return qorvax::GCHandleNew(Kit(object), true);
}

ScriptingObjectPtr ScriptingGCHandleGetTarget(ScriptingGCHandle handle)
{
    return Engine(qorvax::GCHandleGetTarget(handle));
}

void ScriptingGCHandleFree(ScriptingGCHandle handle)
{
    qorvax::GCHandleFree(handle);
}

void ScriptingGCCollect()
{
    qorvax::GCCollect();
}

void ScriptingRunBlocking(void (*wait)(void* context), void* context)
{
    qorvax::RunBlocking(wait, context);
}

struct ScriptingLivenessState
{
    qorvax::LivenessState* kit;
    ScriptingLivenessBatchCallback callback;
    void* userData;
};

ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, int maxObjects,
                                               ScriptingLivenessBatchCallback callback, void* userData,
                                               ScriptingLivenessWorldCallback stopWorld,
                                               ScriptingLivenessWorldCallback startWorld)
{
    auto* state = new ScriptingLivenessState{nullptr, callback, userData};
    state->kit = qorvax::LivenessBegin(
        Kit(filter), maxObjects,
        [](qorvax::Object** objects, int32_t count, void* context)
        {
            auto* self = static_cast<ScriptingLivenessState*>(context);
            if (self->callback != nullptr)
                self->callback(reinterpret_cast<ScriptingObjectPtr*>(objects), count, self->userData);
        },
        state, stopWorld, startWorld);
    return state;
}

void ScriptingLivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state)
{
    qorvax::LivenessFromRoot(Kit(root), state->kit);
}

void ScriptingLivenessFromStatics(ScriptingLivenessState* state)
{
    qorvax::LivenessFromStatics(state->kit);
}

void ScriptingLivenessEnd(ScriptingLivenessState* state)
{
    qorvax::LivenessEnd(state->kit);
    delete state;
}

// Exceptions

ScriptingExceptionPtr ScriptingExceptionFromName(ScriptingImagePtr image, const char* namespaceName,
                                                 const char* className, const char* message)
{
    return Engine(qorvax::ExceptionFromName(Kit(image), namespaceName, className, message));
}

void ScriptingRaiseException(ScriptingExceptionPtr exception)
{
    qorvax::Raise(static_cast<qorvax::Exception*>(Kit(exception)));
}

// Domain, images and threads

ScriptingDomainPtr ScriptingGetRootDomain()
{
    return Engine(qorvax::GetRootDomain());
}

ScriptingImagePtr ScriptingGetCorlibImage()
{
    return Engine(qorvax::GetCorlibImage());
}

ScriptingImagePtr ScriptingAssemblyOpenImage(ScriptingDomainPtr domain, const char* name)
{
    qorvax::Assembly* assembly = qorvax::AssemblyOpen(Kit(domain), name != nullptr ? name : "");
    return assembly != nullptr ? Engine(qorvax::AssemblyGetImage(assembly)) : nullptr;
}

ScriptingThreadPtr ScriptingThreadCurrent()
{
    return Engine(qorvax::ThreadCurrent());
}

ScriptingThreadPtr ScriptingThreadAttach(ScriptingDomainPtr domain)
{
    return Engine(qorvax::ThreadAttach(Kit(domain)));
}

void ScriptingThreadDetach(ScriptingThreadPtr thread)
{
    qorvax::ThreadDetach(Kit(thread));
}

void ScriptingRegisterInternalCall(const char* name, const void* function)
{
    qorvax::RegisterInternalCall(name, function);
}
