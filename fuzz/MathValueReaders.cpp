// Loads gradients and curves from arbitrary bytes through a native-order reading transfer, then
// builds, evaluates and parses as the engine would: no input may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/ParseColor.h"

namespace
{
struct ByteReadTransfer
{
    const uint8_t* data;
    size_t size;
    size_t position = 0;

    size_t Remaining() const { return size - position; }

    template <class T>
    void Transfer(T& value, const char*, int = 0)
    {
        if constexpr (std::is_arithmetic_v<T>)
        {
            if (Remaining() < sizeof(T))
            {
                position = size;
                value = T();
                return;
            }
            std::memcpy(&value, data + position, sizeof(T));
            position += sizeof(T);
        }
        else
            value.Transfer(*this);
    }

    // The stored count is checked against what remains before anything is allocated.
    template <class Container>
    void TransferArray(Container& container, const char*, int = 0)
    {
        uint32_t count = 0;
        Transfer(count, "size");
        const size_t elementSize = sizeof(typename Container::value_type);
        if (count > Remaining() / elementSize)
            count = uint32_t(Remaining() / elementSize);
        container.resize(count);
        for (auto& element : container)
            Transfer(element, "data");
    }

};

template <class Curve>
Curve LoadCurve(ByteReadTransfer& transfer)
{
    Curve curve;
    curve.Transfer(transfer);
    return curve;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ColorRGBA32 color;
    ParseColor(reinterpret_cast<const char*>(data), size < 16 ? size : 16, color);

    ByteReadTransfer transfer{data, size};
    Gradient gradient;
    gradient.Transfer(transfer);
    OptimizedGradient table;
    Gradient::BuildOptimizedTable(gradient, table);

    AnimationCurve curve = LoadCurve<AnimationCurve>(transfer);
    VectorAnimationCurve vectors = LoadCurve<VectorAnimationCurve>(transfer);
    QuaternionAnimationCurve rotations = LoadCurve<QuaternionAnimationCurve>(transfer);

    // Evaluation times come from the input too, including NaN and infinities.
    for (int i = 0; i < 64; ++i)
    {
        float t = float(i) * 0.37f - 5.0f;
        if (transfer.Remaining() >= 4)
            transfer.Transfer(t, "t");
        volatile float sink = curve.Evaluate(t) + curve.EvaluateWithoutCache(t) + curve.EvaluateClamp(t);
        sink = vectors.EvaluateClamp(t).x + rotations.EvaluateClamp(t).w;
        (void)sink;
    }
    curve.DropNonFiniteKeys();
    curve.ResetEvaluationCache();
    curve.Evaluate(0.5f);
    return 0;
}
