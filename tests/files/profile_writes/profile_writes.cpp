// profile_writes.cpp — the program's own profile calls writing the profile
// ($KORV_PROFILE) over and over, for kill_profile.sh to kill at random
// moments: write N sets [Korv 9000] Round=N, so every whole profile is the
// first one with one Round line.
//   profile_writes COUNT
#include "platform/win.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    for (int n = 1; n <= count; ++n)
        if (!win::WriteProfileString("Korv 9000", "Round", std::to_string(n).c_str())) return 1;
    return 0;
}
