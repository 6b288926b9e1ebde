// Part of the main library built on the fake engine for the program tests:
// FAKE_ENGINE_SCINIT sets what the engine's start answers.
#include "FakeEngine.h"

namespace {

struct FakeEngineSetup
{
    FakeEngineSetup()
    {
        bool ok = false;
        const int result = qEnvironmentVariableIntValue("FAKE_ENGINE_SCINIT", &ok);
        if (ok)
            FakeEngine::instance().setResult("scInit", result);
    }
};

FakeEngineSetup s_setup;

} // namespace
