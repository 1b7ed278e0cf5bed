#pragma once
#include "Runtime/Math/TransferQueries.h"

// Distances from the four edges of a rectangle (style borders, margins, paddings and overflows).
struct RectOffset
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    // Sums wrap as the scripts' integer sums do: stored distances may be anything.
    int GetHorizontal() const { return int(unsigned(left) + unsigned(right)); }
    int GetVertical() const { return int(unsigned(top) + unsigned(bottom)); }

    bool operator==(const RectOffset& o) const
    {
        return left == o.left && right == o.right && top == o.top && bottom == o.bottom;
    }

    static const char* GetTypeString() { return "RectOffset"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }
};

static_assert(sizeof(RectOffset) == 16, "a rectangle offset is four 32-bit integers");
