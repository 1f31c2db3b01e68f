// hooks.cpp — where the shell hands work to editors and collections. Each
// hook is filled in by the module that owns the work; while it is null the
// shell skips that step (a mode without its handler ignores the mouse).
#include "shell/shell.h"

ModeMouseFn ArrangeMouseHook, DrawMouseHook, BondMouseHook, TemplateMouseHook, TextMouseHook;
ModeCharFn SlideCharHook, ArrangeCharHook, DrawCharHook, BondCharHook, TemplateCharHook;
void (*StepPointerHook)(win::HWND, int, int);
void (*BlinkObjectHook)(Struc*);
void (*PushSelectionHook)(Struc*);
void (*DropAllSelectionsHook)();
void (*ClearBondSelectionHook)();
void (*ClearLastBondHook)();
void (*ResetEditHook)();
void (*BoxMarkerHook)(win::HDC);
void (*DisplayTrashHook)(int);
void (*ShowTrashIconHook)();
win::WNDPROC TrashProcHook;
void (*SlideStepHook)();
int (*CommandHook)(win::HWND, int);
