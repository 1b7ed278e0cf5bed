// The engine API's attributes that carry values: their defaults, equality and text.
#include <gtest/gtest.h>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/EngineAttributes.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

namespace
{
struct EngineAttributes : testing::Test
{
    void SetUp() override { managed_api_tests::EnsureManagedRuntime(); }
};

TovraEngine::ParameterDefaultAttribute* DefaultOf(qorvax::Object* value)
{
    return qorvax::New<TovraEngine::ParameterDefaultAttribute>(value);
}

TEST_F(EngineAttributes, ParameterDefaultsCompareByValueAndTwoNullValuesAreEqual)
{
    struct Case
    {
        const char* left;
        const char* right;
        bool equal;
    };
    const Case cases[] = {
        {nullptr, nullptr, true},
        {"true", "true", true},
        {"true", "false", false},
        {"Mathf.Infinity", nullptr, false},
        {nullptr, "0.0F", false},
    };
    for (const Case& c : cases)
    {
        auto* left = DefaultOf(c.left != nullptr ? qorvax::StringNew(c.left) : nullptr);
        auto* right = DefaultOf(c.right != nullptr ? qorvax::StringNew(c.right) : nullptr);
        EXPECT_EQ(left->Equals(right), c.equal) << (c.left ? c.left : "null") << " " << (c.right ? c.right : "null");
        EXPECT_EQ(right->Equals(left), c.equal);
        if (c.equal && c.left != nullptr)
        {
            EXPECT_EQ(left->GetHashCode(), right->GetHashCode());
        }
    }
    auto* text = qorvax::StringNew("SendMessageOptions.RequireReceiver");
    EXPECT_EQ(DefaultOf(text)->GetHashCode(), text->GetHashCode());
    auto* empty = DefaultOf(nullptr);
    EXPECT_EQ(empty->GetHashCode(), empty->qorvax::Attribute::GetHashCode());
    EXPECT_FALSE(empty->Equals(nullptr));
    EXPECT_FALSE(DefaultOf(text)->Equals(text));
}

TEST_F(EngineAttributes, DefaultsAndTextOfTheValueCarryingAttributes)
{
    auto* rule = qorvax::New<TovraEngine::ResultTypeRuleAttribute>(qorvax::StringNew("TypeReferencedByFirstArgument"));
    EXPECT_EQ(qorvax::StringToUTF8(rule->ToString()), "TypeReferencedByFirstArgument");

    auto* menu = qorvax::New<TovraEngine::ComponentMenuAttribute>(qorvax::StringNew("UI/Button"));
    EXPECT_EQ(qorvax::StringToUTF8(menu->get_menuPath()), "UI/Button");
    EXPECT_EQ(menu->get_order(), 0);
    EXPECT_EQ(qorvax::New<TovraEngine::ComponentMenuAttribute>(qorvax::StringNew("Layout/Grid Layout Group"), 152)
                  ->get_order(),
              152);

    EXPECT_EQ(qorvax::New<TovraEngine::SpacingAttribute>()->m_Height, 8.0f);
    EXPECT_EQ(qorvax::New<TovraEngine::SpacingAttribute>(2.5f)->m_Height, 2.5f);
    EXPECT_TRUE(qorvax::ClassOf<TovraEngine::HoverTextAttribute>()->IsSubclassOf(
        qorvax::ClassOf<TovraEngine::FieldAttributeBase>()));
}
} // namespace
