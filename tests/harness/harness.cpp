// harness.cpp — the scripted user's failures become GoogleTest failures in
// every test program linked with the harness, and the platform tests'
// resources.
#include "harness/harness.h"

#include <gtest/gtest.h>

// Outside any namespace, as the resource compiler's symbols are.
static void InitCoreTestResources() { Q_INIT_RESOURCE(core_test); }

namespace harness {

const char* TestResources() {
    InitCoreTestResources();
    return ":/korv-test";
}

[[maybe_unused]] static const bool GoogleTestFailures =
    (SetDefaultFailure([](const std::string& what) { ADD_FAILURE() << what; }), true);

}  // namespace harness
