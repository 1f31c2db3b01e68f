// replay.h — korv-replay: the whole editor on the headless front end,
// driven by a script of what a user does and what the program must answer
// (the vocabulary is in docs/scenarios.md).
#pragma once

#include "app/replay_script.h"
#include "platform/headless/scripted_user.h"

#include <cstdio>
#include <memory>
#include <string>

// Runs the script at path in the current directory. The transcript (every
// message box shown, the report lines) goes to out, failures to err as
// "SCRIPT:LINE: what". Returns 0 when the script ran to its end with every
// expectation met, 1 when one failed, 2 when the script is malformed or
// cannot be read. install, when given, runs after the program's own
// InstallModules and before start-up: a test puts its own mode records in.
int RunReplay(const char* path, std::FILE* out, std::FILE* err, void (*install)() = nullptr);

namespace replay {

// The editor driven line by line by a user who decides as it goes (the
// soak's random user): the lines run as in a script, but boxes and dialogs
// go to the improvisers of the options given (o.improviseBox,
// o.improviseDialog) and nothing is expected of them. In the current
// directory, with $KORV_PROFILE or a fresh profile of its own.
class LiveRun {
public:
    explicit LiveRun(harness::Options o);
    ~LiveRun();
    std::string Run(const Line& l);       // the first failure so far ("" none), as korv-replay words it
    harness::Harness& User();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace replay
