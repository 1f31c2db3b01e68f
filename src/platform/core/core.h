// core.h — what the files of the platform core share among themselves.
//
// The core is split by subject (queue and timers, windows and input, menus,
// dialogs, resources, memory, start-up); each file keeps its own state and
// offers the others only what is listed here. Front ends use frontend.h.
#pragma once

#include "platform/frontend.h"

#include <QByteArray>

#include <string>

namespace win {

struct Resource {
    std::string type, name;               // as found in the resource tree
    QByteArray data;
};

namespace core {

extern Ui* ui;                            // the front end of this run; 0 outside Startup..Shutdown

// Reports a problem of the platform itself on stderr ("korv: ...").
void Report(const std::string& text);

// Queue, timers and clock (queue.cpp).
void StartQueue(bool manualClock);
void StopQueue();
void PostInput(const MSG& msg);           // input from the front end, stamped with time and pointer
void PostFront(const MSG& msg);           // goes before everything queued (WM_CHAR of a key)
void ForgetWindowMessages(HWND hwnd);     // queued messages and timers of a destroyed window

// Windows and input (window.cpp).
void StartWindows();
void StopWindows();
Window* Live(HWND hwnd);                  // 0 unless a live window
bool IsChildOf(HWND child, HWND parent);  // child is parent or one of its descendants
void TrackKeyState(const MSG& msg);       // a key or button message left the queue
void EndPress();                          // a modal loop takes over: no button press is in progress
void BeforeDispatch(const MSG& msg);      // cursor follows the class of the window under the pointer
POINT ClientOrigin(HWND hwnd);            // screen position of the client's top left
HWND NewWindow(WindowClass* cls, WindowKind kind, const std::string& text, DWORD style,
               HWND parent, int id);      // a bare record, no messages (dialogs and controls)
void DropWindow(HWND hwnd);               // removes a record made by NewWindow, no messages
WindowClass* SystemClass(WindowKind kind);

// Menus (menu.cpp).
Menu* NewMenu();
void StopMenus();
Menu* CopyMenu(const Menu& from, HWND owner);
void AttachMenu(Menu* menu, HWND owner);

// Dialogs (dialog.cpp).
void StopDialogs();
LRESULT ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Resources (resource.cpp).
void LoadResources();
void StopResources();
const DialogTemplate* FindDialogTemplate(int id);
const Menu* FindMenuTemplate(const std::string& name);

// Memory (memory.cpp).
bool TakeAllocation();                    // false when a test made this allocation fail
void StopMemory();
HGLOBAL NewBlock(UINT flags, const void* data, DWORD bytes);

}  // namespace core
}  // namespace win
