// The managed playable over the engine's playable calls.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Playable.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Runtime/Director/DirectorManager.h"

using TovraEngine::Experimental::Director::PlayState;
using ManagedPlayable = TovraEngine::Experimental::Director::Playable;
using managed_api_tests::ManagedApiLogRecorder;
using managed_api_tests::RaisedExceptionClass;

namespace
{
struct ManagedPlayables : testing::Test
{
    void SetUp() override
    {
        managed_api_tests::EnsureManagedRuntime();
        m_OwnManager = GetDirectorManagerPtr() == nullptr;
        if (m_OwnManager)
            CreateDirectorManager();
    }
    void TearDown() override
    {
        // Destroys what the tests left, released or not.
        if (m_OwnManager)
            DestroyDirectorManager();
    }

    static ManagedPlayable* New() { return qorvax::New<ManagedPlayable>(); }
    static std::string RaisedMessage(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const qorvax::ManagedException& e)
        {
            return e.Get()->GetMessage();
        }
        return {};
    }

    bool m_OwnManager = false;
};
} // namespace

TEST_F(ManagedPlayables, IdentifiersIncreaseAndEqualityFollowsTheNativeNode)
{
    ManagedPlayable* a = New();
    ManagedPlayable* b = New();
    EXPECT_EQ(b->GetUniqueID(), a->GetUniqueID() + 1);
    EXPECT_NE(a->m_Ptr.value, 0);
    EXPECT_FALSE(ManagedPlayable::op_Equality(a, b));
    EXPECT_TRUE(ManagedPlayable::op_Equality(a, a));
    EXPECT_TRUE(a->Equals(a));
    EXPECT_FALSE(a->Equals(qorvax::StringNew(std::string("a"))));
    EXPECT_TRUE(ManagedPlayable::op_Implicit(a));

    ManagedPlayable* unbound = static_cast<ManagedPlayable*>(qorvax::ObjectNew(qorvax::ClassOf<ManagedPlayable>()));
    unbound->ctorInstantiate(false);
    EXPECT_EQ(unbound->m_Ptr.value, 0);
    EXPECT_EQ(unbound->GetUniqueID(), b->GetUniqueID() + 1);

    a->Dispose();
    a->Dispose(); // releasing twice is harmless
    b->Dispose();
    EXPECT_TRUE(ManagedPlayable::op_Equality(a, b)); // both released
    ManagedPlayable* live = New();
    EXPECT_FALSE(ManagedPlayable::op_Equality(a, live));
    EXPECT_TRUE(ManagedPlayable::op_Inequality(live, a));
    EXPECT_TRUE(ManagedPlayable::op_Equality(a, nullptr));
    EXPECT_TRUE(ManagedPlayable::op_Equality(unbound, a));
    EXPECT_FALSE(ManagedPlayable::op_Implicit(a));
    EXPECT_EQ(RaisedExceptionClass([&] { a->get_inputCount(); }), "System.NullReferenceException");
    EXPECT_EQ(RaisedMessage([&] { a->get_time(); }), "GetRef");
    live->Dispose();
}

TEST_F(ManagedPlayables, ConnectChecksPortsOtherThanMinusOne)
{
    ManagedPlayable* source = New();
    ManagedPlayable* target = New();
    // -1 on both sides is checked against nothing.
    EXPECT_TRUE(ManagedPlayable::Connect(source, target));
    ManagedPlayable* second = New();
    EXPECT_TRUE(ManagedPlayable::Connect(New(), target, -1, -1));
    EXPECT_EQ(target->get_inputCount(), 2);
    EXPECT_EQ(target->GetInputWeight(0), 1.0f);
    EXPECT_EQ(target->GetInputWeight(1), 1.0f);
    EXPECT_EQ(target->GetInput(0), source);
    EXPECT_EQ(source->GetOutput(0), target);

    // A source without inputs still names its output 0.
    ManagedPlayable* leaf = New();
    EXPECT_TRUE(ManagedPlayable::Connect(leaf, second, 0, -1));
    {
        ManagedApiLogRecorder log;
        EXPECT_FALSE(ManagedPlayable::Connect(leaf, target, 0, -1));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Cannot connect output 0, it is already connected, the tree topology "
                                            "will be invalid. Disconnect it first");
    }
    EXPECT_EQ(target->GetInput(2), leaf); // the target's new input points to the source already

    struct Refused
    {
        const char* name;
        std::function<void()> call;
        const char* exception;
    };
    ManagedPlayable* released = New();
    released->Dispose();
    const Refused refused[] = {
        {"source output past its ports", [&] { ManagedPlayable::Connect(New(), target, 1, -1); },
         "System.IndexOutOfRangeException"},
        {"target input past its inputs", [&] { ManagedPlayable::Connect(New(), target, -1, 3); },
         "System.IndexOutOfRangeException"},
        {"target input below -1", [&] { ManagedPlayable::Connect(New(), target, -1, -2); },
         "System.IndexOutOfRangeException"},
        {"released source", [&] { ManagedPlayable::Connect(released, target); }, "System.NullReferenceException"},
        {"null target", [&] { ManagedPlayable::Connect(New(), nullptr); }, "System.NullReferenceException"},
        {"disconnect -1", [&] { ManagedPlayable::Disconnect(target, -1); }, "System.IndexOutOfRangeException"},
        {"disconnect past the inputs", [&] { ManagedPlayable::Disconnect(target, 3); },
         "System.IndexOutOfRangeException"},
        {"disconnect released", [&] { ManagedPlayable::Disconnect(released, 0); }, "System.NullReferenceException"},
    };
    for (const Refused& r : refused)
        EXPECT_EQ(RaisedExceptionClass(r.call), r.exception) << r.name;
    EXPECT_EQ(target->get_inputCount(), 3);

    ManagedPlayable::Disconnect(target, 0);
    EXPECT_EQ(target->get_inputCount(), 3);
    EXPECT_EQ(target->GetInput(0), nullptr);
    EXPECT_EQ(source->GetOutput(0), nullptr);
}

TEST_F(ManagedPlayables, WeightsAreCheckedManagedAndIgnoredNatively)
{
    ManagedPlayable* target = New();
    ManagedPlayable::Connect(New(), target);
    EXPECT_EQ(RaisedExceptionClass([&] { target->SetInputWeight(-1, 0.5f); }), "System.IndexOutOfRangeException");
    EXPECT_EQ(RaisedExceptionClass([&] { target->GetInputWeight(1); }), "System.IndexOutOfRangeException");
    qorvax::InternalCall<bool(ManagedPlayable*, int32_t, float)> setWeight(
        "TovraEngine.Experimental.Director.Playable::SetInputWeightInternal(int,single)");
    qorvax::InternalCall<float(ManagedPlayable*, int32_t)> getWeight(
        "TovraEngine.Experimental.Director.Playable::GetInputWeightInternal(int)");
    target->SetInputWeight(0, 0.25f);
    EXPECT_TRUE(setWeight(target, 0, -0.5f));
    EXPECT_EQ(target->GetInputWeight(0), 0.25f);
    EXPECT_TRUE(setWeight(target, 4, 0.5f));
    EXPECT_EQ(getWeight(target, -1), -1.0f);
    EXPECT_EQ(getWeight(target, 1), -1.0f);
}

TEST_F(ManagedPlayables, InputsAndOutputsFillArraysAndLists)
{
    ManagedPlayable* target = New();
    ManagedPlayable* a = New();
    ManagedPlayable* b = New();
    ManagedPlayable::Connect(a, target);
    ManagedPlayable::Connect(b, target);
    ManagedPlayable::Disconnect(target, 0);

    qorvax::Array<ManagedPlayable*>* inputs = target->GetInputs();
    ASSERT_EQ(inputs->Length(), 2);
    EXPECT_EQ(inputs->Data()[0], nullptr);
    EXPECT_EQ(inputs->Data()[1], b);
    qorvax::Array<ManagedPlayable*>* outputs = b->GetOutputs();
    ASSERT_EQ(outputs->Length(), 1);
    EXPECT_EQ(outputs->Data()[0], target);

    auto* roomy = static_cast<qorvax::List<ManagedPlayable*>*>(qorvax::ObjectNew(qorvax::ClassOf<qorvax::List<ManagedPlayable*>>()));
    roomy->ctorWithCapacity(8);
    roomy->Add(a);
    qorvax::Array<ManagedPlayable*>* kept = roomy->_items;
    const int32_t version = roomy->_version;
    target->GetInputs(roomy);
    EXPECT_EQ(roomy->_items, kept);
    EXPECT_EQ(roomy->get_Count(), 2);
    EXPECT_GT(roomy->_version, version);
    EXPECT_EQ(roomy->get_Item(1), b);

    auto* tight = qorvax::New<qorvax::List<ManagedPlayable*>>();
    b->GetOutputs(tight);
    ASSERT_EQ(tight->get_Count(), 1);
    EXPECT_EQ(tight->_items->Length(), 1);
    EXPECT_EQ(tight->get_Item(0), target);

    EXPECT_EQ(RaisedMessage([&] { target->GetInputs(static_cast<qorvax::List<ManagedPlayable*>*>(nullptr)); }),
              "The results list cannot be null");
    EXPECT_EQ(RaisedExceptionClass([&] { target->GetOutputs(static_cast<qorvax::List<ManagedPlayable*>*>(nullptr)); }),
              "System.ArgumentException");
    EXPECT_EQ(target->GetInput(-1), nullptr);
    EXPECT_EQ(target->GetInput(7), nullptr);

    target->ClearInputs();
    EXPECT_EQ(target->get_inputCount(), 0);
    EXPECT_EQ(target->get_outputCount(), 1);
    EXPECT_EQ(b->GetOutput(0), nullptr);
}

TEST_F(ManagedPlayables, StateTravelsToTheInputsAndTheBaseHasNoTime)
{
    ManagedPlayable* root = New();
    ManagedPlayable* input = New();
    ManagedPlayable::Connect(input, root);
    EXPECT_EQ(root->get_state(), PlayState::Playing);
    root->set_state(PlayState::Paused);
    EXPECT_EQ(input->get_state(), PlayState::Paused);
    root->set_time(2.0);
    EXPECT_EQ(root->get_time(), 0.0);
}
