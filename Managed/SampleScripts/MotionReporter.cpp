#include "Managed/SampleScripts/MotionReporter.h"

#include <algorithm>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/DirectionUtil.h"
#include "Managed/Game/Data/LevelRecord.h"
#include "Managed/Game/Data/NumberFormat.h"
#include "Managed/Game/Data/StateMessage.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace SampleScripts
{
using TovraEngine::Vector3;

namespace
{
constexpr const char* kMotionReporter = "MotionReporter";

void PrintLevel(Game::LevelState* state)
{
    ScriptPrint(kMotionReporter, "level %d, experience %d, the record of level %d", state->get_Level(),
                state->get_Experience(), state->GetCurrentRecord()->get_Level());
}
} // namespace

void MotionReporter::Start()
{
    Game::DataTableRegistry::get_Instance()->LoadAll();
    ScriptPrint(kMotionReporter, "amount %lld: %s; in full %s", static_cast<long long>(amount),
                qorvax::StringToUTF8(Game::NumberFormat::FormatLocalizedAmount(amount, false)).c_str(),
                qorvax::StringToUTF8(Game::NumberFormat::FormatLocalizedAmount(amount, true)).c_str());

    levelState = qorvax::New<Game::LevelState>();
    PrintLevel(levelState);
    glide = qorvax::New<Game::SmoothedValue>();
    glide->SetCurrent(levelState->GetCurrentRecord()->get_CameraValue());
    glide->SetTarget(glide->get_Current());

    const Vector3 start = get_transform()->get_position();
    walk = qorvax::New<Game::StraightMotion>();
    walk->SetSpeed(walkSpeed);
    walk->SetPosition(start.x, start.y, start.z);
    flight = qorvax::New<Game::ArcMotion>();
    flight->SetSpeed(flightSpeed);

    machine = qorvax::New<Machine>();
    machine->AddState(MotionReportCode::Walk, qorvax::New<WalkReportState>(this));
    machine->AddState(MotionReportCode::Glide, qorvax::New<GlideReportState>(this));
    machine->AddState(MotionReportCode::Fly, qorvax::New<FlyReportState>(this));
    machine->AddState(MotionReportCode::Done, qorvax::New<Game::StateBase>());
    machine->ChangeState(points != nullptr && points->Length() > 0 ? MotionReportCode::Walk
                                                                   : MotionReportCode::Fly);
}

void MotionReporter::Update()
{
    if (machine != nullptr) machine->Update();
}

void MotionReportState::Enter(qorvax::Object* argument)
{
    frames = 0;
    seconds = 0.0f;
    StateBase::Enter(argument);
}

float MotionReportState::CountFrame()
{
    const float step = TovraEngine::Time::get_deltaTime();
    ++frames;
    seconds += step;
    return step;
}

void WalkReportState::Enter(qorvax::Object* argument)
{
    MotionReportState::Enter(argument);
    const Vector3 to = (*owner->points)[owner->leg];
    Game::StraightMotion* walk = owner->walk;
    walk->SetTarget(to.x, to.y, to.z);
    walk->Resume();
    TovraEngine::Transform* transform = owner->get_transform();
    transform->set_rotation(Game::DirectionUtil::YawTowards(walk->GetPosition(), to));
    ScriptPrint(kMotionReporter, "leg %d to (%g, %g, %g), facing %.2f degrees", owner->leg + 1, to.x, to.y,
                to.z, transform->get_eulerAngles().y);
}

void WalkReportState::Update()
{
    CountFrame();
    Game::StraightMotion* walk = owner->walk;
    walk->Step();
    owner->get_transform()->set_position(walk->GetPosition());
    if (walk->get_IsIdle()) owner->machine->SendToCurrentState(Game::MoveEndedMessage::get_Instance());
}

void WalkReportState::OnMessage(qorvax::Object* message)
{
    if (message == nullptr ||
        static_cast<Game::StateMessage*>(message)->get_Kind() != Game::MoveEndedMessage::kKind)
        return;
    const Vector3 at = owner->walk->GetPosition();
    const Vector3 placed = owner->get_transform()->get_position();
    ScriptPrint(
        kMotionReporter,
        "leg %d ended at (%g, %g, %g) after %d frames, %.5f s, the last %.5f s; the object at (%g, %g, %g)",
        owner->leg + 1, at.x, at.y, at.z, frames, seconds, TovraEngine::Time::get_deltaTime(), placed.x,
        placed.y, placed.z);
    Game::LevelState* levelState = owner->levelState;
    const int32_t gain =
        owner->gains != nullptr && owner->leg < owner->gains->Length() ? (*owner->gains)[owner->leg] : 0;
    levelState->SetExperience(levelState->get_Experience() + gain);
    PrintLevel(levelState);
    ++owner->leg;
    owner->machine->ChangeState(MotionReportCode::Glide);
}

void GlideReportState::Enter(qorvax::Object* argument)
{
    MotionReportState::Enter(argument);
    Game::SmoothedValue* glide = owner->glide;
    const float from = glide->get_Current();
    const bool rising = glide->SetTarget(owner->levelState->GetCurrentRecord()->get_CameraValue());
    ScriptPrint(kMotionReporter, "glide from %g to %g, %s", from, glide->get_Target(),
                rising ? "rising" : "not rising");
}

void GlideReportState::Update()
{
    CountFrame();
    Game::SmoothedValue* glide = owner->glide;
    glide->Update();
    if (glide->IsChanging()) return;
    ScriptPrint(kMotionReporter, "glide reached %g after %d frames, %.5f s, the last %.5f s",
                glide->get_Current(), frames, seconds, TovraEngine::Time::get_deltaTime());
    owner->machine->ChangeState(owner->leg < owner->points->Length() ? MotionReportCode::Walk
                                                                     : MotionReportCode::Fly);
}

void FlyReportState::Enter(qorvax::Object* argument)
{
    MotionReportState::Enter(argument);
    const Vector3 from = owner->walk->GetPosition();
    const Vector3 to = owner->flightTarget;
    Game::ArcMotion* flight = owner->flight;
    flight->SetPosition(from.x, from.y, from.z);
    flight->SetTarget(to.x, to.y, to.z);
    flight->Resume();
    highest = from.y;
    ScriptPrint(kMotionReporter, "flight from (%g, %g, %g) to (%g, %g, %g)", from.x, from.y, from.z, to.x,
                to.y, to.z);
}

void FlyReportState::Update()
{
    CountFrame();
    Game::ArcMotion* flight = owner->flight;
    flight->Step();
    const Vector3 at = flight->GetPosition();
    owner->get_transform()->set_position(at);
    highest = std::max(highest, at.y);
    if (!flight->get_IsIdle()) return;
    ScriptPrint(kMotionReporter, "flight ended at (%g, %g, %g) after %d frames, the highest point %g", at.x,
                at.y, at.z, frames, highest);
    owner->machine->ChangeState(MotionReportCode::Done);
    ScriptPrint(kMotionReporter, "done");
}
} // namespace SampleScripts

QORVAX_DESCRIBE_CLASS(SampleScripts::MotionReporter);
QORVAX_DESCRIBE_CLASS(SampleScripts::MotionReportState);
QORVAX_DESCRIBE_CLASS(SampleScripts::WalkReportState);
QORVAX_DESCRIBE_CLASS(SampleScripts::GlideReportState);
QORVAX_DESCRIBE_CLASS(SampleScripts::FlyReportState);
