#pragma once
// A small class hierarchy declared the way managed code declares itself.
#include "Kits/Qorvax/Qorvax.h"

namespace shapes
{

using namespace qorvax;

class IShape : public Interface
{
public:
    virtual int32_t Sides() = 0;
    QORVAX_INTERFACE(IShape, "Tests.dll", "Shapes", "IShape") { c.VirtualMethod("Sides", &IShape::Sides); }
};

enum class Tint : uint8_t
{
    Red = 1,
    Green = 2,
};
QORVAX_ENUM(Tint, "Tests.dll", "Shapes", "Tint")
{
    c.Value("Red", Tint::Red);
    c.Value("Green", Tint::Green);
}

enum class Layer : int32_t
{
    None = 0,
    Ground = 1,
    Water = 2,
    Sky = 4,
};
QORVAX_ENUM(Layer, "Tests.dll", "Shapes", "Layer")
{
    c.Flags();
    c.Value("None", Layer::None);
    c.Value("Ground", Layer::Ground);
    c.Value("Water", Layer::Water);
    c.Value("Sky", Layer::Sky);
}

enum class Distance : int64_t
{
    Far = 1LL << 40,
};
QORVAX_ENUM(Distance, "Tests.dll", "Shapes", "Distance") { c.Value("Far", Distance::Far); }

struct Point
{
    float x;
    float y;
    String* label;
    float Length() const { return x + y; }
    QORVAX_STRUCT(Point, "Tests.dll", "Shapes", "Point")
    {
        c.Serializable();
        c.Field("x", &Point::x);
        c.Field("y", &Point::y);
        c.Field("label", &Point::label);
        c.Method("Length", &Point::Length);
    }
};

// An attribute that carries an argument, like a former field name.
class RenamedFrom : public Attribute
{
public:
    String* oldName;
    void ctor(String* name) { oldName = name; }
    QORVAX_CLASS(RenamedFrom, Attribute, "Tests.dll", "Shapes", "RenamedFrom")
    {
        c.Field("oldName", &RenamedFrom::oldName);
    }
};

class Shape : public Object
{
public:
    int32_t id;
    Point origin;
    Tint tint;
    Shape* next;
    static Shape* s_Registry;

    int32_t Twice(int32_t value) { return value * 2; }
    virtual String* Describe() { return StringNew("shape"); }
    static Point MakePoint(float x, float y) { return Point{x, y, nullptr}; }

    QORVAX_CLASS(Shape, Object, "Tests.dll", "Shapes", "Shape")
    {
        c.Serializable();
        c.Field("id", &Shape::id);
        c.Field("origin", &Shape::origin);
        c.Field("tint", &Shape::tint, kFieldPrivate).Attribute(type<NonSerializedAttribute>);
        c.Field("next", &Shape::next).Attribute(type<RenamedFrom>, StringNew("link"));
        c.StaticField("s_Registry", &Shape::s_Registry);
        c.Method("Twice", &Shape::Twice);
        c.VirtualMethod("Describe", &Shape::Describe);
        c.Method("MakePoint", &Shape::MakePoint);
    }
};

class Square : public Shape, public IShape
{
public:
    float side;
    int32_t Sides() override { return 4; }
    String* Describe() override { return StringNew("square"); }
    QORVAX_CLASS(Square, Shape, "Tests.dll", "Shapes", "Square")
    {
        c.Implements(type<IShape>);
        c.Field("side", &Square::side);
        c.VirtualMethod("Sides", &Square::Sides);
        c.VirtualMethod("Describe", &Square::Describe);
    }
};

class Corner : public Object
{
public:
    int64_t index;
    QORVAX_CLASS(Corner, Object, "Tests.dll", "Shapes", "Corner")
    {
        c.DeclaringType(type<Square>);
        c.Field("index", &Corner::index);
    }
};

template <class T> class Holder : public Object
{
public:
    T value;
    int32_t count;
    QORVAX_GENERIC_CLASS(Holder, Object, "Tests.dll", "Shapes", "Holder`1")
    {
        c.GenericInstance(type<T>);
        c.Field("value", &Holder::value);
        c.Field("count", &Holder::count);
    }
};

// An ordinary class whose parent is a generic instance.
class IntHolder : public Holder<int32_t>
{
    QORVAX_CLASS(IntHolder, Holder<int32_t>, "Tests.dll", "Shapes", "IntHolder") {}
};

} // namespace shapes
