// Hostile particle curve and gradient bytes through the stored-object readers; whatever loads is
// evaluated on every path the particle modules take.
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "fuzz/StoredObjectFuzz.h"

namespace
{
struct StoredMinMaxValues
{
    explicit StoredMinMaxValues(MemoryLabel) {}

    MinMaxCurve curve;
    MinMaxGradient gradient;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(gradient, "gradient");
    }
};

void Evaluate(StoredMinMaxValues& values)
{
    const MinMaxCurve& curve = values.curve;
    volatile float sink = 0.0f;
    for (int k = -2; k <= 12; ++k)
    {
        const float t = float(k) / 10.0f;
        sink = curve.Evaluate(t, 0.5f) + curve.EvaluateCurves(t, 0.25f) + curve.EvaluatePolynomial(t, 0.75f);
        sink = float(values.gradient.Evaluate(t, 128).GetWord());
    }
    const FloatRange range = curve.GetValueRange();
    sink = range.first + range.second;
    if (curve.isPolynomial || curve.IsSegmentable())
    {
        const FloatRange integral = curve.GetIntegralRange();
        const FloatRange doubleIntegral = curve.GetDoubleIntegralRange();
        sink = integral.first + doubleIntegral.second;
    }
    OptimizedGradient baked0, baked1;
    values.gradient.Bake(baked0, baked1);
    sink = float(MinMaxGradient::EvaluateBaked(baked0, 0.4f).GetWord());
    if (values.gradient.minMaxState == GradientModeGradientRange)
        sink = float(MinMaxGradient::EvaluateBaked(baked1, 0.4f).GetWord());
    (void)sink;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    return FuzzStoredObject<StoredMinMaxValues>(bytes, size, "MinMaxValues", 1, Evaluate);
}
