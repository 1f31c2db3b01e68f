// dialog.cpp — modal dialogs from templates, their controls, message boxes.
//
// A dialog is a window of kind Dialog whose controls are child windows of
// kind Control, made from the template in reading order. Their state (text,
// check, list items, selection) lives here, so a dialog procedure runs the
// same with real widgets or none. DialogBox runs its own loop over the one
// queue, so timers and their callbacks keep running while it is open; the
// user's actions arrive as WM_COMMAND messages posted by the control actions
// the front end calls.
//
// [SECTIONS] state · building · the modal loop · control actions ·
//            control calls · list boxes · message boxes
#include "platform/core/core.h"

#include <QDir>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

namespace win {
namespace {

// ---------------------------------------------------------------- state
std::vector<HWND> openDialogs;            // innermost last
std::vector<std::unique_ptr<DialogState>> dialogStates;
std::vector<std::unique_ptr<ControlState>> controlStates;

// Null when the dialog is gone or has no such control. The WS_CHILD test matters because
// BuildDialog passes the owner as a dialog's parent without that style: a nested dialog, whose id
// is 0, is not taken for a control. With duplicate ids the first one in AllWindows wins.
HWND Control(HWND dlg, int id) {
    Window* d = core::Live(dlg);
    if (!d) return nullptr;
    for (HWND w : AllWindows())
        if (w->parent == d && (w->style & WS_CHILD) && w->id == id) return w;
    return nullptr;
}

ControlState* StateOf(HWND dlg, int id) {
    HWND c = Control(dlg, id);
    return c ? c->control : nullptr;
}

// Anything that is not a control from a template counts as Static, so callers can compare kinds
// without testing for null first.
ControlKind KindOf(HWND c) { return c && c->control && c->control->tmpl ? c->control->tmpl->kind : ControlKind::Static; }

void Changed(HWND c) {
    if (core::ui && c && core::Live(c->parent)) core::ui->DialogChanged(c->parent, c);
}

// Posted, not sent: the dialog procedure sees the command when the loop dispatches it, not inside
// the front end's call. The control handle in lParam is null when the dialog has no control with
// this id.
void Notify(HWND dlg, int id, WORD code) {
    PostMessage(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Control(dlg, id)));
}

// ---------------------------------------------------------------- building
// counter numbers the radio groups; group is the enclosing GROUP's number (0 none).
void AddControls(HWND dlg, const std::vector<ControlTemplate>& list, int& counter, int group) {
    // Adjacent radios outside a group share a number, and any other control ends the run: Radio,
    // Radio, Static, Radio at the top level get 1, 1, 2.
    int run = 0;                          // radio run outside groups, 0 when not in one
    for (const ControlTemplate& t : list) {
        HWND c = core::NewWindow(core::SystemClass(WindowKind::Control), WindowKind::Control, t.text,
                                 WS_CHILD | WS_VISIBLE, dlg, t.id);
        c->visible = true;
        // Held by unique_ptr so that the raw pointer in the window record stays good while the
        // vector grows. The states outlive their windows and are freed only in StopDialogs.
        controlStates.push_back(std::make_unique<ControlState>());
        c->control = controlStates.back().get();
        // Points into the caller's template, which must therefore outlive the dialog.
        c->control->tmpl = &t;
        dlg->dialog->controls.push_back(c);
        if (t.kind == ControlKind::Radio) {
            if (!group && !run) run = ++counter;
            c->control->radioGroup = group ? group : run;
        } else {
            run = 0;
        }
        if (t.kind == ControlKind::Group) {
            // The group takes its number before its children are added, so all radios below it
            // share that number, even those inside a row. A row makes no group of its own and
            // passes on the enclosing one.
            int inner = ++counter;
            AddControls(dlg, t.children, counter, inner);
        } else if (t.kind == ControlKind::Row) {
            AddControls(dlg, t.children, counter, group);
        }
    }
}

HWND BuildDialog(const DialogTemplate& t, HWND owner, DLGPROC proc) {
    HWND dlg = core::NewWindow(core::SystemClass(WindowKind::Dialog), WindowKind::Dialog, t.caption,
                               WS_CAPTION | WS_SYSMENU | WS_VISIBLE, owner, 0);
    dlg->visible = true;
    dialogStates.push_back(std::make_unique<DialogState>());
    // The state must be attached before AddControls runs, which appends each control to
    // dlg->dialog->controls.
    dlg->dialog = dialogStates.back().get();
    dlg->dialog->tmpl = &t;
    dlg->dialog->proc = proc;
    int counter = 0;
    AddControls(dlg, t.controls, counter, 0);
    return dlg;
}

HWND FirstInput(HWND dlg) {
    for (HWND c : dlg->dialog->controls) {
        ControlKind k = KindOf(c);
        if (k != ControlKind::Static && k != ControlKind::Group && k != ControlKind::Row &&
            k != ControlKind::Icon)
            return c;
    }
    return nullptr;
}

// The front end hears of the closing while the records still exist. Only the window records go
// here; the DialogState stays, and DialogBox still reads the result from it.
void Teardown(HWND dlg) {
    if (core::ui) core::ui->DialogClosed(dlg);
    for (HWND c : dlg->dialog->controls) core::DropWindow(c);
    core::DropWindow(dlg);
}

// Does nothing when the state is already right, so the front end is told only of real changes.
void SetChecked(HWND c, UINT checked) {
    if (!c || !c->control || c->control->checked == checked) return;
    c->control->checked = checked;
    Changed(c);
}

}  // namespace

HWND ActiveDialog() { return openDialogs.empty() ? nullptr : openDialogs.back(); }

namespace core {

void StopDialogs() {
    openDialogs.clear();
    dialogStates.clear();
    controlStates.clear();
}

// The procedure's answer is returned as it is. A WM_CLOSE it leaves unhandled becomes a posted
// IDCANCEL command, so closing the window takes the same path as Cancel and the procedure still
// decides whether to call EndDialog.
LRESULT DialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Live(hwnd);
    if (!w || !w->dialog) return 0;
    BOOL handled = w->dialog->proc ? w->dialog->proc(hwnd, msg, wParam, lParam) : FALSE;
    if (!handled && msg == WM_CLOSE) PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return handled;
}

}  // namespace core

// ---------------------------------------------------------------- the modal loop
int DialogBox(HINSTANCE, int templateId, HWND owner, DLGPROC proc) {
    const DialogTemplate* t = core::FindDialogTemplate(templateId);
    // -1 means that no dialog was opened; nothing has been built yet at this point.
    if (!t || !proc) return -1;
    HWND dlg = BuildDialog(*t, core::Live(owner), proc);
    DialogState* st = dlg->dialog;
    core::EndPress();
    if (core::ui) core::ui->DialogOpened(dlg);
    // On the stack before WM_INITDIALOG, so a dialog opened from that handler lies above this one
    // and ActiveDialog names the right one.
    openDialogs.push_back(dlg);
    HWND first = FirstInput(dlg);
    // A nonzero answer asks for the default focus. Zero leaves the focus wherever the procedure
    // put it.
    if (proc(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0) && first) SetFocus(first);
    // EndDialog may already have been called during WM_INITDIALOG; then no message is fetched at
    // all.
    while (!st->ended) {
        MSG m;
        // No window filter: messages, paints and timers of the other windows are served here too.
        // DispatchMessage drops input meant for windows outside the active dialog.
        if (!GetMessage(&m, nullptr, 0, 0)) {
            // Quitting: leave as if cancelled and let the outer loop see the quit too.
            PostQuitMessage(int(m.wParam));
            st->result = IDCANCEL;
            break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    // Off the stack before WM_DESTROY is sent, so during that message ActiveDialog already gives
    // the outer dialog or null.
    std::erase(openDialogs, dlg);
    SendMessage(dlg, WM_DESTROY, 0, 0);
    HWND prevFocus = GetFocus();
    // Must come before Teardown, while the parent links can still be followed. The owner is looked
    // up again because it may have been destroyed while the loop ran. Focus that already moved
    // elsewhere is left alone.
    if (prevFocus && core::IsChildOf(prevFocus, dlg)) SetFocus(core::Live(owner));
    Teardown(dlg);
    return st->result;
}

// Only sets a mark: the dialog stays alive until the current message returns and the loop in
// DialogBox tests it. If called twice, the later result counts.
BOOL EndDialog(HWND dlg, int result) {
    Window* w = core::Live(dlg);
    if (!w || !w->dialog) return FALSE;
    w->dialog->ended = true;
    w->dialog->result = result;
    return TRUE;
}

// ---------------------------------------------------------------- control actions
void PressButton(HWND dlg, int id) {
    HWND c = Control(dlg, id);
    // A disabled control swallows the press, but an id without a control is still reported. Escape
    // thus sends IDCANCEL in a dialog that has no Cancel button.
    if (!core::Live(dlg) || (c && !c->enabled)) return;
    Notify(dlg, id, BN_CLICKED);
}

void SetEditText(HWND dlg, int id, const std::string& text) {
    HWND c = Control(dlg, id);
    if (!c) return;
    int limit = c->control ? c->control->limit : 0;
    // The limit counts bytes, and 0 means none: with a limit of 5, "ABCDEFG" is stored as "ABCDE".
    c->text = limit > 0 && int(text.size()) > limit ? text.substr(0, size_t(limit)) : text;
    Changed(c);
}

void ToggleButton(HWND dlg, int id) {
    HWND c = Control(dlg, id);
    if (!c || !c->enabled || !c->control) return;
    if (KindOf(c) == ControlKind::Check) {
        SetChecked(c, c->control->checked ? 0 : 1);
    } else if (KindOf(c) == ControlKind::Radio) {
        // Clears the others of the same radioGroup and sets this one, so toggling a radio that is
        // already on leaves it on. The click is reported below either way.
        for (HWND o : dlg->dialog->controls)
            if (KindOf(o) == ControlKind::Radio && o->control->radioGroup == c->control->radioGroup)
                SetChecked(o, o == c ? 1 : 0);
    } else {
        return;
    }
    Notify(dlg, id, BN_CLICKED);
}

void SelectListItem(HWND dlg, int id, int index) {
    ControlState* s = StateOf(dlg, id);
    // -1 is accepted and clears the selection.
    if (!s || index < -1 || index >= int(s->items.size())) return;
    s->selection = index;
    Changed(Control(dlg, id));
    Notify(dlg, id, LBN_SELCHANGE);
}

void DoubleClickListItem(HWND dlg, int id, int index) {
    ControlState* s = StateOf(dlg, id);
    if (!s || index < 0 || index >= int(s->items.size())) return;
    // The selection comes first, so the procedure gets LBN_SELCHANGE before LBN_DBLCLK and can
    // already read the chosen item.
    SelectListItem(dlg, id, index);
    Notify(dlg, id, LBN_DBLCLK);
}

void DialogKey(HWND dlg, int vk) {
    Window* d = core::Live(dlg);
    if (!d || !d->dialog) return;
    if (vk == VK_ESCAPE) {
        PressButton(dlg, IDCANCEL);
    } else if (vk == VK_RETURN) {
        // The first default button in reading order takes Return. If it is disabled nothing
        // happens, since the return below keeps IDOK from being tried instead.
        for (HWND c : d->dialog->controls)
            if (KindOf(c) == ControlKind::DefPush) {
                PressButton(dlg, c->id);
                return;
            }
        PressButton(dlg, IDOK);
    }
}

// ---------------------------------------------------------------- control calls
HWND GetDlgItem(HWND dlg, int id) { return Control(dlg, id); }

UINT GetDlgItemText(HWND dlg, int id, char* buffer, int size) {
    HWND c = Control(dlg, id);
    if (!c) {
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return UINT(GetWindowText(c, buffer, size));
}

void SetDlgItemText(HWND dlg, int id, const char* text) { SetWindowText(Control(dlg, id), text); }

// Accepts spaces, an optional minus when signed, digits and spaces, nothing else. Since failure
// also returns 0, only ok tells it from a real 0. Signed " -12 " gives 4294967284, the 32-bit
// pattern of -12.
UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL isSigned) {
    if (ok) *ok = FALSE;
    HWND c = Control(dlg, id);
    if (!c) return 0;
    const char* s = c->text.c_str();
    while (*s == ' ') ++s;
    bool neg = isSigned && *s == '-';
    if (neg) ++s;
    if (*s < '0' || *s > '9') return 0;
    unsigned long long v = 0;
    while (*s >= '0' && *s <= '9') {
        v = v * 10 + unsigned(*s++ - '0');
        // Tested after each digit, so v never exceeds 32 bits before the next multiplication and
        // cannot overflow, however long the text is.
        if (v > 0xFFFFFFFFull) return 0;
    }
    while (*s == ' ') ++s;
    if (*s) return 0;
    // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
    if (isSigned && v > (neg ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
    if (ok) *ok = TRUE;
    return neg ? UINT(-static_cast<long long>(v)) : UINT(v);
}

void SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
    char text[16];
    if (isSigned) std::snprintf(text, sizeof text, "%d", int(value));
    else std::snprintf(text, sizeof text, "%u", value);
    SetDlgItemText(dlg, id, text);
}

// Goes by the id range, not by radioGroup, and covers check boxes too. A checkId outside the range
// clears them all. No WM_COMMAND is posted, unlike in ToggleButton.
void CheckRadioButton(HWND dlg, int firstId, int lastId, int checkId) {
    Window* d = core::Live(dlg);
    if (!d || !d->dialog) return;
    for (HWND c : d->dialog->controls) {
        ControlKind k = KindOf(c);
        if (c->id >= firstId && c->id <= lastId && (k == ControlKind::Radio || k == ControlKind::Check))
            SetChecked(c, c->id == checkId ? 1 : 0);
    }
}

void CheckDlgButton(HWND dlg, int id, UINT check) { SetChecked(Control(dlg, id), check ? 1 : 0); }

UINT IsDlgButtonChecked(HWND dlg, int id) {
    ControlState* s = StateOf(dlg, id);
    return s ? s->checked : 0;
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND c = Control(dlg, id);
    return c ? SendMessage(c, msg, wParam, lParam) : 0;
}

int DlgDirList(HWND dlg, char* pathSpec, int listId, int staticId, UINT) {
    std::string spec = pathSpec ? pathSpec : "";
    // Cuts after the last separator or drive colon: "C:\DATA\*.FTR" gives the directory "C:\DATA\"
    // and the pattern "*.FTR". Without one, the whole text is the pattern.
    size_t cut = spec.find_last_of("\\:/");
    std::string dir = cut == std::string::npos ? "" : spec.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? spec : spec.substr(cut + 1);
    if (pattern.empty()) pattern = "*.*";
    QDir host(QString::fromStdString(HostPath(dir.empty() ? "." : dir.c_str())));
    // Fails before the list is touched, so the old contents stay when the directory cannot be
    // read.
    if (!host.exists() || !host.isReadable()) return 0;
    if (listId) {
        SendDlgItemMessage(dlg, listId, LB_RESETCONTENT, 0, 0);
        // Names are listed in their DOS form, upper-cased, so that what the
        // program builds from a pick ("OLD.FTR") compares as a DOS name does;
        // opening it finds old.ftr again.
        for (std::string name : ListFiles(dir.c_str(), pattern.c_str())) {
            for (char& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
            SendDlgItemMessage(dlg, listId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
    }
    if (staticId) SetDlgItemText(dlg, staticId, dir.c_str());
    return 1;
}

// ---------------------------------------------------------------- list boxes
namespace core {

LRESULT ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* c = Live(hwnd);
    if (!c || !c->control) return 0;
    ControlState& s = *c->control;
    // Only the cases whose lParam is a string may call this. It makes a copy, so the caller's
    // buffer is not needed afterwards.
    auto text = [lParam] { return std::string(lParam ? reinterpret_cast<const char*>(lParam) : ""); };
    // Taken before any change: LB_ADDSTRING returns it as the new item's index, and
    // LB_DELETESTRING returns one less as the number left.
    int count = int(s.items.size());
    int index = int(std::intptr_t(wParam));
    switch (msg) {
    case LB_ADDSTRING:
        s.items.push_back(text());
        Changed(c);
        return count;
    case LB_INSERTSTRING:
        // -1 appends, also when it arrives as the 16-bit value 65535.
        if (index == -1 || index == int(WORD(-1))) index = count;
        if (index < 0 || index > count) return LB_ERR;
        s.items.insert(s.items.begin() + index, text());
        // Keeps the same string selected: with item 2 selected, an insertion at 1 moves the
        // selection to 3.
        if (s.selection >= index) ++s.selection;
        Changed(c);
        return index;
    case LB_DELETESTRING:
        if (index < 0 || index >= count) return LB_ERR;
        s.items.erase(s.items.begin() + index);
        if (s.selection == index) s.selection = -1;
        else if (s.selection > index) --s.selection;
        Changed(c);
        return count - 1;
    case LB_RESETCONTENT:
        s.items.clear();
        s.selection = -1;
        Changed(c);
        return 0;
    case LB_SETCURSEL:
        // An index out of range, -1 included, clears the selection and still returns LB_ERR.
        if (index < 0 || index >= count) {
            s.selection = -1;
            Changed(c);
            return LB_ERR;
        }
        s.selection = index;
        Changed(c);
        return index;
    case LB_GETCURSEL: return s.selection >= 0 ? s.selection : LB_ERR;
    case LB_GETTEXT:
        if (index < 0 || index >= count || !lParam) return LB_ERR;
        // No size is passed, so the caller's buffer must hold the item's length plus the ending
        // zero; LB_GETTEXTLEN gives the length.
        std::memcpy(reinterpret_cast<char*>(lParam), s.items[size_t(index)].c_str(),
                    s.items[size_t(index)].size() + 1);
        return LRESULT(s.items[size_t(index)].size());
    case LB_GETTEXTLEN:
        return index < 0 || index >= count ? LB_ERR : LRESULT(s.items[size_t(index)].size());
    case LB_GETCOUNT: return count;
    case LB_FINDSTRING: {
        std::string want = text();
        for (int k = 1; k <= count; ++k) {
            // The search begins after index and wraps round, trying index itself last: with 3
            // items and index 1 the order is 2, 0, 1. An index out of range searches from the top.
            // Matching is by prefix, ignoring case.
            int i = (index < 0 || index >= count ? k - 1 : (index + k) % count);
            const std::string& item = s.items[size_t(i)];
            if (item.size() >= want.size() &&
                QString::fromStdString(item.substr(0, want.size()))
                        .compare(QString::fromStdString(want), Qt::CaseInsensitive) == 0)
                return i;
        }
        return LB_ERR;
    }
    case EM_LIMITTEXT:
        s.limit = int(wParam);
        return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace core

// ---------------------------------------------------------------- message boxes
namespace {
std::string lastBoxText;
}  // namespace

// The pointer holds until the next MessageBox call replaces the text.
const char* LastMessageBoxText() { return lastBoxText.c_str(); }

int MessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
    std::string t = text ? text : "", c = caption ? caption : "Error";
    lastBoxText = t;
    core::EndPress();
    if (core::ui) return core::ui->MessageBox(core::Live(owner), t, c, flags);
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    // With no front end nobody can answer: a plain OK box gives IDOK, any other kind IDCANCEL.
    return (flags & 0x0F) == MB_OK ? IDOK : IDCANCEL;
}

}  // namespace win
