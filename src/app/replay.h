// replay.h — korv-replay: the whole editor on the headless front end,
// driven by a script of what a user does and what the program must answer
// (the vocabulary is in docs/scenarios.md).
#pragma once

#include <cstdio>

// Runs the script at path in the current directory. The transcript (every
// message box shown, the report lines) goes to out, failures to err as
// "SCRIPT:LINE: what". Returns 0 when the script ran to its end with every
// expectation met, 1 when one failed, 2 when the script is malformed or
// cannot be read. install, when given, runs after the program's own
// InstallModules and before start-up: a test puts its own mode records in.
int RunReplay(const char* path, std::FILE* out, std::FILE* err, void (*install)() = nullptr);
