#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/Tests/CurveTestSupport.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/StoredByteOrder.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/Tests/TransferTestUtility.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace
{
// A curve and a gradient stored one after the other, as modules hold them.
struct StoredValues
{
    MinMaxCurve curve;
    MinMaxGradient gradient;

    static const char* GetTypeString() { return "StoredValues"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(gradient, "gradient");
    }
};

// The four ways stored values come back: binary, binary of the other byte order, and safe reading
// under the stored type tree in either byte order.
enum class StoredForm
{
    Binary,
    BigEndian,
    TypeTree,
    TypeTreeBigEndian,
};
constexpr StoredForm kStoredForms[] = {StoredForm::Binary, StoredForm::BigEndian, StoredForm::TypeTree,
                                       StoredForm::TypeTreeBigEndian};

template <class T>
TypeTree LayoutOf()
{
    T layout;
    TypeTree tree;
    GenerateTypeTree(layout, T::GetTypeString(), tree, 0);
    return tree;
}

// Writes `source` and reads it back into `target` in the given form; answers whether every stored
// byte was consumed.
template <class T>
bool RoundTrip(T& source, T& target, StoredForm form, const TypeTree& tree)
{
    const dynamic_array<UInt8> written = WriteBinary(source);
    std::vector<uint8_t> bytes(written.begin(), written.end());
    const bool swapped = form == StoredForm::BigEndian || form == StoredForm::TypeTreeBigEndian;
    if (swapped && !SwapStoredBytes(tree, bytes))
        return false;
    dynamic_array<UInt8> stored;
    stored.assign(bytes.data(), bytes.data() + bytes.size());
    if (form == StoredForm::Binary)
        return ReadBinary<BinaryReadTransfer>(stored, target) == stored.size();
    if (form == StoredForm::BigEndian)
        return ReadBinary<SwappedBinaryReadTransfer>(stored, target) == stored.size();
    MemoryCacheReader reader(stored);
    TypeTreeReadTransfer transfer(swapped ? UInt32(kTransferSwapBytes) : 0u);
    transfer.SetupRead(reader, tree.Root(), 0, stored.size());
    transfer.TransferRoot(target, T::GetTypeString());
    return transfer.EndReading() == stored.size();
}

template <class T>
T ReadBytes(const std::vector<uint8_t>& bytes)
{
    dynamic_array<UInt8> stored;
    stored.assign(bytes.data(), bytes.data() + bytes.size());
    T value;
    ReadBinary<BinaryReadTransfer>(stored, value);
    return value;
}

template <class T>
std::vector<uint8_t> WriteBytes(T& value)
{
    const dynamic_array<UInt8> written = WriteBinary(value);
    return std::vector<uint8_t>(written.begin(), written.end());
}

// A stored curve of an older layout: scalar and maxCurve only.
struct OlderMinMaxCurve
{
    float scalar = 2.0f;
    AnimationCurve maxCurve = MakeCurve({Key(0.0f, 1.0f), Key(1.0f, 3.0f)});

    static const char* GetTypeString() { return "MinMaxCurve"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
    }
};

std::vector<std::string> ChildFields(const TypeTreeIterator& node)
{
    std::vector<std::string> fields;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        fields.push_back(std::string(child.GetType()) + " " + child.GetName());
    return fields;
}
} // namespace

TEST(MinMaxStoredForm, FieldsInOrder)
{
    const TypeTree curveTree = LayoutOf<MinMaxCurve>();
    EXPECT_STREQ(curveTree.Root().GetType(), "MinMaxCurve");
    EXPECT_EQ(ChildFields(curveTree.Root()), (std::vector<std::string>{"float scalar", "AnimationCurve maxCurve",
                                                                       "AnimationCurve minCurve",
                                                                       "SInt16 minMaxState"}));
    const TypeTreeIterator state = curveTree.Root().LastChild();
    EXPECT_EQ(state.GetNode().m_ByteSize, 2);
    EXPECT_TRUE(state.GetNode().m_MetaFlag & kMetaAlignAfter);

    const TypeTree gradientTree = LayoutOf<MinMaxGradient>();
    EXPECT_EQ(ChildFields(gradientTree.Root()),
              (std::vector<std::string>{"GradientNEW maxGradient", "GradientNEW minGradient", "ColorRGBA minColor",
                                        "ColorRGBA maxColor", "SInt16 minMaxState"}));
    const TypeTreeIterator minColor = gradientTree.Root().FirstChild().NextSibling().NextSibling();
    EXPECT_EQ(minColor.GetNode().m_Version, 2);
    EXPECT_EQ(ChildFields(minColor), std::vector<std::string>{"unsigned int rgba"});

    // After the two 68-byte gradients: minColor, maxColor, the state and two bytes of padding.
    MinMaxGradient gradient;
    gradient.minColor = ColorRGBA32(1, 2, 3, 4);
    gradient.maxColor = ColorRGBA32(5, 6, 7, 8);
    gradient.minMaxState = GradientModeColorRange;
    const std::vector<uint8_t> bytes = WriteBytes(gradient);
    ASSERT_EQ(bytes.size(), 2 * 68 + 12u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 136, bytes.end()),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 2, 0, 0, 0}));
}

TEST(MinMaxStoredForm, EveryReadRebuildsThePolynomialForm)
{
    // Keys (0, 0) and (1, 2) in mode 1 with scalar 3.
    MinMaxCurve source;
    source.minMaxState = CurveModeCurve;
    source.scalar = 3.0f;
    source.maxCurve = MakeCurve({Key(0.0f, 0.0f), Key(1.0f, 2.0f)});
    const TypeTree tree = LayoutOf<MinMaxCurve>();
    for (const StoredForm form : kStoredForms)
    {
        MinMaxCurve loaded;
        ASSERT_TRUE(RoundTrip(source, loaded, form, tree));
        EXPECT_TRUE(loaded.isPolynomial);
        EXPECT_NEAR(loaded.Evaluate(0.5f, 0.0f), 3.0 * HermiteValue(source.maxCurve, 0.5), 1e-6);
        EXPECT_NEAR(loaded.maxPoly.Evaluate(0.25f), 3.0 * HermiteValue(source.maxCurve, 0.25), 1e-6);
    }

    // Older data without "minCurve" and "minMaxState" keeps their defaults, and is rebuilt too.
    OlderMinMaxCurve older;
    const TypeTree olderTree = LayoutOf<OlderMinMaxCurve>();
    dynamic_array<UInt8> stored = WriteBinary(older);
    MemoryCacheReader reader(stored);
    TypeTreeReadTransfer transfer;
    transfer.SetupRead(reader, olderTree.Root(), 0, stored.size());
    MinMaxCurve loaded;
    transfer.TransferRoot(loaded, "MinMaxCurve");
    EXPECT_EQ(loaded.scalar, 2.0f);
    EXPECT_EQ(loaded.minMaxState, CurveModeScalar);
    EXPECT_EQ(loaded.minCurve.GetKeyCount(), 2);
    EXPECT_TRUE(loaded.isPolynomial);
    EXPECT_NEAR(loaded.maxPoly.Evaluate(1.0f), 6.0f, 1e-6);
}

TEST(MinMaxStoredForm, ReferenceRemappingLeavesTheValuesAlone)
{
    struct CountingFunctor : GenerateIDFunctor
    {
        int calls = 0;
        SInt32 GenerateInstanceID(SInt32 instanceID, UInt32) override
        {
            ++calls;
            return instanceID;
        }
    };
    // A curve whose polynomial form is stale on purpose: remapping is not a read, so it rebuilds
    // nothing, and the values hold no references to visit.
    StoredValues values;
    values.curve.scalar = 7.0f;
    values.curve.minMaxState = int16_t(9);
    values.gradient.minMaxState = int16_t(9);
    CountingFunctor functor;
    PPtrRemapTransfer remap(0, functor, true);
    remap.TransferRoot(values, StoredValues::GetTypeString());
    EXPECT_EQ(functor.calls, 0);
    EXPECT_FALSE(values.curve.isPolynomial);
    EXPECT_EQ(values.curve.minMaxState, 9);
    EXPECT_EQ(values.gradient.minMaxState, 9);
    EXPECT_EQ(values.curve.maxPoly.Evaluate(0.5f), 1.0f);
}

TEST(MinMaxStoredForm, DamagedCurvesLoadWithoutHarm)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        AnimationCurve keys;
    };
    const Case cases[] = {
        {"NaN value", MakeCurve({Key(0.0f, 1.0f), Key(1.0f, nan)})},
        {"infinite value", MakeCurve({Key(0.0f, infinity), Key(1.0f, 1.0f)})},
        {"NaN time", MakeCurve({Key(0.0f, 1.0f), Key(nan, 2.0f), Key(1.0f, 1.0f)})},
        {"NaN slope", MakeCurve({Key(0.0f, 1.0f, 0.0f, nan), Key(1.0f, 2.0f)})},
        {"negative infinite slope", MakeCurve({Key(0.0f, 1.0f, 0.0f, -infinity), Key(1.0f, 2.0f)})},
        {"keys out of order", MakeCurve({Key(0.0f, 1.0f), Key(1.5f, 3.0f), Key(1.0f, 2.0f)})},
        {"four keys", MakeCurve({Key(0.0f, 1.0f), Key(0.2f, 3.0f), Key(0.4f, 3.0f), Key(1.0f, 2.0f)})},
    };
    for (const Case& c : cases)
    {
        MinMaxCurve source;
        source.minMaxState = CurveModeCurve;
        source.maxCurve = c.keys;
        MinMaxCurve loaded = ReadBytes<MinMaxCurve>(WriteBytes(source));
        EXPECT_FALSE(loaded.isPolynomial) << c.name;
        // Only the too-long curve may still be cut into segments.
        EXPECT_EQ(loaded.IsSegmentable(), std::string(c.name) == "four keys") << c.name;
        for (float t : {0.0f, 0.5f, 1.0f})
        {
            const float general = loaded.maxCurve.Evaluate(t);
            const float value = loaded.Evaluate(t, 0.5f);
            EXPECT_TRUE(value == general || (std::isnan(value) && std::isnan(general))) << c.name << " at " << t;
        }
        loaded.GetValueRange();
    }
    // A stepped key (+infinity) is not damage.
    MinMaxCurve stepped;
    stepped.minMaxState = CurveModeCurve;
    stepped.maxCurve = MakeCurve({Key(0.0f, 1.0f, 0.0f, infinity), Key(1.0f, 2.0f)});
    EXPECT_TRUE(ReadBytes<MinMaxCurve>(WriteBytes(stepped)).isPolynomial);

    // A key count beyond the stored bytes loads no keys and allocates nothing for them.
    MinMaxCurve flat;
    std::vector<uint8_t> bytes = WriteBytes(flat);
    const uint32_t hostile = 0x7FFFFFFFu;
    std::memcpy(bytes.data() + 4, &hostile, 4);
    MinMaxCurve hostileCurve = ReadBytes<MinMaxCurve>(bytes);
    EXPECT_EQ(hostileCurve.maxCurve.GetKeyCount(), 0);
    EXPECT_EQ(hostileCurve.Evaluate(0.5f, 0.5f), hostileCurve.scalar);
}

TEST(MinMaxStoredForm, UnknownModesReadAsConstants)
{
    for (const int16_t state : {int16_t(4), int16_t(-1), int16_t(0x7FFF)})
    {
        MinMaxCurve curve;
        curve.scalar = 2.5f;
        curve.minMaxState = state;
        MinMaxGradient gradient;
        gradient.maxColor = ColorRGBA32(9, 8, 7, 6);
        gradient.minMaxState = state;
        LogCapture log;
        const MinMaxCurve loadedCurve = ReadBytes<MinMaxCurve>(WriteBytes(curve));
        const MinMaxGradient loadedGradient = ReadBytes<MinMaxGradient>(WriteBytes(gradient));
        EXPECT_EQ(log.Count("MinMaxCurve: unknown mode " + std::to_string(state)), 1);
        EXPECT_EQ(log.Count("MinMaxGradient: unknown mode " + std::to_string(state)), 1);
        EXPECT_EQ(loadedCurve.minMaxState, CurveModeScalar);
        EXPECT_EQ(loadedCurve.Evaluate(0.3f, 0.9f), 2.5f);
        EXPECT_EQ(loadedGradient.minMaxState, GradientModeColor);
        EXPECT_EQ(loadedGradient.Evaluate(0.3f, 200), ColorRGBA32(9, 8, 7, 6));
    }
}

namespace
{
Gradient RandomStoredGradient(XorShift128& random)
{
    Gradient g;
    g.m_NumColorKeys = uint8_t(2 + random.NextUInt() % 7);
    g.m_NumAlphaKeys = uint8_t(2 + random.NextUInt() % 7);
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        g.m_Keys[i] = ColorRGBA32(random.NextUInt());
        g.m_ColorTimes[i] = uint16_t(std::min(65535u, 9000u * uint32_t(i) + random.NextUInt() % 9000));
        g.m_AlphaTimes[i] = uint16_t(std::min(65535u, 9000u * uint32_t(i) + random.NextUInt() % 9000));
    }
    return g;
}

// Everything a module may ask of the values, on every path.
void ExpectSameValues(const StoredValues& a, const StoredValues& b, int n)
{
    ASSERT_EQ(a.curve.isPolynomial, b.curve.isPolynomial) << n;
    ASSERT_EQ(a.curve.IsSegmentable(), b.curve.IsSegmentable()) << n;
    for (int k = 0; k <= 10; ++k)
    {
        const float t = float(k) / 10.0f, r = float(k % 4) / 3.0f;
        ASSERT_EQ(a.curve.Evaluate(t, r), b.curve.Evaluate(t, r)) << n;
        ASSERT_EQ(a.curve.EvaluateCurves(t, r), b.curve.EvaluateCurves(t, r)) << n;
        ASSERT_EQ(a.curve.EvaluatePolynomial(t, r), b.curve.EvaluatePolynomial(t, r)) << n;
        ASSERT_EQ(a.gradient.Evaluate(t, 25 * k), b.gradient.Evaluate(t, 25 * k)) << n;
    }
    ASSERT_EQ(a.curve.GetValueRange(), b.curve.GetValueRange()) << n;
    if (a.curve.isPolynomial || a.curve.IsSegmentable())
    {
        ASSERT_EQ(a.curve.GetIntegralRange(), b.curve.GetIntegralRange()) << n;
        ASSERT_EQ(a.curve.GetDoubleIntegralRange(), b.curve.GetDoubleIntegralRange()) << n;
    }
    OptimizedGradient a0, a1, b0, b1;
    a.gradient.Bake(a0, a1);
    b.gradient.Bake(b0, b1);
    for (float t : {0.0f, 0.33f, 0.5f, 0.9f})
    {
        ASSERT_EQ(MinMaxGradient::EvaluateBaked(a0, t), MinMaxGradient::EvaluateBaked(b0, t)) << n;
        if (a.gradient.minMaxState == GradientModeGradientRange)
        {
            ASSERT_EQ(MinMaxGradient::EvaluateBaked(a1, t), MinMaxGradient::EvaluateBaked(b1, t)) << n;
        }
    }
}
} // namespace

TEST(MinMaxStoredForm, RandomValuesSurviveEveryStoredForm)
{
    const TypeTree tree = LayoutOf<StoredValues>();
    XorShift128 random(10000);
    for (int n = 0; n < 10000; ++n)
    {
        StoredValues source;
        source.curve.minMaxState = int16_t(random.NextUInt() % 4);
        source.curve.scalar = Uniform(random, -4.0f, 4.0f);
        source.curve.maxCurve = RandomCurve(random, int(random.NextUInt() % 6), Uniform(random, 0.0f, 0.2f));
        source.curve.minCurve = RandomCurve(random, int(random.NextUInt() % 4));
        source.curve.RebuildPolynomial();
        source.gradient.minMaxState = int16_t(random.NextUInt() % 4);
        source.gradient.minColor = ColorRGBA32(random.NextUInt());
        source.gradient.maxColor = ColorRGBA32(random.NextUInt());
        source.gradient.maxGradient = RandomStoredGradient(random);
        source.gradient.minGradient = RandomStoredGradient(random);

        for (const StoredForm form : kStoredForms)
        {
            StoredValues loaded;
            ASSERT_TRUE(RoundTrip(source, loaded, form, tree)) << n << " form " << int(form);
            ExpectSameValues(source, loaded, n);
        }
    }
}
