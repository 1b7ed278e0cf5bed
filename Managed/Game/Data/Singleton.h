#pragma once
// The game's three singleton bases, each parameterised by the class deriving from it and each
// keeping its class-wide state per type argument.
//
// Singleton<T>: a plain object made on first access; the only base safe for concurrent first
// access (double-checked creation under a re-entrant lock).
#include <atomic>
#include <mutex>

#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
template <class T> class Singleton : public qorvax::Object
{
public:
    void ctor() {}

    // The one instance, made with T's managed constructor on first access. A constructor that
    // raises leaves no instance: the error reaches the caller and the next access tries again.
    // T's constructor never reads this accessor (the instance is still null while it runs).
    static T* get_Instance()
    {
        if (T* ready = Load())
            return ready;
        // Waiting for the lock lets the collector run meanwhile: the holder may be allocating.
        qorvax::BlockingRegion([] { Lock().lock(); });
        std::lock_guard<std::recursive_mutex> lock(Lock(), std::adopt_lock);
        if (Load() == nullptr)
        {
            T* made = qorvax::New<T>();
            std::atomic_thread_fence(std::memory_order_seq_cst);
            std::atomic_ref<T*>(s_Instance).store(made, std::memory_order_release);
        }
        return Load();
    }

    QORVAX_GENERIC_CLASS(Singleton, qorvax::Object, "Game.dll", "Game", "Singleton`1")
    {
        c.GenericInstance(qorvax::type<T>);
        c.StaticField("instance", &s_Instance, qorvax::kFieldPrivate);
        c.Constructor(&Singleton::ctor);
        c.Property("Instance", &Singleton::get_Instance);
    }

private:
    // The class-wide monitor: re-entrant for the thread holding it, as a managed lock is.
    static std::recursive_mutex& Lock()
    {
        static std::recursive_mutex lock;
        return lock;
    }
    static T* Load() { return std::atomic_ref<T*>(s_Instance).load(std::memory_order_acquire); }

    // A static field of the class, so the collector keeps the instance for the rest of the run.
    static inline T* s_Instance = nullptr;
};
} // namespace Game
