// The animated property binder on a script component: its script class's field table, which
// fields bind for float curves and which for reference curves, and the writes into the managed
// instance.
#include <gtest/gtest.h>

#include "Runtime/Animation/Bindings/AnimatedPropertyBinder.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/Tests/ScriptComponentTestSupport.h"
#include "Runtime/Transform/Transform.h"

using namespace script_tests;
using bridge_tests::ClassPtr;

namespace
{
class AnimatedScriptFields : public ScriptWorld
{
protected:
    int Bind(const char* attribute, bool isReference, BoundCurve& out)
    {
        GenericBinding binding;
        AnimatedPropertyBinder::MakeBinding("", kQorvaxBehaviourClassID, m_Script->GetInstanceID(), attribute,
                                            isReference, binding);
        return AnimatedPropertyBinder::ResolveBinding(binding, *static_cast<Transform*>(m_GameObject->QueryTransform()),
                                                      out);
    }
    void SetUp() override
    {
        ScriptWorld::SetUp();
        m_GameObject = &NewGameObject("Scripted");
        m_Script = &ScriptFor(ClassPtr<AnimatedFields>());
        m_Behaviour = &LoadBehaviour(*m_GameObject, m_Script);
        m_Fields = reinterpret_cast<AnimatedFields*>(scripting_detail::Kit(m_Behaviour->GetInstance()));
    }
    void TearDown() override
    {
        AnimatedPropertyBinder::ReleaseScriptFieldTables();
        ScriptWorld::TearDown();
    }

    Tovra::GameObject* m_GameObject = nullptr;
    QorvaxScript* m_Script = nullptr;
    QorvaxBehaviour* m_Behaviour = nullptr;
    AnimatedFields* m_Fields = nullptr;
};
} // namespace

TEST_F(AnimatedScriptFields, FloatFieldsBindForFloatCurvesAndReferencesForReferenceCurves)
{
    ASSERT_NE(m_Fields, nullptr);
    BoundCurve bound;
    ASSERT_EQ(Bind("speed", false, bound), kAnimationBindingFloat);
    EXPECT_EQ(bound.targetObject, m_Behaviour);
    EXPECT_TRUE(AnimatedPropertyBinder::WriteFloat(bound, 3.5f));
    EXPECT_EQ(m_Fields->speed, 3.5f);
    EXPECT_EQ(Bind("speed", true, bound), kAnimationBindingFailed);

    ASSERT_EQ(Bind("lit", false, bound), kAnimationBindingBool);
    AnimatedPropertyBinder::WriteFloat(bound, 0.002f);
    EXPECT_TRUE(m_Fields->lit);
    AnimatedPropertyBinder::WriteFloat(bound, 0.0005f);
    EXPECT_FALSE(m_Fields->lit);

    EXPECT_EQ(Bind("anchor", false, bound), kAnimationBindingFailed);
    ASSERT_EQ(Bind("anchor", true, bound), kTransformClassID);
    EXPECT_EQ(bound.kind, BoundCurve::kScriptReference);
    Transform& transform = *static_cast<Transform*>(m_GameObject->QueryTransform());
    EXPECT_TRUE(AnimatedPropertyBinder::WriteReference(bound, transform.GetInstanceID()));
    EXPECT_FALSE(AnimatedPropertyBinder::WriteReference(bound, transform.GetInstanceID()));
    EXPECT_NE(m_Fields->anchor, nullptr);
    EXPECT_EQ(AnimatedPropertyBinder::ReadReference(bound), transform.GetInstanceID());
    EXPECT_TRUE(AnimatedPropertyBinder::WriteReference(bound, 0));
    EXPECT_EQ(m_Fields->anchor, nullptr);

    EXPECT_EQ(Bind("count", false, bound), kAnimationBindingFailed) << "an int is not animatable";
    EXPECT_EQ(Bind("m_Enabled", false, bound), kAnimationBindingFailed)
        << "the behaviour's own fields are not the script's";
}

TEST_F(AnimatedScriptFields, ScriptFieldTablesAreDroppedWhenScriptsReload)
{
    BoundCurve bound;
    ASSERT_EQ(Bind("speed", false, bound), kAnimationBindingFloat);
    AnimatedPropertyBinder::ReleaseScriptFieldTables();
    ASSERT_EQ(Bind("speed", false, bound), kAnimationBindingFloat) << "built again on the next use";
    AnimatedPropertyBinder::WriteFloat(bound, 1.25f);
    EXPECT_EQ(m_Fields->speed, 1.25f);
}
