// replay_main.cpp — the korv-replay command: korv-replay SCRIPT.
#include "app/replay.h"

#include <cstdio>
#include <cstring>

// Turns the command line into one RunReplay call on the standard streams, with its result as exit
// status; a wrong command line prints the usage and returns 2.
int main(int argc, char** argv) {
    bool undoCheck = argc == 3 && std::strcmp(argv[1], "--undo-check") == 0;
    const char* script = argv[argc - 1];
    // A lone --undo-check lands here as the script name and is refused for its dash.
    if ((argc != 2 && !undoCheck) || script[0] == '-') {
        std::fprintf(stderr, "usage: korv-replay [--undo-check] SCRIPT\n"
                             "Runs the editor headless as SCRIPT says, in the current directory.\n"
                             "--undo-check: at the end every step is undone and redone, each state compared.\n"
                             "Exit status: 0 every expectation met, 1 one failed, 2 malformed script.\n");
        return 2;
    }
    return RunReplay(script, stdout, stderr, nullptr, undoCheck);
}
