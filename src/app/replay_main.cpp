// replay_main.cpp — the korv-replay command: korv-replay SCRIPT.
#include "app/replay.h"

#include <cstdio>

int main(int argc, char** argv) {
    // A first argument that begins with a dash prints the usage and returns 2, so a script named
    // -x has to be given as ./-x.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: korv-replay SCRIPT\n"
                             "Runs the editor headless as SCRIPT says, in the current directory.\n"
                             "Exit status: 0 every expectation met, 1 one failed, 2 malformed script.\n");
        return 2;
    }
    return RunReplay(argv[1], stdout, stderr);
}
