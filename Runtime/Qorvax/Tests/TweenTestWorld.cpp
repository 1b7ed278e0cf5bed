#include "Runtime/Qorvax/Tests/TweenTestWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Managed/Game/GameAssembly.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"

namespace tween_tests
{
namespace
{
std::vector<std::string>* s_Log = nullptr;

void DeclareTweenTestClasses()
{
    qorvax::ClassOf<TweenListener>();
}

template <class Component> void RecordPrepare(Component&)
{
    Record().push_back("prepare");
}

template <class Component> void RecordApply(Component& tween)
{
    Record().push_back("apply " + Describe(qorvax::BoxValue(tween.percentage)));
}

template <class Component> void PlugRecordingRoutes()
{
    for (auto& route : Component::Routes())
        route = {&RecordPrepare<Component>, &RecordApply<Component>};
}
} // namespace

std::vector<std::string>& Record()
{
    return script_tests::ScriptCalls();
}

std::string Describe(qorvax::Object* value)
{
    if (!value)
        return "null";
    if (qorvax::HoldsExactly<float>(value))
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(qorvax::UnboxValue<float>(value)));
        return text;
    }
    // Values of the value types as their components: "(x, y)", "(r, g, b, a)".
    auto components = [](std::initializer_list<float> parts) {
        std::string text = "(";
        for (float part : parts)
        {
            char number[32];
            std::snprintf(number, sizeof number, "%g", double(part));
            text += (text.size() > 1 ? ", " : "") + std::string(number);
        }
        return text + ")";
    };
    if (qorvax::HoldsExactly<te::Vector2>(value))
    {
        const auto v = qorvax::UnboxValue<te::Vector2>(value);
        return components({v.x, v.y});
    }
    if (qorvax::HoldsExactly<te::Vector3>(value))
    {
        const auto v = qorvax::UnboxValue<te::Vector3>(value);
        return components({v.x, v.y, v.z});
    }
    if (qorvax::HoldsExactly<te::Rect>(value))
    {
        const auto r = qorvax::UnboxValue<te::Rect>(value);
        return components({r.get_x(), r.get_y(), r.get_width(), r.get_height()});
    }
    if (qorvax::HoldsExactly<te::Color>(value))
    {
        const auto c = qorvax::UnboxValue<te::Color>(value);
        return components({c.r, c.g, c.b, c.a});
    }
    if (qorvax::HoldsExactly<qorvax::String>(value))
        return qorvax::StringToUTF8(static_cast<qorvax::String*>(value));
    if (value->GetClass()->IsSubclassOf(qorvax::ClassOf<te::Object>()))
        return qorvax::StringToUTF8(static_cast<te::Object*>(value)->get_name());
    return value->GetClass()->GetFullName();
}

qorvax::Object* Text(const char* text)
{
    return qorvax::StringNew(text);
}

qorvax::Object* Number(float value)
{
    return qorvax::BoxValue(value);
}

std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return e.Get()->GetClass()->GetFullName();
    }
    return "";
}

qorvax::Hashtable* Args(std::initializer_list<Pair> pairs)
{
    auto* table = qorvax::New<qorvax::Hashtable>();
    for (const Pair& pair : pairs)
        table->Add(qorvax::StringNew(pair.first), pair.second);
    return table;
}

qorvax::Object* Vector(float x, float y, float z)
{
    return qorvax::BoxValue(te::Vector3{x, y, z});
}

te::Vector3 VectorIn(qorvax::Hashtable* table, const char* key)
{
    return qorvax::UnboxValue<te::Vector3>(Game::TweenArguments::Get(table, key));
}

void ExpectNear(te::Vector3 actual, te::Vector3 expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

double DampedFromRest(double current, double target, double smoothing, double dt)
{
    const double k = 2.0 / std::max(smoothing, 0.0001) * dt;
    return target + (current - target) * (1.0 + k) / (1.0 + k + 0.48 * k * k + 0.235 * k * k * k);
}

te::Quaternion EulerRotation(float x, float y, float z)
{
    // Half-angle quaternions about each axis, combined as y * x * z.
    const double rad = std::acos(-1.0) / 360.0;
    const double cx = std::cos(x * rad), sx = std::sin(x * rad);
    const double cy = std::cos(y * rad), sy = std::sin(y * rad);
    const double cz = std::cos(z * rad), sz = std::sin(z * rad);
    struct Q
    {
        double x, y, z, w;
    };
    auto mul = [](Q a, Q b) {
        return Q{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                 a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    };
    const Q q = mul(mul(Q{0, sy, 0, cy}, Q{sx, 0, 0, cx}), Q{0, 0, sz, cz});
    return {float(q.x), float(q.y), float(q.z), float(q.w)};
}

bool SameRotation(te::Quaternion a, te::Quaternion b)
{
    auto distance = [&](double sign) {
        return std::sqrt(std::pow(a.x - sign * b.x, 2) + std::pow(a.y - sign * b.y, 2) +
                         std::pow(a.z - sign * b.z, 2) + std::pow(a.w - sign * b.w, 2));
    };
    // About a hundredth of a degree of turn.
    return std::min(distance(1.0), distance(-1.0)) < 1e-4;
}

std::string DescribeRotation(te::Quaternion q)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g, %g)", double(q.x), double(q.y), double(q.z), double(q.w));
    return text;
}

void TweenWorld::SetUp()
{
    CoroutineWorld::SetUp();
    static const bool registered = (RegisterGameAssembly(),
                                    qorvax::RegisterAssemblyDefinition("TweenTests.dll", &DeclareTweenTestClasses), true);
    (void)registered;
    m_Manager.reset();
    m_Manager = std::make_unique<bridge_tests::ReadyManager>(
        std::vector<std::string>{"TovraEngine.dll", "ScriptTests.dll", "Game.dll", "TweenTests.dll"});
    m_SavedRoutes = Game::TweenComponent::Routes();
    m_SavedCopyRoutes = Game::TweenComponentCopy::Routes();
    PlugRecordingRoutes<Game::TweenComponent>();
    PlugRecordingRoutes<Game::TweenComponentCopy>();
    s_Log = new std::vector<std::string>();
    GetGlobalCallbacks().logMessage.Register(&RecordLog);
    // The first frame after the clocks' reset is a short nominal one.
    Frames(1);
    Record().clear();
}

void TweenWorld::TearDown()
{
    GetGlobalCallbacks().logMessage.Unregister(&RecordLog);
    delete s_Log;
    s_Log = nullptr;
    Game::TweenComponent::Routes() = m_SavedRoutes;
    Game::TweenComponentCopy::Routes() = m_SavedCopyRoutes;
    Game::TweenComponent::Registry()->Clear();
    Game::TweenComponentCopy::Registry()->Clear();
    // AddComponent made the scripts of these classes; they go after the objects that use them.
    for (qorvax::Class* klass : {qorvax::ClassOf<Game::TweenComponent>(), qorvax::ClassOf<Game::TweenComponentCopy>(),
                                 qorvax::ClassOf<TweenListener>()})
        if (QorvaxScript* script =
                FindQorvaxScriptByClass(GetScriptingManager()->m_Scripts, scripting_detail::Engine(klass)))
            m_Objects.insert(m_Objects.begin(), script->GetInstanceID());
    CoroutineWorld::TearDown();
}

te::GameObject* TweenWorld::Managed(Tovra::GameObject& gameObject)
{
    return static_cast<te::GameObject*>(scripting_detail::Kit(GetOrCreateScriptingWrapper(&gameObject)));
}

te::GameObject* TweenWorld::NewTarget(const char* name, bool active)
{
    return Managed(NewGameObject(name, active));
}

void TweenWorld::UseFamilyRoutes()
{
    for (size_t row = 0; row < m_SavedRoutes.size(); ++row)
    {
        if (m_SavedRoutes[row].prepare)
            Game::TweenComponent::Routes()[row] = m_SavedRoutes[row];
        if (m_SavedCopyRoutes[row].prepare)
            Game::TweenComponentCopy::Routes()[row] = m_SavedCopyRoutes[row];
    }
}

void TweenWorld::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame(false);
}

std::vector<std::string> TweenWorld::Take()
{
    std::vector<std::string> taken;
    taken.swap(Record());
    return taken;
}

std::vector<std::string> TweenWorld::TakeLog()
{
    std::vector<std::string> entries;
    entries.swap(*s_Log);
    return entries;
}

void TweenWorld::RecordLog(const char* message, const char*, int logType, bool)
{
    if (s_Log != nullptr)
        s_Log->push_back(std::to_string(logType) + " " + message);
}
} // namespace tween_tests
