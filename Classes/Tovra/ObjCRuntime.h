#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeindex>
#include <utility>

#include "Kits/UIKit/SystemLog.h"

// Methods installed into classes while the program runs: every class has its own table of
// handlers by selector, which the class consults before its compiled behaviour. Only selectors
// the table knows can be installed, as only methods a class already has can be replaced.
template <class Handler>
class ClassHandlerTable
{
public:
    explicit ClassHandlerTable(std::set<std::string> knownSelectors) : m_Known(std::move(knownSelectors)) {}

    bool Knows(const std::string& selector) const { return m_Known.count(selector) != 0; }
    // Adds the class's handler, or replaces the one it already has.
    void Set(std::type_index cls, const std::string& selector, Handler handler)
    {
        m_Handlers[{cls, selector}] = std::move(handler);
    }
    const Handler* Find(std::type_index cls, const std::string& selector) const
    {
        auto it = m_Handlers.find({cls, selector});
        return it != m_Handlers.end() ? &it->second : nullptr;
    }
    bool HasClass(std::type_index cls) const
    {
        auto it = m_Handlers.lower_bound({cls, std::string()});
        return it != m_Handlers.end() && it->first.first == cls;
    }
    void Clear() { m_Handlers.clear(); }

private:
    std::set<std::string> m_Known;
    std::map<std::pair<std::type_index, std::string>, Handler> m_Handlers;
};

// Installs `handler` for `selector` on the class; the selector must be one the class has.
template <class Handler>
void ObjCSetKnownInstanceMethod(ClassHandlerTable<Handler>& table, std::type_index cls, const std::string& selector,
                                Handler handler)
{
    if (!table.Knows(selector))
    {
        uikit::HandleFailedAssertion("m", __FILE__, __LINE__);
        return;
    }
    table.Set(cls, selector, std::move(handler));
}
