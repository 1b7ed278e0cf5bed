#include "Kits/Qorvax/InternalCalls.h"

#include "Kits/Qorvax/Exception.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace qorvax
{

namespace
{

struct Table
{
    std::shared_mutex mutex;
    std::unordered_map<std::string, const void*> functions;
};

Table& GetTable()
{
    static Table* table = new Table();
    return *table;
}

} // namespace

void RegisterInternalCall(std::string_view name, const void* function)
{
    Table& t = GetTable();
    std::unique_lock<std::shared_mutex> lock(t.mutex);
    t.functions[std::string(name)] = function;
}

const void* ResolveInternalCall(std::string_view signature)
{
    Table& t = GetTable();
    std::shared_lock<std::shared_mutex> lock(t.mutex);
    auto it = t.functions.find(std::string(signature));
    if (it != t.functions.end())
        return it->second;
    size_t paren = signature.find('(');
    if (paren == std::string_view::npos)
        return nullptr;
    it = t.functions.find(std::string(signature.substr(0, paren)));
    return it == t.functions.end() ? nullptr : it->second;
}

size_t InternalCallCount()
{
    Table& t = GetTable();
    std::shared_lock<std::shared_mutex> lock(t.mutex);
    return t.functions.size();
}

void RaiseMissingInternalCall(const char* signature)
{
    RaiseMissingMethod(signature);
}

} // namespace qorvax
