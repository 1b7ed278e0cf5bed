#pragma once
// The internal-call table: native functions registered under "Namespace.Class::Method" and bound by
// the managed wrapper of the same name on its first call.
#include "Kits/Qorvax/Heap.h"

#include <atomic>
#include <string>
#include <string_view>

namespace qorvax
{

// Adds a native function under a name; a second registration of the name replaces the first.
void RegisterInternalCall(std::string_view name, const void* function);
template <class R, class... A> void RegisterInternalCall(std::string_view name, R (*function)(A...))
{
    RegisterInternalCall(name, reinterpret_cast<const void*>(function));
}
// The function registered under the full signature "X::M(a,b)", else under "X::M"; null when none.
const void* ResolveInternalCall(std::string_view signature);
size_t InternalCallCount();

[[noreturn]] void RaiseMissingInternalCall(const char* signature);

// The binding slot of one managed wrapper. A wrapper keeps one as a static and calls through it:
//   static qorvax::InternalCall<int32_t(Transform*)> s_Call("TovraEngine.Transform::get_childCount()");
//   return s_Call(this);
// A missing function raises System.MissingMethodException with the full signature on every call.
template <class Signature> class InternalCall;
template <class R, class... A> class InternalCall<R(A...)>
{
public:
    using Function = R (*)(A...);
    explicit constexpr InternalCall(const char* signature) : m_Signature(signature) {}

    // The managed side names its own types (Transform*, String*) where the native function takes
    // the runtime's handles (ScriptingObject*): the same pointers under other names, so the call
    // crosses the border through a pointer of another function type, and clang's check of
    // function types is left out of this one call.
#if defined(__clang__)
    __attribute__((no_sanitize("function")))
#endif
    R operator()(A... args)
    {
        if (SafePointRequested())
            SafePointAtInternalCall();
        return Bind()(args...);
    }
    Function Bind()
    {
        Function fn = m_Function.load(std::memory_order_acquire);
        if (!fn)
        {
            fn = reinterpret_cast<Function>(const_cast<void*>(ResolveInternalCall(m_Signature)));
            if (!fn)
                RaiseMissingInternalCall(m_Signature);
            m_Function.store(fn, std::memory_order_release);
        }
        return fn;
    }
    bool IsBound() const { return m_Function.load(std::memory_order_acquire) != nullptr; }
    const char* GetSignature() const { return m_Signature; }

private:
    const char* m_Signature;
    std::atomic<Function> m_Function{nullptr};
};

} // namespace qorvax
