// install.cpp — the one call that brings every collection into the program.
// A new collection adds its Install function to collections.h and one line
// here.
#include "collections/collections.h"

void InstallCollections() {
}
