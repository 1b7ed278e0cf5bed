#include "Managed/Game/Tween/TweenArguments.h"

#include <string>

#include "Kits/Qorvax/EnumUtil.h"
#include "Kits/Qorvax/Text.h"
#include "Kits/Qorvax/Time.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game::TweenArguments
{
namespace
{
template <class T> bool IsLiveEntry(const T& entry)
{
    return entry.hash >= 0;
}
} // namespace

qorvax::Hashtable* MakeArgumentTable(qorvax::Array<qorvax::Object*>* args)
{
    if (!args)
        qorvax::RaiseNullReference("");
    const int32_t length = args->Length();
    auto* table = qorvax::New<qorvax::Hashtable>();
    table->ctorWithCapacity(length / 2);
    if (length % 2 != 0)
    {
        TovraEngine::Debug::LogError(qorvax::StringNew(
            "Tween error: the argument array holds " + std::to_string(length) +
            " entries; it must alternate keys and values."));
        return nullptr;
    }
    for (int32_t i = 0; i < length - 1; i += 2)
        table->Add((*args)[i], (*args)[i + 1]);
    return table;
}

qorvax::Hashtable* NormalizeArguments(qorvax::Hashtable* table)
{
    if (!table)
        qorvax::RaiseNullReference("");
    // The copy only serves to enumerate while the caller's table changes.
    qorvax::Hashtable* copy = table->Clone();
    auto* result = qorvax::New<qorvax::Hashtable>();
    result->ctorWithCapacity(table->get_Count());
    for (const auto& entry : copy->m_Store.entries)
    {
        if (!IsLiveEntry(entry))
            continue;
        if (qorvax::HoldsExactly<int32_t>(entry.value))
            table->set_Item(entry.key, qorvax::BoxValue(static_cast<float>(qorvax::UnboxValue<int32_t>(entry.value))));
        else if (qorvax::HoldsExactly<double>(entry.value))
            table->set_Item(entry.key, qorvax::BoxValue(static_cast<float>(qorvax::UnboxValue<double>(entry.value))));
    }
    // The invariant rule, so that no culture's letter rules split or merge keys.
    for (const auto& entry : table->m_Store.entries)
        if (IsLiveEntry(entry))
            result->Add(qorvax::StringToLowerInvariant(entry.key->ToString()), entry.value);
    return result;
}

qorvax::String* MakeTweenId()
{
    return qorvax::Guid::NewGuid().ToString();
}

qorvax::Object* Get(qorvax::Hashtable* table, const char* key)
{
    return table->get_Item(qorvax::StringLiteral(key));
}

bool Has(qorvax::Hashtable* table, const char* key)
{
    return table->ContainsKey(qorvax::StringLiteral(key));
}

qorvax::String* ReadText(qorvax::Hashtable* table, const char* key)
{
    return qorvax::DownCast<qorvax::String>(Get(table, key));
}

int64_t ReadEnumeration(qorvax::Hashtable* table, const char* key, qorvax::Class* enumeration, int64_t fallback,
                        const char* role)
{
    qorvax::Object* value = Get(table, key);
    if (!value)
        qorvax::RaiseNullReference("");
    if (value->GetClass() == enumeration)
        return qorvax::EnumValueAt(enumeration, qorvax::Unbox(value));
    int64_t parsed = 0;
    if (qorvax::HoldsExactly<qorvax::String>(value) &&
        qorvax::EnumTryParse(enumeration, qorvax::StringToUTF8(static_cast<qorvax::String*>(value)), true, parsed))
        return parsed;
    WarnNotAMember(key, role);
    return fallback;
}

void WarnNotAMember(const char* key, const char* role)
{
    TovraEngine::Debug::LogWarning(qorvax::StringNew(std::string("Tween warning: '") + key + "' does not name a " + role +
                                                     "; using the default."));
}
} // namespace Game::TweenArguments
