#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>

// Objects of the framework are reference-counted; nil is a null reference. A class object, as the
// framework bundle answers it by name, makes new instances of its kind; a nil class makes none.
namespace mtl
{
class NSObject
{
public:
    virtual ~NSObject() = default;
};

class MTLClass
{
public:
    MTLClass(std::string name, std::function<std::shared_ptr<NSObject>()> make)
        : m_Name(std::move(name)), m_Make(std::move(make))
    {
    }
    const std::string& name() const { return m_Name; }
    std::shared_ptr<NSObject> newInstance() const { return m_Make(); }

private:
    std::string m_Name;
    std::function<std::shared_ptr<NSObject>()> m_Make;
};
// Null for nil.
using Class = const MTLClass*;

// A new object copied from the one a reference names (nil for nil): descriptions copy what they
// hold when a state or an encoder keeps them.
template <class T> std::shared_ptr<T> CopyOf(const std::shared_ptr<T>& object)
{
    return object != nullptr ? std::make_shared<T>(*object) : nullptr;
}

// [cls new] as an instance of T: nil when the class is nil or of another kind.
template <class T> std::shared_ptr<T> New(Class cls)
{
    if (cls == nullptr) return nullptr;
    return std::dynamic_pointer_cast<T>(cls->newInstance());
}
} // namespace mtl
