#pragma once
#include "Runtime/Math/TransferQueries.h"
#include "Runtime/Math/Vector2f.h"

// Rectangle as position and size.
template <class T>
struct RectT
{
    T x = T(), y = T(), width = T(), height = T();

    RectT() = default;
    RectT(T x_, T y_, T w, T h) : x(x_), y(y_), width(w), height(h) {}

    T GetXMax() const { return x + width; }
    T GetYMax() const { return y + height; }
    bool IsEmpty() const { return width <= T() || height <= T(); }
    bool Contains(T px, T py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool operator==(const RectT& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const RectT& o) const { return !(*this == o); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};

struct Rectf : RectT<float>
{
    using RectT<float>::RectT;
    Vector2f GetCenter() const { return Vector2f(x + width * 0.5f, y + height * 0.5f); }
    bool Contains(const Vector2f& p) const { return RectT<float>::Contains(p.x, p.y); }
    static const char* GetTypeString() { return "Rectf"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferSetVersion(transfer, 2);
        RectT<float>::Transfer(transfer);
    }
};
