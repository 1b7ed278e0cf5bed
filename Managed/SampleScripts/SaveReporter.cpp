#include "Managed/SampleScripts/SaveReporter.h"

#include "Kits/Qorvax/Format.h"
#include "Managed/Game/Data/BinaryTableIO.h"
#include "Managed/SampleScripts/ScriptLog.h"

namespace SampleScripts
{
namespace
{
const char* const kProgressFile = "SampleProgress";
const char* const kCounterFile = "SampleCounter";
const char* const kLevelKey = "level";
const char* const kCoinsKey = "coins";
const char* const kTitleKey = "title";

// What the first run stores.
constexpr int32_t kLevel = 7;
constexpr int64_t kCoins = 5000000000;
const char* const kTitle = "Ann é";
constexpr int32_t kCounter = 2500;

void Report(const char* what, SampleProgress* progress, Game::CounterSection* counter)
{
    ScriptLog("SaveReporter", "%s version %d, level %d, coins %lld, title %s, counter %d, stage %d", what,
              progress->version, progress->level, static_cast<long long>(progress->coins),
              progress->title != nullptr ? qorvax::StringToUTF8(progress->title).c_str() : "null",
              counter->get_Value(), counter->get_Stage());
}
} // namespace

void SampleProgress::ReadVersion()
{
    SaveFile::ReadVersion();
    level = GetValue<int32_t>(qorvax::StringLiteral(kLevelKey), 0);
    coins = GetValue<int64_t>(qorvax::StringLiteral(kCoinsKey), 0);
    title = GetValue<qorvax::String*>(qorvax::StringLiteral(kTitleKey), nullptr);
    loaded = true;
}

void SampleProgress::ResetDictionary()
{
    SaveFile::ResetDictionary();
    SetValue(qorvax::StringLiteral(kLevelKey), qorvax::StringNew(qorvax::FormatInt64(level)));
    SetValue(qorvax::StringLiteral(kCoinsKey), qorvax::StringNew(qorvax::FormatInt64(coins)));
    SetValue(qorvax::StringLiteral(kTitleKey), title);
}

void SaveReporter::Start()
{
    auto* progress = qorvax::New<SampleProgress>(qorvax::StringLiteral(kProgressFile));
    progress->Load();
    auto* counter = qorvax::New<Game::CounterSection>();
    const bool counterLoaded = Game::BinaryTableIO::LoadFromPersistentData(
        qorvax::StringLiteral(kCounterFile),
        Game::BinaryTableIO::ReaderCallback::Create(counter, qorvax::ClassOf<Game::CounterSection>()->GetMethod("Read")));
    if (progress->loaded && counterLoaded)
    {
        Report("loaded", progress, counter);
        return;
    }
    progress->level = kLevel;
    progress->coins = kCoins;
    progress->title = qorvax::StringNew(kTitle);
    counter->SetValue(kCounter);
    const bool saved = progress->Save() &&
                       Game::BinaryTableIO::SaveToPersistentData(
                           qorvax::StringLiteral(kCounterFile),
                           Game::BinaryTableIO::WriterCallback::Create(
                               counter, qorvax::ClassOf<Game::CounterSection>()->GetMethod("Write")));
    Report(saved ? "saved" : "could not save", progress, counter);
}
} // namespace SampleScripts

QORVAX_DESCRIBE_CLASS(SampleScripts::SampleProgress);
QORVAX_DESCRIBE_CLASS(SampleScripts::SaveReporter);
