#pragma once
#include <typeinfo>

// dynamic_cast<T*>(object), answered by one comparison of type records when the object's class is
// T itself. Manager getters run it dozens of times a frame and their slots nearly always hold
// exactly the class asked for; a hierarchy walk over cold type records each time showed in the
// empty frame's profile. Any other class takes the full cast, so the answer is always the same.
template <class T, class From> T* DynamicCastExactFirst(From* object)
{
    if (object != nullptr && typeid(*object) == typeid(T)) return static_cast<T*>(object);
    return dynamic_cast<T*>(object);
}
