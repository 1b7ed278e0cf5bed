// Transforms as scripts see them: the managed Transform, RectTransform and RectTransformUtility
// over their internal calls, on native transforms of a script world.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "Managed/SampleScripts/SampleScriptsAssembly.h"
#include "Managed/SampleScripts/TransformDriver.h"
#include "Managed/TovraEngine/RectTransformUtility.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/Tests/ScriptComponentTestSupport.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

using script_tests::ScriptWorld;
namespace te = TovraEngine;

namespace
{
constexpr float kTransformApiTolerance = 1e-4f;

std::string TransformCallRaised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return e.Get()->GetClass()->GetFullName() + " \"" + e.Get()->GetMessage() + "\"";
    }
    return "";
}

void ExpectNear(te::Vector3 actual, te::Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTransformApiTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTransformApiTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTransformApiTolerance);
}

void ExpectNear(te::Vector2 actual, te::Vector2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTransformApiTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTransformApiTolerance);
}

// Equal rotations, whichever sign the quaternion carries.
void ExpectSameRotation(te::Quaternion actual, te::Quaternion expected)
{
    const float dot = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, kTransformApiTolerance);
}

// The Hamilton product, written out here so that the managed operation is checked against the
// formula, not against itself.
te::Quaternion Hamilton(te::Quaternion a, te::Quaternion b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

class TransformApi : public ScriptWorld
{
public:
    // The managed transform of a new game object whose first component is `component`.
    template <class T = te::Transform> T* NewTransform(const char* name, const char* component = "Transform")
    {
        Tovra::GameObject* gameObject = CreateGameObject(name, component, nullptr);
        m_Objects.push_back(gameObject->GetInstanceID());
        return static_cast<T*>(scripting_detail::Kit(GetOrCreateScriptingWrapper(gameObject->QueryTransform())));
    }
    static Transform& Native(te::Transform* transform)
    {
        return *static_cast<Transform*>(ScriptingObjectGetCachedPtr(scripting_detail::Engine(transform)));
    }
    static UI::RectTransform& NativeRect(te::RectTransform* rect)
    {
        return *static_cast<UI::RectTransform*>(ScriptingObjectGetCachedPtr(scripting_detail::Engine(rect)));
    }
    static bool Logged(const bridge_tests::LogRecorder& log, const std::string& text)
    {
        for (const auto& entry : log.entries)
            if (entry.message.find(text) != std::string::npos) return true;
        return false;
    }
};
} // namespace

TEST_F(TransformApi, LocalValuesReadBackNormalisedAndEqualWritesChangeNothing)
{
    te::Transform* t = NewTransform("T");
    t->set_localEulerAngles({0.0f, 370.0f, 0.0f});
    ExpectNear(t->get_localEulerAngles(), {0.0f, 10.0f, 0.0f});

    t->set_localRotation({0.0f, 0.0f, 0.0f, 0.0f});
    const te::Quaternion stored = t->get_localRotation();
    EXPECT_EQ(stored.w, 1.0f);
    EXPECT_EQ(stored.x * stored.x + stored.y * stored.y + stored.z * stored.z, 0.0f);

    t->set_localPosition({1.0f, 2.0f, 3.0f});
    t->set_localScale({2.0f, 2.0f, 2.0f});
    Matrix4x4f matrix;
    Native(t).GetLocalToWorldMatrix(matrix);
    ASSERT_TRUE(Native(t).IsCacheValid());
    t->set_localPosition({1.0f, 2.0f, 3.0f});
    t->set_localRotation(t->get_localRotation());
    t->set_localScale({2.0f, 2.0f, 2.0f});
    EXPECT_TRUE(Native(t).IsCacheValid()) << "an equal write announced a change";

    // A rectangle value within float rounding of the stored one is not written.
    te::RectTransform* rect = NewTransform<te::RectTransform>("R", "RectTransform");
    rect->set_sizeDelta({100.0f, 50.0f});
    rect->set_sizeDelta({100.0f, std::nextafter(50.0f, 51.0f)});
    EXPECT_EQ(rect->get_sizeDelta().y, 50.0f);
    rect->set_sizeDelta({100.0f, 50.5f});
    EXPECT_EQ(rect->get_sizeDelta().y, 50.5f);
}

TEST_F(TransformApi, ValuesThatAreNotFiniteAreRefusedAndThePoseKept)
{
    te::Transform* t = NewTransform("T");
    t->set_position({1.0f, 2.0f, 3.0f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* property;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"Transform.position", [&] { t->set_position({nan, 0.0f, 0.0f}); }},
        {"Transform.localPosition", [&] { t->set_localPosition({0.0f, inf, 0.0f}); }},
        {"Transform.localEulerAngles", [&] { t->set_localEulerAngles({0.0f, 0.0f, nan}); }},
        {"Transform.rotation", [&] { t->set_rotation({nan, 0.0f, 0.0f, 1.0f}); }},
        {"Transform.localRotation", [&] { t->set_localRotation({0.0f, 0.0f, 0.0f, inf}); }},
        {"Transform.localScale", [&] { t->set_localScale({-inf, 1.0f, 1.0f}); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.property);
        bridge_tests::LogRecorder log;
        c.write();
        EXPECT_TRUE(Logged(log, c.property));
        ExpectNear(t->get_position(), {1.0f, 2.0f, 3.0f});
        ExpectSameRotation(t->get_rotation(), {0.0f, 0.0f, 0.0f, 1.0f});
        ExpectNear(t->get_localScale(), {1.0f, 1.0f, 1.0f});
    }

    te::RectTransform* rect = NewTransform<te::RectTransform>("R", "RectTransform");
    rect->set_sizeDelta({100.0f, 50.0f});
    bridge_tests::LogRecorder log;
    rect->set_sizeDelta({nan, 10.0f});
    EXPECT_TRUE(Logged(log, "RectTransform.sizeDelta"));
    ExpectNear(rect->get_sizeDelta(), {100.0f, 50.0f});
}

// One crossing that reads the world position, writes it (or the local one) and reads it again:
// under a parent that is moved, turned a quarter about y and scaled by 2, a local (1, 0, 0) stands
// at the parent's position plus (0, 0, -2) in the world.
TEST_F(TransformApi, SetPositionAndReportAnswersTheWorldPositionAroundTheWrite)
{
    te::Transform* parent = NewTransform("Parent");
    te::Transform* child = NewTransform("Child");
    parent->set_position({10.0f, 0.0f, 0.0f});
    parent->set_rotation(te::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    parent->set_localScale({2.0f, 2.0f, 2.0f});
    child->SetParent(parent, false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        te::Vector3 start;
        te::Vector3 written;
        bool local;
        te::Vector3 after;
        const char* refused;
    };
    const Case cases[] = {
        {"world", {1.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 5.0f}, false, {3.0f, 4.0f, 5.0f}, nullptr},
        {"local", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, true, {10.0f, 0.0f, -2.0f}, nullptr},
        {"world not finite", {1.0f, 0.0f, 0.0f}, {nan, 0.0f, 0.0f}, false, {10.0f, 0.0f, -2.0f}, "Transform.position"},
        {"local not finite", {1.0f, 0.0f, 0.0f}, {0.0f, nan, 0.0f}, true, {10.0f, 0.0f, -2.0f}, "Transform.localPosition"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        child->set_localPosition(c.start);
        const te::Vector3 start = child->get_position();
        bridge_tests::LogRecorder log;
        te::Vector3 before{}, after{};
        child->SetPositionAndReport(c.written, c.local, before, after);
        EXPECT_EQ(before.x, start.x);
        EXPECT_EQ(before.y, start.y);
        EXPECT_EQ(before.z, start.z);
        ExpectNear(after, c.after);
        const te::Vector3 now = child->get_position();
        EXPECT_EQ(after.x, now.x);
        EXPECT_EQ(after.y, now.y);
        EXPECT_EQ(after.z, now.z);
        if (c.refused)
        {
            EXPECT_TRUE(Logged(log, c.refused));
        }
        else
        {
            EXPECT_TRUE(log.entries.empty());
        }
    }

    te::Object::DestroyImmediate(child->get_gameObject());
    te::Vector3 before{7.0f, 7.0f, 7.0f}, after{7.0f, 7.0f, 7.0f};
    EXPECT_EQ(TransformCallRaised([&] { child->SetPositionAndReport({1.0f, 1.0f, 1.0f}, false, before, after); }),
              "System.NullReferenceException \"\"");
    EXPECT_EQ(before.x, 7.0f);
    EXPECT_EQ(after.x, 7.0f);
}

TEST_F(TransformApi, ChildrenParentsAndTheirErrors)
{
    te::Transform* parent = NewTransform("Parent");
    te::Transform* child = NewTransform("Child");
    parent->set_position({10.0f, 0.0f, 0.0f});
    child->SetParent(parent, false);
    child->set_localPosition({1.0f, 0.0f, 0.0f});

    EXPECT_EQ(TransformCallRaised([&] { parent->GetChild(-1); }), "TovraEngine.TovraException \"Transform child out of bounds\"");
    EXPECT_EQ(TransformCallRaised([&] { parent->GetChild(1); }), "TovraEngine.TovraException \"Transform child out of bounds\"");
    EXPECT_EQ(parent->GetChild(0), child);
    EXPECT_TRUE(child->IsChildOf(child));
    EXPECT_TRUE(child->IsChildOf(parent));
    EXPECT_FALSE(parent->IsChildOf(child));
    EXPECT_EQ(TransformCallRaised([&] { child->IsChildOf(nullptr); }), "System.NullReferenceException \"\"");

    // Refused: a parent under its own child keeps the hierarchy as it was.
    parent->SetParent(child, true);
    EXPECT_EQ(parent->get_parent(), nullptr);

    child->SetParent(nullptr, false);
    ExpectNear(child->get_localPosition(), {1.0f, 0.0f, 0.0f});
    child->SetParent(parent, true);
    ExpectNear(child->get_position(), {1.0f, 0.0f, 0.0f});
    child->set_parent(nullptr);
    ExpectNear(child->get_position(), {1.0f, 0.0f, 0.0f});

    te::Transform* root = NewTransform("Root");
    te::Transform* other = NewTransform("Other");
    Matrix4x4f matrix;
    Native(root).GetLocalToWorldMatrix(matrix);
    root->SetAsFirstSibling();
    EXPECT_EQ(root->get_parent(), nullptr);
    EXPECT_TRUE(Native(root).IsCacheValid());

    // The enumerator reads the count on every step.
    EXPECT_FALSE(root->GetEnumerator()->MoveNext());
    qorvax::IEnumerator* children = parent->GetEnumerator();
    other->SetParent(parent);
    EXPECT_TRUE(children->MoveNext());
    EXPECT_EQ(children->get_Current(), other);
    te::Object::DestroyImmediate(other->get_gameObject());
    EXPECT_FALSE(children->MoveNext());
    EXPECT_EQ(TransformCallRaised([&] { other->get_position(); }), "System.NullReferenceException \"\"");
}

TEST_F(TransformApi, LookAtAndSpaceConversions)
{
    te::Transform* t = NewTransform("Looker");
    t->set_position({1.0f, 2.0f, 3.0f});
    t->LookAt(te::Vector3{1.0f, 12.0f, 3.0f}, te::Vector3::get_up());
    ExpectNear(t->get_forward(), {0.0f, 1.0f, 0.0f});

    t->set_rotation(te::Quaternion::Euler(0.0f, 30.0f, 0.0f));
    const te::Quaternion before = t->get_rotation();
    t->LookAt(t->get_position(), te::Vector3::get_up());
    ExpectSameRotation(t->get_rotation(), before);

    te::Transform* target = NewTransform("Target");
    target->set_position({5.0f, 0.0f, 0.0f});
    te::Object::DestroyImmediate(target->get_gameObject());
    t->LookAt(target);
    ExpectSameRotation(t->get_rotation(), before);

    te::Transform* flat = NewTransform("Flat");
    te::Transform* inside = NewTransform("Inside");
    flat->set_localScale({0.0f, 1.0f, 1.0f});
    inside->SetParent(flat, false);
    EXPECT_EQ(inside->InverseTransformPoint({4.0f, 2.0f, 1.0f}).x, 0.0f);
}

TEST_F(TransformApi, ManagedTranslationAndRotation)
{
    te::Transform* t = NewTransform("Mover");
    t->set_rotation(te::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    t->Translate({0.0f, 0.0f, 1.0f});
    ExpectNear(t->get_position(), {1.0f, 0.0f, 0.0f});
    t->Translate({0.0f, 0.0f, 1.0f}, te::Space::World);
    ExpectNear(t->get_position(), {1.0f, 0.0f, 1.0f});

    // Every form of turning by (0, 90, 0) in the own space gives one rotation.
    const te::Quaternion start = te::Quaternion::Euler(10.0f, 20.0f, 30.0f);
    const std::function<void(te::Transform*)> forms[] = {
        [](te::Transform* x) { x->Rotate(te::Vector3{0.0f, 90.0f, 0.0f}); },
        [](te::Transform* x) { x->Rotate(0.0f, 90.0f, 0.0f); },
        [](te::Transform* x) { x->Rotate(te::Vector3{0.0f, 90.0f, 0.0f}, te::Space::Self); },
        [](te::Transform* x) { x->Rotate(0.0f, 90.0f, 0.0f, te::Space::Self); },
        [](te::Transform* x) { x->Rotate(te::Vector3{0.0f, 1.0f, 0.0f}, 90.0f); },
    };
    te::Quaternion first{};
    for (size_t i = 0; i < std::size(forms); ++i)
    {
        SCOPED_TRACE(i);
        te::Transform* x = NewTransform("Turner");
        x->set_rotation(start);
        forms[i](x);
        if (i == 0)
            first = x->get_rotation();
        ExpectSameRotation(x->get_rotation(), first);
    }

    te::Transform* world = NewTransform("World");
    world->set_rotation(start);
    world->Rotate(te::Vector3{0.0f, 90.0f, 0.0f}, te::Space::World);
    const te::Quaternion r = start;
    const te::Quaternion inverse{-r.x, -r.y, -r.z, r.w};
    ExpectSameRotation(world->get_rotation(), Hamilton(r, Hamilton(Hamilton(inverse, te::Quaternion::Euler(0.0f, 90.0f, 0.0f)), r)));

    te::Transform* orbit = NewTransform("Orbit");
    orbit->set_position({3.0f, 1.0f, 0.0f});
    orbit->set_rotation(start);
    orbit->RotateAround({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.0f);
    ExpectNear(orbit->get_position(), {3.0f, 1.0f, 0.0f});
    ExpectSameRotation(orbit->get_rotation(), start);
    orbit->RotateAround({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 90.0f);
    ExpectNear(orbit->get_position(), {0.0f, 1.0f, -3.0f});
}

TEST_F(TransformApi, RectParentSetterWarnsOnceAndKeepsTheWorldPosition)
{
    te::Transform* canvas = NewTransform("Canvas");
    canvas->set_position({5.0f, 0.0f, 0.0f});
    te::RectTransform* element = NewTransform<te::RectTransform>("Element", "RectTransform");
    element->set_position({7.0f, 1.0f, 0.0f});
    bridge_tests::LogRecorder log;
    element->set_parent(canvas);
    int warnings = 0;
    for (const auto& entry : log.entries)
        warnings += entry.message.find("RectTransform") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(element->get_parent(), canvas);
    ExpectNear(element->get_position(), {7.0f, 1.0f, 0.0f});

    bridge_tests::LogRecorder quiet;
    NewTransform("Plain")->set_parent(canvas);
    EXPECT_TRUE(quiet.entries.empty());
}

TEST_F(TransformApi, RectLayoutOperations)
{
    te::RectTransform* rect = NewTransform<te::RectTransform>("Rect", "RectTransform");
    rect->set_sizeDelta({100.0f, 50.0f});
    rect->set_pivot({0.5f, 0.5f});
    qorvax::Array<te::Vector3>* corners = qorvax::NewArray<te::Vector3>(4);
    rect->GetLocalCorners(corners);
    ExpectNear(corners->Data()[0], {-50.0f, -25.0f, 0.0f});
    ExpectNear(corners->Data()[1], {-50.0f, 25.0f, 0.0f});
    ExpectNear(corners->Data()[2], {50.0f, 25.0f, 0.0f});
    ExpectNear(corners->Data()[3], {50.0f, -25.0f, 0.0f});
    rect->set_position({10.0f, 0.0f, 0.0f});
    rect->GetWorldCorners(corners);
    ExpectNear(corners->Data()[0], {-40.0f, -25.0f, 0.0f});
    {
        bridge_tests::LogRecorder log;
        qorvax::Array<te::Vector3>* shortArray = qorvax::NewArray<te::Vector3>(3);
        shortArray->Data()[0] = {9.0f, 9.0f, 9.0f};
        rect->GetLocalCorners(shortArray);
        rect->GetWorldCorners(nullptr);
        EXPECT_EQ(log.entries.size(), 2u);
        ExpectNear(shortArray->Data()[0], {9.0f, 9.0f, 9.0f});
    }

    rect->SetInsetAndSizeFromParentEdge(2, 10.0f, 40.0f);
    EXPECT_EQ(rect->get_anchorMin().y, 1.0f);
    EXPECT_EQ(rect->get_anchorMax().y, 1.0f);
    EXPECT_EQ(rect->get_sizeDelta().y, 40.0f);
    EXPECT_EQ(rect->get_anchoredPosition().y, -30.0f);

    rect->set_offsetMin({-20.0f, -5.0f});
    ExpectNear(rect->get_offsetMin(), {-20.0f, -5.0f});
    rect->set_offsetMax({30.0f, 15.0f});
    ExpectNear(rect->get_offsetMax(), {30.0f, 15.0f});
    ExpectNear(rect->get_offsetMin(), {-20.0f, -5.0f});

    te::RectTransform* parent = NewTransform<te::RectTransform>("Parent", "RectTransform");
    parent->set_sizeDelta({800.0f, 600.0f});
    te::RectTransform* child = NewTransform<te::RectTransform>("Child", "RectTransform");
    child->SetParent(parent, false);
    child->set_anchorMin({0.25f, 0.0f});
    child->set_anchorMax({0.75f, 1.0f});
    child->SetSizeWithCurrentAnchors(0, 200.0f);
    EXPECT_EQ(child->get_sizeDelta().x, -200.0f);

    // Flipping with the placement kept turns the pivot only.
    child->set_pivot({0.2f, 0.7f});
    child->set_anchoredPosition({12.0f, 3.0f});
    te::RectTransformUtility::FlipLayoutOnAxis(child, 0, true, false);
    ExpectNear(child->get_pivot(), {0.8f, 0.7f});
    ExpectNear(child->get_anchoredPosition(), {12.0f, 3.0f});
    ExpectNear(child->get_anchorMin(), {0.25f, 0.0f});
    te::RectTransformUtility::FlipLayoutOnAxis(parent, 0, false, true);
    ExpectNear(child->get_anchoredPosition(), {-12.0f, 3.0f});
    ExpectNear(child->get_anchorMin(), {0.25f, 0.0f});
    ExpectNear(child->get_pivot(), {0.2f, 0.7f});
    te::RectTransformUtility::FlipLayoutAxes(child, true, false);
    ExpectNear(child->get_pivot(), {0.7f, 0.2f});
    te::RectTransformUtility::FlipLayoutOnAxis(nullptr, 0, false, true);

    te::DrivenRectTransformTracker tracker{};
    tracker.Add(rect, child, 1);
    tracker.Clear();
}

TEST_F(TransformApi, ScreenPointsAgainstRectangles)
{
    const te::Ray ray = te::RectTransformUtility::ScreenPointToRay(nullptr, {3.0f, 4.0f});
    ExpectNear(ray.get_origin(), {3.0f, 4.0f, -100.0f});
    ExpectNear(ray.get_direction(), {0.0f, 0.0f, 1.0f});

    te::RectTransform* rect = NewTransform<te::RectTransform>("Rect", "RectTransform");
    rect->set_position({0.0f, 0.0f, 5.0f});
    te::Vector2 local{7.0f, 7.0f};
    EXPECT_TRUE(te::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {3.0f, 4.0f}, nullptr, local));
    ExpectNear(local, {3.0f, 4.0f});

    // A third of a turn about (1, 1, 1): the rectangle's normal becomes exactly (-1, 0, 0).
    rect->set_rotation({0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_FALSE(te::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {3.0f, 4.0f}, nullptr, local));
    EXPECT_EQ(local.x, 0.0f);
    EXPECT_EQ(local.y, 0.0f);

    // Without a camera the screen is the rectangle's world x and y; no rectangle holds nothing.
    rect->set_rotation({0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(te::RectTransformUtility::RectangleContainsScreenPoint(rect, {0.0f, 0.0f}, nullptr));
    EXPECT_FALSE(te::RectTransformUtility::RectangleContainsScreenPoint(rect, {1.0e6f, 0.0f}, nullptr));
    EXPECT_FALSE(te::RectTransformUtility::RectangleContainsScreenPoint(nullptr, {0.0f, 0.0f}, nullptr));
}

namespace
{
// The script world with the sample scripts' assembly open as well.
class SampleTransformDriver : public TransformApi
{
protected:
    void SetUp() override
    {
        TransformApi::SetUp();
        static const bool registered = (RegisterSampleScriptsAssembly(), true);
        (void)registered;
        m_Manager.reset();
        m_Manager = std::make_unique<bridge_tests::ReadyManager>(
            std::vector<std::string>{"TovraEngine.dll", "ScriptTests.dll", "SampleScripts.dll"});
    }
};
} // namespace

TEST_F(SampleTransformDriver, MovesItsObjectByItsSteps)
{
    const Vector3f start(-3.6f, 2.8f, 0.0f);
    Tovra::GameObject& quad = NewGameObject("Quad");
    auto& quadTransform = *static_cast<Transform*>(quad.QueryTransform());
    quadTransform.SetPosition(start);
    QorvaxBehaviour& behaviour =
        LoadBehaviour(quad, &ScriptFor(scripting_detail::Engine(qorvax::ClassOf<SampleScripts::TransformDriver>())));
    auto* driver = static_cast<SampleScripts::TransformDriver*>(scripting_detail::Kit(behaviour.GetInstance()));
    driver->side = 1.6f;
    driver->turn = 6.0f;
    driver->step = 0.1f;

    constexpr int kFrames = 4;
    testing::internal::CaptureStdout();
    for (int i = 0; i < kFrames; ++i)
        RunFrame();
    const std::string printed = testing::internal::GetCapturedStdout();
    if (Transform* pivot = quadTransform.GetParent())
        m_Objects.push_back(pivot->GetGameObject().GetInstanceID());

    // The pivot turned N times about y; the object went N steps along its own x under it.
    const float angle = kFrames * 6.0f * 0.017453292f;
    const auto place = [&](float x, float y) {
        const float localX = kFrames * 0.1f + x;
        return Vector3f(start.x + std::cos(angle) * localX, start.y + y, start.z - std::sin(angle) * localX);
    };
    const Vector3f expected[4] = {place(0, 0), place(1.6f, 0), place(1.6f, 1.6f), place(0, 1.6f)};
    EXPECT_TRUE(CompareApproximately(quadTransform.GetPosition(), expected[0], 1e-4f));
    std::string line = "TransformDriver: frame 4 corners";
    char corner[64];
    for (const Vector3f& c : expected)
    {
        std::snprintf(corner, sizeof(corner), " (%.4f, %.4f, %.4f)", c.x, c.y, c.z);
        line += corner;
    }
    EXPECT_NE(printed.find(line + "\n"), std::string::npos) << printed;
}
