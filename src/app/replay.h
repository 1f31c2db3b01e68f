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
// undoCheck: before the script's end every step is undone to the start and
// redone to the end, each state compared with the one the script left at
// that step (the store's records exactly, and the selection and pen when
// the mode is the same); a difference fails the run.
int RunReplay(const char* path, std::FILE* out, std::FILE* err, void (*install)() = nullptr, bool undoCheck = false);

namespace replay {

// Every record of the store within the pools' capacities, field by field
// (pool places for links, payload bytes for payloads), and its head (free
// lists, extent, capacities): what an undo must put back exactly.
std::string StoreImageText();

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
