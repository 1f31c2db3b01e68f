// install.cpp — the one call that brings every editor into the program.
// A new mode or editor adds its Install function to edit.h and one line
// here.
#include "edit/edit.h"

void InstallEditors() {
    InstallDraw();
    InstallGrid();
    InstallBondEdit();
    InstallTemplates();
    InstallArrange();
    InstallText();
}
