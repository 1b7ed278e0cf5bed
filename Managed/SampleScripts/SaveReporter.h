#pragma once
// A sample script that keeps progress in the sandbox's Documents: in Start it loads a save file
// record of three entries (a level, a 64-bit coin count, a title) and a counter section. When both
// load, it logs what they hold; otherwise it gives them its values, saves both and logs those.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/CounterSection.h"
#include "Managed/Game/Data/SaveFile.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class SampleProgress : public Game::SaveFile
{
public:
    int32_t level;
    int64_t coins;
    qorvax::String* title;
    bool loaded;

    void ctor(qorvax::String* name) { SaveFile::ctor(name); }
    void ReadVersion() override;
    void ResetDictionary() override;

    QORVAX_CLASS(SampleProgress, Game::SaveFile, "SampleScripts.dll", "SampleScripts", "SampleProgress")
    {
        c.Field("level", &SampleProgress::level);
        c.Field("coins", &SampleProgress::coins);
        c.Field("title", &SampleProgress::title);
        c.Field("loaded", &SampleProgress::loaded);
        c.Constructor(&SampleProgress::ctor);
        c.VirtualMethod("ReadVersion", &SampleProgress::ReadVersion);
        c.VirtualMethod("ResetDictionary", &SampleProgress::ResetDictionary);
    }
};

class SaveReporter : public TovraEngine::QorvaxBehaviour
{
public:
    void Start();

    QORVAX_CLASS(SaveReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "SaveReporter")
    {
        c.Method("Start", &SaveReporter::Start);
    }
};
} // namespace SampleScripts

QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::SampleProgress);
QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::SaveReporter);
