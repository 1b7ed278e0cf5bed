#include "Runtime/Physics2D/Tests/TestRigidbody2D.h"

#include <algorithm>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_world.h>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Physics2DConversions.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Transform/Transform.h"

namespace
{
void OnTestBodyTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<TestRigidbody2D*>(receiver)->TransformChanged();
}

Transform& TransformOfComponent(const Component& component)
{
    return *static_cast<Transform*>(component.GetGameObject().QueryTransform());
}

// The colliders at or below the transform, depth first.
void CollectColliders(Transform& transform, std::vector<Collider2D*>& out)
{
    GameObject& gameObject = transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (auto* collider = dynamic_cast<Collider2D*>(&gameObject.GetComponentAtIndex(i)))
            out.push_back(collider);
    for (Transform* child : transform.GetChildren())
        CollectColliders(*child, out);
}
} // namespace

void TestRigidbody2D::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(TestRigidbody2D, Component, &ProduceHelper<TestRigidbody2D>, false);
}

void TestRigidbody2D::RegisterTestClass()
{
    RegisterClassIDCallbacks(kClassID, &RegisterInClassRegistry, &InitializeClass, nullptr, nullptr);
}

void TestRigidbody2D::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnTestBodyTransformChanged, kMessageParameterInt);
}

void TestRigidbody2D::MakeBody(int interpolation, bool useColliderDensities)
{
    Physics2DWorld* holder = GetPhysics2DWorld();
    Transform& transform = TransformOfComponent(*this);
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    definition.position.Set(position.x, position.y);
    definition.angle = AngleAboutZ(rotation);
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_Body = holder->GetWorld()->CreateBody(&definition);
    m_Interpolation = interpolation;
    m_UseColliderDensities = useColliderDensities;
    currentPosition = position;
    currentRotation = rotation;
    if (Physics2DManager* manager = GetPhysics2DManagerImpl())
    {
        manager->AddBody(*this, transform.GetDepth());
        if (interpolation != kNoInterpolation)
            manager->AddInterpolatedBody(*this);
    }
    std::vector<Collider2D*> colliders;
    CollectColliders(transform, colliders);
    for (Collider2D* collider : colliders)
        collider->ReCreate(1, nullptr);
}

void TestRigidbody2D::TransformChanged()
{
    // While the step writes poses back, an awake body's pose is the simulation's (a moved parent
    // drags its children's transforms along until they are written themselves).
    const Physics2DManager* manager = GetPhysics2DManagerImpl();
    const bool writingBack = manager != nullptr && !manager->GetColliderTransformMessages();
    if (writingTransform || m_Body == nullptr || (writingBack && m_Body->IsAwake()))
        return;
    ++transformFollows;
    Vector3f position;
    Quaternionf rotation;
    TransformOfComponent(*this).GetPositionAndRotation(position, rotation);
    m_Body->SetTransform(b2Vec2(position.x, position.y), AngleAboutZ(rotation));
}

// The colliders on the body move to the ground (or another body) before the body goes.
void TestRigidbody2D::CleanupBeforeDestroy()
{
    if (m_Body != nullptr)
    {
        std::vector<Collider2D*> colliders;
        for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
            if (std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
                colliders.push_back(collider);
        }
        for (Collider2D* collider : colliders)
            collider->ReCreate(1, this);
        if (Physics2DWorld* holder = GetPhysics2DWorld(); holder != nullptr && holder->GetWorld() != nullptr)
            holder->GetWorld()->DestroyBody(m_Body);
        m_Body = nullptr;
    }
    depthNode.RemoveFromList();
    interpolationNode.RemoveFromList();
    Super::CleanupBeforeDestroy();
}

void TestJoint2D::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(TestJoint2D, Component, &ProduceHelper<TestJoint2D>, false);
}

int TestJoint2D::s_BreakMessages = 0;
bool TestJoint2D::s_DestroyRefusedDuringBreak = false;

void TestJoint2D::RegisterTestClass()
{
    RegisterClassIDCallbacks(kClassID, &RegisterInClassRegistry, &InitializeClass, nullptr, nullptr);
}

void TestJoint2D::InitializeClass()
{
    RegisterMessageHandler(
        kClassID, kJointBreak2D,
        [](Object*, int, MessageData&) {
            ++s_BreakMessages;
            s_DestroyRefusedDuringBreak = GetDisallowDestroyImmediate();
        },
        kJoint2DClassID);
}

void TestJoint2D::Connect(TestRigidbody2D& body)
{
    Physics2DWorld* holder = GetPhysics2DWorld();
    b2RevoluteJointDef definition;
    definition.Initialize(holder->GetGroundBody(), body.GetBody(), body.GetBody()->GetWorldCenter());
    m_Joint = holder->GetWorld()->CreateJoint(&definition);
    if (Physics2DManager* manager = GetPhysics2DManagerImpl())
        manager->AddJoint(*this);
}

void TestJoint2D::CleanupBeforeDestroy()
{
    Physics2DWorld* holder = GetPhysics2DWorld();
    if (m_Joint != nullptr && holder != nullptr && holder->GetWorld() != nullptr)
        holder->GetWorld()->DestroyJoint(m_Joint);
    m_Joint = nullptr;
    jointNode.RemoveFromList();
    Super::CleanupBeforeDestroy();
}
