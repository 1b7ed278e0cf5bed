#pragma once

// A fixed list of callbacks. Registration past the limit is refused with a logged error rather
// than growing: the lists are filled at static initialisation, before any allocator exists.
enum { kMaxCallback = 64 };

// Logs "Callback registration failed. Increase kMaxCallback.".
void ReportCallbackRegistrationFailed();

template <class Function>
struct CallbackArray
{
    Function callbacks[kMaxCallback] = {};
    unsigned count = 0;

    // False (and logged) when the list is full; the function is then not kept.
    bool Register(Function function)
    {
        if (count >= kMaxCallback)
        {
            ReportCallbackRegistrationFailed();
            return false;
        }
        callbacks[count++] = function;
        return true;
    }

    // Removes the first occurrence and shifts the later entries down.
    void Unregister(Function function)
    {
        for (unsigned i = 0; i < count; ++i)
        {
            if (callbacks[i] == function)
            {
                for (unsigned j = i + 1; j < count; ++j)
                    callbacks[j - 1] = callbacks[j];
                callbacks[--count] = Function();
                return;
            }
        }
    }

    bool IsRegistered(Function function) const
    {
        for (unsigned i = 0; i < count; ++i)
            if (callbacks[i] == function)
                return true;
        return false;
    }

    // Calls every entry in registration order. The count is read again after each call, so a
    // callback that registers another into this list gets it called in the same pass.
    template <class... Args>
    void Invoke(Args&&... args) const
    {
        for (unsigned i = 0; i < count; ++i)
            if (callbacks[i])
                callbacks[i](args...);
    }
};
