#include <gtest/gtest.h>

#include "Runtime/Animation/Legacy/MaterialCurveAttribute.h"

namespace legacy_material_attribute_tests
{
struct AttributeCase
{
    const char* attribute;
    bool bound;
    int materialIndex;
    const char* property;
    CurveTargetKind kind;
    int component;
};

TEST(MaterialCurveAttribute, ParsesIndexPropertyAndComponent)
{
    const AttributeCase cases[] = {
        {"[1]._Color.g", true, 1, "_Color", kCurveMaterialVectorComponent, 1},
        {"_MainTex.offset.y", true, 0, "_MainTex", kCurveMaterialScaleOffsetComponent, 3},
        {"_MainTex.offset.x", true, 0, "_MainTex", kCurveMaterialScaleOffsetComponent, 2},
        {"_MainTex.scale.x", true, 0, "_MainTex", kCurveMaterialScaleOffsetComponent, 0},
        {"[12]._MainTex.scale.y", true, 12, "_MainTex", kCurveMaterialScaleOffsetComponent, 1},
        {"_Glossiness", true, 0, "_Glossiness", kCurveMaterialFloat, 0},
        {"[2]._Cutoff", true, 2, "_Cutoff", kCurveMaterialFloat, 0},
        {"_Color.r", true, 0, "_Color", kCurveMaterialVectorComponent, 0},
        {"_Color.b", true, 0, "_Color", kCurveMaterialVectorComponent, 2},
        {"_Color.a", true, 0, "_Color", kCurveMaterialVectorComponent, 3},
        {"_Vector.x", true, 0, "_Vector", kCurveMaterialVectorComponent, 0},
        {"_Vector.w", true, 0, "_Vector", kCurveMaterialVectorComponent, 3},
        // "r" names the red component only as the last letter.
        {"_Color.rx", false, 0, "", kCurveUnbound, 0},
        {"_Color.q", false, 0, "", kCurveUnbound, 0},
        {"[1]_Color", false, 0, "", kCurveUnbound, 0},
        {"[x]._Color.g", false, 0, "", kCurveUnbound, 0},
        {"[]._Color.g", false, 0, "", kCurveUnbound, 0},
        {"[1].", false, 0, "", kCurveUnbound, 0},
        {"_Color.", false, 0, "", kCurveUnbound, 0},
        {"._Color", false, 0, "", kCurveUnbound, 0},
        {"", false, 0, "", kCurveUnbound, 0},
    };
    for (const AttributeCase& c : cases)
    {
        MaterialCurveAttribute parsed;
        EXPECT_EQ(ParseMaterialCurveAttribute(c.attribute, parsed), c.bound) << c.attribute;
        EXPECT_EQ(parsed.materialIndex, c.materialIndex) << c.attribute;
        EXPECT_EQ(parsed.property, c.property) << c.attribute;
        EXPECT_EQ(parsed.kind, c.kind) << c.attribute;
        EXPECT_EQ(parsed.component, c.component) << c.attribute;
    }
}

TEST(MaterialCurveAttribute, KindWordPacksPropertyAndComponent)
{
    const uint32_t word = PackMaterialCurveKind(kCurveMaterialScaleOffsetComponent, 0xABCDEF, 3);
    EXPECT_EQ(word, 0x3ABCDEFEu);
    EXPECT_EQ(GetCurveTargetKind(word), kCurveMaterialScaleOffsetComponent);
    EXPECT_EQ(GetCurvePropertyID(word), 0xABCDEF);
    EXPECT_EQ(GetCurveComponent(word), 3);
    EXPECT_EQ(GetCurveBlendShapeChannel(5u * 16u + kCurveBlendShapeWeight), 5);
}
} // namespace legacy_material_attribute_tests
