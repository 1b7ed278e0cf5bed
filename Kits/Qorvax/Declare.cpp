#include "Kits/Qorvax/Declare.h"

#include "Kits/Qorvax/Array.h"
#include "Kits/Qorvax/Core.h"
#include "Kits/Qorvax/HeapInternal.h"
#include "Kits/Qorvax/Runtime.h"

#include <unordered_set>

namespace qorvax
{

std::recursive_mutex& detail::ClassBuildMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

const char* InternName(std::string text)
{
    static std::mutex mutex;
    // Names outlive every class and so the program's static destruction: never freed.
    static auto* names = new std::unordered_set<std::string>();
    std::lock_guard<std::mutex> lock(mutex);
    return names->insert(std::move(text)).first->c_str();
}

Class* detail::BuildClassFrom(const ClassRecipe& recipe)
{
    std::lock_guard<std::recursive_mutex> lock(ClassBuildMutex());
    if (Class* done = recipe.ready->load(std::memory_order_acquire))
        return done;
    if (Class* inProgress = *recipe.building)
        return inProgress; // a member of the class refers to the class
    ClassBuilderBase builder(ClassBuilderBase::Create(recipe.name, recipe.kind, recipe.cppSize, recipe.code));
    *recipe.building = builder.GetClass();
    if (recipe.construct)
        builder.SetConstruct(recipe.construct, recipe.destroy);
    recipe.describe(builder.GetClass());
    builder.Finish();
    *recipe.building = nullptr;
    recipe.ready->store(builder.GetClass(), std::memory_order_release);
    return builder.GetClass();
}

int32_t detail::DataMemberOffset(const void* memberPointer)
{
    ptrdiff_t offset;
    std::memcpy(&offset, memberPointer, sizeof offset);
    return static_cast<int32_t>(offset);
}

const char* ClassBuilderBase::AccessorName(const char* prefix, const char* name)
{
    return InternName(std::string(prefix) + name);
}

Class* ClassBuilderBase::Create(const ClassName& name, ClassKind kind, size_t cppSize, ElementType code)
{
    auto* k = new Class();
    k->m_Name = name.name;
    k->m_Namespace = name.nameSpace;
    k->m_Image = GetOrCreateImage(name.image);
    k->m_ByVal = {code, k, false};
    k->m_ByRef = {code, k, true};
    switch (kind)
    {
    case ClassKind::Reference:
        k->m_InstanceSize = static_cast<int32_t>(cppSize);
        break;
    case ClassKind::Interface:
        k->m_Flags |= kTypeInterface | kTypeAbstract;
        break;
    case ClassKind::ValueType:
    case ClassKind::Enum:
    case ClassKind::Primitive:
        k->m_IsValueType = true;
        k->m_Flags |= kTypeSealed;
        k->m_InstanceSize = static_cast<int32_t>(kObjectHeaderSize + cppSize);
        k->m_Parent = kind == ClassKind::Enum ? ClassOf<Enum>() : ClassOf<ValueType>();
        break;
    }
    return k;
}

void ClassBuilderBase::SetTypedConstruct(Class* klass, void (*construct)(void*), void (*destroy)(void*))
{
    std::lock_guard<std::recursive_mutex> lock(detail::ClassBuildMutex());
    if (!klass->m_Layout.typedConstruct)
    {
        klass->m_Layout.construct = construct;
        klass->m_Layout.destroy = destroy;
        klass->m_Layout.typedConstruct = true;
    }
}

void ClassBuilderBase::SetParent(Class* parent)
{
    m_Class->m_Parent = parent;
}

void ClassBuilderBase::SetDeclaringType(Class* outer)
{
    m_Class->m_DeclaringType = outer;
    m_Class->m_Flags = (m_Class->m_Flags & ~uint32_t(7)) | kTypeNestedPublic;
}

void ClassBuilderBase::SetGenericInstance(Class* const* arguments, size_t count)
{
    Class* k = m_Class;
    k->m_GenericArguments.assign(arguments, arguments + count);
    Image* image = k->m_Image;
    Class* definition = image->FindClass(k->m_Namespace, k->m_Name);
    if (!definition)
    {
        definition = new Class();
        definition->m_Name = k->m_Name;
        definition->m_Namespace = k->m_Namespace;
        definition->m_Image = image;
        definition->m_Flags = k->m_Flags;
        definition->m_Parent = k->m_Parent;
        definition->m_IsGenericDefinition = true;
        definition->m_ByVal = {ElementType::Class, definition, false};
        definition->m_ByRef = {ElementType::Class, definition, true};
        image->AddClass(definition, definition->m_Name);
    }
    k->m_GenericDefinition = definition;
    definition->m_GenericInstances.push_back(k);
}

void ClassBuilderBase::AddInterface(Class* interfaceClass)
{
    m_Class->m_Interfaces.push_back(interfaceClass);
}

Field* ClassBuilderBase::AddField(const char* name, const Type* type, int32_t offset, uint16_t flags,
                                  void* staticAddress)
{
    auto field = std::make_unique<Field>();
    field->m_Name = name;
    field->m_Type = type;
    field->m_Parent = m_Class;
    field->m_Offset = offset;
    field->m_Flags = flags;
    field->m_StaticAddress = staticAddress;
    Field* raw = field.get();
    m_Class->m_OwnedFields.push_back(std::move(field));
    m_Class->m_Fields.push_back(raw);
    return raw;
}

Field* ClassBuilderBase::AddLiteral(const char* name, const Type* type, int64_t value)
{
    Field* field = AddField(name, type, 0, kFieldPublic | kFieldStatic | kFieldLiteral, nullptr);
    field->m_Constant = value;
    return field;
}

Method* ClassBuilderBase::AddMethod(const char* name, const Type* returnType, std::vector<const Type*> parameters,
                                    uint16_t flags, InvokerThunk thunk, const void* function, size_t functionSize)
{
    auto method = std::make_unique<Method>();
    method->m_Name = name;
    method->m_Class = m_Class;
    method->m_ReturnType = returnType;
    method->m_Parameters = std::move(parameters);
    method->m_Flags = flags;
    method->m_Thunk = thunk;
    if (functionSize > sizeof method->m_Function)
        std::abort();
    std::memcpy(method->m_Function, function, functionSize);
    Method* raw = method.get();
    m_Class->m_OwnedMethods.push_back(std::move(method));
    m_Class->m_Methods.push_back(raw);
    return raw;
}

Method* ClassBuilderBase::AddMethod(const char* name, const MethodShape& shape, const void* function,
                                    size_t functionSize, uint16_t flags)
{
    // The return type first, then the parameters in order: the order classes are first built in.
    const Type* returnType = shape.returnType();
    std::vector<const Type*> parameters;
    parameters.reserve(shape.parameterCount);
    for (size_t i = 0; i < shape.parameterCount; ++i)
        parameters.push_back(shape.parameterTypes[i]());
    Method* method =
        AddMethod(name, returnType, std::move(parameters), flags, shape.invoke, function, functionSize);
    method->m_ValueThunk = shape.invokeValue;
    return method;
}

Property* ClassBuilderBase::AddProperty(const char* name, Method* get, Method* set)
{
    auto property = std::make_unique<Property>();
    property->m_Name = name;
    property->m_Parent = m_Class;
    property->m_Get = get;
    property->m_Set = set;
    Property* raw = property.get();
    m_Class->m_OwnedProperties.push_back(std::move(property));
    m_Class->m_Properties.push_back(raw);
    return raw;
}

void ClassBuilderBase::AddAttribute(std::vector<CustomAttribute>& list, Class* attribute, Object* instance)
{
    list.push_back({attribute, instance ? GCHandleNew(instance) : 0});
}

void ClassBuilderBase::Finish()
{
    Class* k = m_Class;
    ClassLayout& layout = k->m_Layout;
    const int32_t dataShift = k->m_IsValueType ? static_cast<int32_t>(kObjectHeaderSize) : 0;
    if (k->m_Parent && !k->m_IsValueType)
    {
        layout.referenceOffsets = k->m_Parent->m_Layout.referenceOffsets;
        layout.hasNativeReferences |= k->m_Parent->m_Layout.hasNativeReferences;
        if (!k->m_Finalizer)
            k->m_Finalizer = k->m_Parent->m_Finalizer;
    }
    if (!k->IsEnum())
        for (Field* f : k->m_Fields)
        {
            if (f->IsStatic())
                continue;
            int32_t offset = f->m_Offset - dataShift;
            if (IsReferenceType(*f->m_Type))
                layout.referenceOffsets.push_back(offset);
            else if (f->m_Type->klass && f->m_Type->klass != k && f->m_Type->klass->IsValueType())
                for (int32_t inner : f->m_Type->klass->m_Layout.referenceOffsets)
                    layout.referenceOffsets.push_back(offset + inner);
        }
    if (Class* definition = k->m_GenericDefinition; definition && definition->m_Fields.empty())
    {
        definition->m_Fields = k->m_Fields;
        definition->m_Methods = k->m_Methods;
        definition->m_Properties = k->m_Properties;
        definition->m_Interfaces = k->m_Interfaces;
        definition->m_Parent = k->m_Parent;
        definition->m_Flags = k->m_Flags;
    }
    if (!k->m_GenericDefinition)
    {
        std::string lookup = k->m_Name;
        for (Class* outer = k->m_DeclaringType; outer; outer = outer->m_DeclaringType)
            lookup.insert(0, outer->m_Name + "/");
        std::string nameSpace = k->m_Namespace;
        k->m_Image->AddClass(k, lookup);
    }
    RegisterClassForStatics(k);
}

void FinishEnum(ClassBuilderBase& builder, Class* underlying)
{
    builder.SetEnumBase(underlying);
    builder.AddField("value__", underlying->GetType(), static_cast<int32_t>(kObjectHeaderSize),
                     kFieldPublic, nullptr);
}

void MarkFlagsEnum(ClassBuilderBase& builder)
{
    ClassBuilderBase::AddAttribute(builder.ClassAttributes(), ClassOf<FlagsAttribute>(), nullptr);
}

void DescribePrimitive(ClassBuilderBase& builder, bool hasValue)
{
    Class* k = builder.GetClass();
    if (hasValue)
        builder.AddField("m_value", k->GetType(), static_cast<int32_t>(kObjectHeaderSize), kFieldPrivate, nullptr);
}

Class* MakeArrayClass(Class* element, int32_t rank)
{
    auto* k = new Class();
    k->m_Name = element->m_Name;
    k->m_Name += '[';
    k->m_Name.append(size_t(rank - 1), ',');
    k->m_Name += ']';
    k->m_Namespace = element->m_Namespace;
    k->m_Image = element->m_Image;
    k->m_DeclaringType = element->m_DeclaringType;
    k->m_Parent = ClassOf<ArrayBase>();
    k->m_Flags = kTypePublic | kTypeSealed;
    k->m_ElementClass = element;
    k->m_Rank = rank;
    k->m_ArrayElementSize = element->GetElementSize();
    ElementType code = rank == 1 ? ElementType::SzArray : ElementType::Array;
    k->m_ByVal = {code, k, false};
    k->m_ByRef = {code, k, true};
    k->m_InstanceSize = static_cast<int32_t>(kArrayHeaderSize);
    k->m_Layout.construct = [](void* memory) { ::new (memory) ArrayBase(); };
    static_assert(std::is_trivially_destructible_v<ArrayBase>, "an array class's layout has no destroy function");
    return k;
}

} // namespace qorvax
