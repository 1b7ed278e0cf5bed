#pragma once

// Four floats on a 16-byte boundary: the vector type of every position, rotation (x, y, z, w) and
// scale the runtime keeps, loaded and stored as one SSE register.
struct alignas(16) float4
{
    float x, y, z, w;

    static const char* GetTypeString() { return "float4"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

static_assert(sizeof(float4) == 16 && alignof(float4) == 16, "float4 is one 16-byte vector");

// Translation (w ignored), rotation quaternion (x, y, z, w) and scale (w ignored).
struct xform
{
    float4 t;
    float4 q;
    float4 s;

    static const char* GetTypeString() { return "xform"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(t, "t");
        transfer.Transfer(q, "q");
        transfer.Transfer(s, "s");
    }
};

inline xform XFormIdentity()
{
    return xform{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
}
