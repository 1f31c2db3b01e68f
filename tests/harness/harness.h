// harness.h — the tests' harness: the program's scripted user
// (platform/headless/scripted_user.h), whose failures here are GoogleTest
// failures, and the platform tests' own small resource set.
#pragma once

#include "platform/headless/scripted_user.h"

namespace harness {

// The platform tests' own small resource set; returns its root for
// Options::resourceRoot.
const char* TestResources();

}  // namespace harness
