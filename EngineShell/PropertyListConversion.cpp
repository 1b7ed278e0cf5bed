#include "EngineShell/PropertyListConversion.h"

#include <cmath>
#include <vector>

#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
const char* const kInvalidType = "Invalid key/value type.";

struct CorlibClasses
{
    ScriptingClassPtr hashtable, arrayList, iList, iDictionary, iEnumerable, dictionaryEnumerator, dateTime,
        string, byte, boolean, int32, int64, single, double_;
    ScriptingMethodHandle moveNext, current;
};

ScriptingClassPtr Pick(ScriptingClassPtr cached, const char* nameSpace, const char* name)
{
    return cached != nullptr ? cached : ScriptingClassFromName(ScriptingGetCorlibImage(), nameSpace, name);
}

// The manager's common classes once it is ready; the core library's own before.
CorlibClasses Classes()
{
    CommonScriptingClasses none;
    const ScriptingManager* manager = GetScriptingManager();
    const CommonScriptingClasses& common = manager != nullptr ? manager->GetCommonClasses() : none;
    CorlibClasses c;
    c.hashtable = Pick(common.hashtable, "System.Collections", "Hashtable");
    c.arrayList = Pick(common.arrayList, "System.Collections", "ArrayList");
    c.iList = Pick(common.iList, "System.Collections", "IList");
    c.iDictionary = Pick(common.iDictionary, "System.Collections", "IDictionary");
    c.iEnumerable = Pick(nullptr, "System.Collections", "IEnumerable");
    c.dictionaryEnumerator = Pick(nullptr, "System.Collections", "IDictionaryEnumerator");
    c.dateTime = Pick(common.dateTime, "System", "DateTime");
    c.string = Pick(common.systemString, "System", "String");
    c.byte = Pick(common.byte, "System", "Byte");
    c.boolean = Pick(common.boolean, "System", "Boolean");
    c.int32 = Pick(common.int_32, "System", "Int32");
    c.int64 = Pick(common.int_64, "System", "Int64");
    c.single = Pick(common.floatSingle, "System", "Single");
    c.double_ = Pick(common.floatDouble, "System", "Double");
    c.moveNext = common.iEnumeratorMoveNext;
    c.current = common.iEnumeratorCurrent;
    ScriptingClassPtr enumerator = Pick(common.iEnumerator, "System.Collections", "IEnumerator");
    if (c.moveNext.IsNull()) c.moveNext = ScriptingFindMethod(enumerator, "MoveNext", 0);
    if (c.current.IsNull()) c.current = ScriptingFindMethod(enumerator, "get_Current", 0);
    return c;
}

// Calls an instance method without arguments (or with the given ones); a managed exception
// goes on to the calling script.
ScriptingObjectPtr Call(ScriptingObjectPtr target, ScriptingMethodHandle method,
                        std::initializer_list<ScriptingObjectPtr> arguments = {})
{
    if (method.IsNull()) RaiseTovraException("%s", kInvalidType);
    ScriptingInvocation invocation(ScriptingMethodHandle(ScriptingObjectGetVirtualMethod(target, method.method)));
    invocation.object = target;
    invocation.logException = false;
    for (ScriptingObjectPtr argument : arguments)
        invocation.AddObject(argument);
    ScriptingExceptionPtr raised = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&raised);
    if (raised != nullptr) ScriptingRaiseException(raised);
    return result;
}

// The method of that name on the object's class, else its explicit interface form, else the
// interface's own method (dispatched to the object's override).
ScriptingMethodHandle FindOnObject(ScriptingObjectPtr object, ScriptingClassPtr interfaceClass, const char* name,
                                   const char* explicitName)
{
    ScriptingClassPtr klass = ScriptingObjectGetClass(object);
    ScriptingMethodHandle method = ScriptingFindMethod(klass, name, 0);
    if (method.IsNull() && explicitName != nullptr) method = ScriptingFindMethod(klass, explicitName, 0);
    if (method.IsNull() && interfaceClass != nullptr) method = ScriptingFindMethod(interfaceClass, name, 0);
    return method;
}

template <class T> ScriptingObjectPtr Box(ScriptingClassPtr klass, T value)
{
    return ScriptingValueBox(klass, &value);
}

template <class T> T Unbox(ScriptingObjectPtr boxed)
{
    return *static_cast<const T*>(ScriptingObjectUnbox(boxed));
}

ScriptingObjectPtr NewCollection(ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    ScriptingRuntimeObjectInit(object);
    return object;
}

ScriptingObjectPtr ToManaged(const CorlibClasses& c, const uikit::id& value, int level);

ScriptingObjectPtr DictionaryToHashtable(const CorlibClasses& c, const uikit::NSDictionary& dictionary, int level)
{
    ScriptingObjectPtr table = NewCollection(c.hashtable);
    ScriptingMethodHandle add = ScriptingFindMethod(c.hashtable, "Add", 2);
    // The kit's dictionaries hold string keys only, so the key check of other platforms has
    // nothing to refuse here.
    for (const auto& [key, item] : dictionary.EntriesMap())
    {
        ScriptingObjectPtr converted = ToManaged(c, item, level + 1);
        if (converted != nullptr) Call(table, add, {ScriptingStringNewLength(key.data(), key.size()), converted});
    }
    return table;
}

ScriptingObjectPtr ToManaged(const CorlibClasses& c, const uikit::id& value, int level)
{
    if (value == nullptr || level > kPropertyListMaxNesting) return nullptr;
    if (auto* dictionary = uikit::As<uikit::NSDictionary>(value)) return DictionaryToHashtable(c, *dictionary, level);
    if (auto* array = uikit::As<uikit::NSArray>(value))
    {
        ScriptingObjectPtr list = NewCollection(c.arrayList);
        ScriptingMethodHandle add = ScriptingFindMethod(c.arrayList, "Add", 1);
        for (const uikit::id& item : array->Items())
            if (ScriptingObjectPtr converted = ToManaged(c, item, level + 1)) Call(list, add, {converted});
        return list;
    }
    if (auto* text = uikit::As<uikit::NSString>(value))
        return ScriptingStringNewLength(text->UTF8String().data(), text->UTF8String().size());
    if (auto* data = uikit::As<uikit::NSData>(value))
    {
        ScriptingObjectPtr list = NewCollection(c.arrayList);
        ScriptingMethodHandle add = ScriptingFindMethod(c.arrayList, "Add", 1);
        for (uint8_t byte : data->Bytes())
            Call(list, add, {Box(c.byte, byte)});
        return list;
    }
    if (auto* date = uikit::As<uikit::NSDate>(value))
    {
        // A DateTime made from ticks alone: the ticks are its whole state (no kind given).
        const int64_t ticks = TicksFromReferenceSeconds(date->timeIntervalSinceReferenceDate()) + kTicksAtReferenceDate;
        return Box(c.dateTime, ticks);
    }
    if (auto* number = uikit::As<uikit::NSNumber>(value))
    {
        const char* type = number->objCType();
        if (type[0] == '\0' || type[1] != '\0') return nullptr;
        switch (type[0])
        {
        case 'c': return Box(c.boolean, number->boolValue());
        case 'i': return Box(c.int32, number->intValue());
        case 'q': return Box(c.int64, number->longLongValue());
        case 'f': return Box(c.single, number->floatValue());
        case 'd': return Box(c.double_, number->doubleValue());
        default: return nullptr;
        }
    }
    RaiseTovraException("%s", kInvalidType);
}

uikit::id ToNS(const CorlibClasses& c, ScriptingObjectPtr object, int level);

std::shared_ptr<const uikit::NSDictionary> DictionaryToNS(const CorlibClasses& c, ScriptingObjectPtr dictionary,
                                                          int level)
{
    uikit::NSDictionary::Entries entries;
    ScriptingObjectPtr enumerator = Call(dictionary, FindOnObject(dictionary, c.iDictionary, "GetEnumerator", nullptr));
    if (enumerator == nullptr) RaiseTovraException("%s", kInvalidType);
    ScriptingMethodHandle moveNext = FindOnObject(enumerator, nullptr, "MoveNext", nullptr);
    if (moveNext.IsNull()) moveNext = c.moveNext;
    ScriptingMethodHandle getKey = FindOnObject(enumerator, c.dictionaryEnumerator, "get_Key",
                                                "System.Collections.IDictionaryEnumerator.get_Key");
    ScriptingMethodHandle getValue = FindOnObject(enumerator, c.dictionaryEnumerator, "get_Value",
                                                  "System.Collections.IDictionaryEnumerator.get_Value");
    while (true)
    {
        ScriptingObjectPtr more = Call(enumerator, moveNext);
        if (more == nullptr || !Unbox<bool>(more)) break;
        ScriptingObjectPtr key = Call(enumerator, getKey);
        if (key == nullptr || ScriptingObjectGetClass(key) != c.string) RaiseTovraException("%s", kInvalidType);
        uikit::id value = ToNS(c, Call(enumerator, getValue), level + 1);
        if (value != nullptr) entries[ScriptingStringToUTF8(key)] = value;
    }
    return std::make_shared<uikit::NSDictionary>(std::move(entries));
}

uikit::id ListToNS(const CorlibClasses& c, ScriptingObjectPtr list, int level)
{
    ScriptingObjectPtr enumerator = Call(list, FindOnObject(list, c.iEnumerable, "GetEnumerator", nullptr));
    if (enumerator == nullptr) RaiseTovraException("%s", kInvalidType);
    // One pass, each element converted while it is held here: an enumerator may box its elements
    // anew, and nothing else would keep those alive.
    auto next = [&](ScriptingObjectPtr& element) {
        ScriptingObjectPtr more = Call(enumerator, c.moveNext);
        if (more == nullptr || !Unbox<bool>(more)) return false;
        element = Call(enumerator, c.current);
        return true;
    };
    ScriptingObjectPtr element = nullptr;
    if (!next(element)) return std::make_shared<uikit::NSArray>(std::vector<uikit::id>());
    if (element != nullptr && ScriptingObjectGetClass(element) == c.byte)
    {
        std::vector<uint8_t> bytes;
        do
        {
            if (element == nullptr || ScriptingObjectGetClass(element) != c.byte) RaiseTovraException("%s", kInvalidType);
            bytes.push_back(Unbox<uint8_t>(element));
        } while (next(element));
        return std::make_shared<uikit::NSData>(std::move(bytes));
    }
    std::vector<uikit::id> items;
    do
    {
        if (uikit::id converted = ToNS(c, element, level + 1)) items.push_back(converted);
    } while (next(element));
    return std::make_shared<uikit::NSArray>(std::move(items));
}

uikit::id ToNS(const CorlibClasses& c, ScriptingObjectPtr object, int level)
{
    if (object == nullptr || level > kPropertyListMaxNesting) return nullptr;
    ScriptingClassPtr klass = ScriptingObjectGetClass(object);
    if (ScriptingClassIsSubclassOf(klass, c.iDictionary)) return DictionaryToNS(c, object, level);
    if (ScriptingClassIsSubclassOf(klass, c.iList)) return ListToNS(c, object, level);
    if (klass == c.string) return std::make_shared<uikit::NSString>(ScriptingStringToUTF8(object));
    if (klass == c.dateTime)
    {
        // A method of a value type runs on the unboxed data.
        ScriptingInvocation toUniversal(ScriptingFindMethod(c.dateTime, "ToUniversalTime", 0));
        if (toUniversal.method.IsNull()) RaiseTovraException("%s", kInvalidType);
        toUniversal.object = static_cast<ScriptingObjectPtr>(ScriptingObjectUnbox(object));
        toUniversal.logException = false;
        ScriptingExceptionPtr raised = nullptr;
        ScriptingObjectPtr universal = toUniversal.Invoke(&raised);
        if (raised != nullptr) ScriptingRaiseException(raised);
        // The ticks are the low 62 bits; the kind sits above them.
        const int64_t ticks = int64_t(Unbox<uint64_t>(universal) & 0x3FFFFFFFFFFFFFFFull);
        return uikit::NSDate::dateWithTimeIntervalSinceReferenceDate(
            ReferenceSecondsFromTicks(ticks - kTicksAtReferenceDate));
    }
    if (klass == c.int32) return uikit::NSNumber::WithInt(Unbox<int32_t>(object));
    if (klass == c.int64) return uikit::NSNumber::WithLongLong(Unbox<int64_t>(object));
    if (klass == c.single) return uikit::NSNumber::WithFloat(Unbox<float>(object));
    if (klass == c.double_) return uikit::NSNumber::WithDouble(Unbox<double>(object));
    if (klass == c.boolean) return uikit::NSNumber::WithBool(Unbox<bool>(object));
    RaiseTovraException("%s", kInvalidType);
}
} // namespace

int64_t TicksFromReferenceSeconds(double seconds)
{
    // A DateTime holds 0001-01-01 up to the end of 9999: dates beyond are clamped to that range.
    constexpr int64_t kFirst = -kTicksAtReferenceDate;
    constexpr int64_t kLast = 3155378975999999999LL - kTicksAtReferenceDate;
    if (std::isnan(seconds)) return 0;
    if (seconds <= ReferenceSecondsFromTicks(kFirst)) return kFirst;
    if (seconds >= ReferenceSecondsFromTicks(kLast)) return kLast;
    int64_t ticks = int64_t(std::trunc(seconds * 10000000.0));
    if (seconds >= 0 && ReferenceSecondsFromTicks(ticks + 1) <= seconds) ++ticks;
    if (seconds < 0 && ReferenceSecondsFromTicks(ticks - 1) >= seconds) --ticks;
    return ticks;
}

double ReferenceSecondsFromTicks(int64_t ticks)
{
    return double(ticks) / 10000000.0;
}

ScriptingObjectPtr NSObjectToManaged(const uikit::id& value)
{
    return ToManaged(Classes(), value, 1);
}

ScriptingObjectPtr NSDictionaryToHashtable(const uikit::NSDictionary& dictionary)
{
    return DictionaryToHashtable(Classes(), dictionary, 1);
}

uikit::id ManagedToNSObject(ScriptingObjectPtr object)
{
    return ToNS(Classes(), object, 1);
}

std::shared_ptr<const uikit::NSDictionary> ManagedDictionaryToNSDictionary(ScriptingObjectPtr dictionary)
{
    if (dictionary == nullptr) return nullptr;
    return DictionaryToNS(Classes(), dictionary, 1);
}
