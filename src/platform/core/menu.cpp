// menu.cpp — menu bars and system menus.
//
// A menu is a tree of items made from a menu resource (LoadMenu copies the
// template parsed at start-up). Items are found by command id anywhere in
// the tree. Every change tells the front end, which redraws the owner's bar.
// Menus live until Shutdown: the program may keep a handle after its window
// is gone.
#include "platform/core/core.h"

#include <cstring>

#include <algorithm>

#include <memory>
#include <unordered_set>

namespace win {
namespace {

std::vector<std::unique_ptr<Menu>> menus;
std::unordered_set<const Menu*> live;     // a stale handle (from before a restart) finds nothing

MenuItem* FindItem(Menu* menu, UINT id) {
    if (!menu || !live.count(menu)) return nullptr;
    for (MenuItem& it : menu->items) {
        if (it.popup) {
            if (MenuItem* found = FindItem(it.popup, id)) return found;
        } else if (!(it.flags & MF_SEPARATOR) && it.id == id) {
            return &it;
        }
    }
    return nullptr;
}

void SetOwner(Menu* menu, HWND owner) {
    menu->owner = owner;
    for (MenuItem& it : menu->items)
        if (it.popup) SetOwner(it.popup, owner);
}

void Changed(Menu* menu) {
    if (core::ui && core::Live(menu->owner)) core::ui->MenuChanged(menu->owner);
}

Menu* DefaultSystemMenu(HWND owner) {
    Menu* m = core::NewMenu();
    m->items.push_back(MenuItem{MF_STRING, SC_CLOSE, "&Close", nullptr});
    m->owner = owner;
    return m;
}

}  // namespace

namespace core {

Menu* NewMenu() {
    menus.push_back(std::make_unique<Menu>());
    live.insert(menus.back().get());
    return menus.back().get();
}

void StopMenus() {
    menus.clear();
    live.clear();
}

Menu* CopyMenu(const Menu& from, HWND owner) {
    Menu* m = NewMenu();
    m->owner = owner;
    for (const MenuItem& it : from.items) {
        MenuItem copy = it;
        if (it.popup) copy.popup = CopyMenu(*it.popup, owner);
        m->items.push_back(copy);
    }
    return m;
}

void AttachMenu(Menu* menu, HWND owner) {
    Window* w = Live(owner);
    if (!w) return;
    if (menu && !live.count(menu)) menu = nullptr;
    w->menu = menu;
    if (menu) SetOwner(menu, owner);
}

}  // namespace core

HMENU LoadMenu(HINSTANCE, const char* name) {
    const Menu* t = core::FindMenuTemplate(name ? name : "");
    return t ? core::CopyMenu(*t, nullptr) : nullptr;
}

HMENU GetMenu(HWND hwnd) {
    Window* w = core::Live(hwnd);
    return w ? w->menu : nullptr;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    Window* w = core::Live(hwnd);
    if (!w) return nullptr;
    if (revert) {
        w->systemMenu = DefaultSystemMenu(w);
        Changed(w->systemMenu);
        return nullptr;
    }
    if (!w->systemMenu) w->systemMenu = DefaultSystemMenu(w);
    return w->systemMenu;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const char* text) {
    if (!menu || !live.count(menu)) return FALSE;
    // Popups cannot be appended: an id cannot carry a menu handle here.
    if (flags & MF_POPUP) return FALSE;
    bool separator = (flags & MF_SEPARATOR) != 0;
    menu->items.push_back(MenuItem{flags, separator ? 0 : id, separator ? "" : (text ? text : ""), nullptr});
    Changed(menu);
    return TRUE;
}

int CheckMenuItem(HMENU menu, UINT id, UINT flags) {
    MenuItem* it = FindItem(menu, id);
    if (!it) return -1;
    int old = int(it->flags & MF_CHECKED);
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    Changed(menu);
    return old;
}

int EnableMenuItem(HMENU menu, UINT id, UINT flags) {
    MenuItem* it = FindItem(menu, id);
    if (!it) return -1;
    constexpr UINT kState = MF_GRAYED | MF_DISABLED;
    int old = int(it->flags & kState);
    it->flags = (it->flags & ~kState) | (flags & kState);
    Changed(menu);
    return old;
}

UINT GetMenuState(HMENU menu, UINT id, UINT) {
    MenuItem* it = FindItem(menu, id);
    return it ? it->flags : 0xFFFFFFFFu;
}

int GetMenuString(HMENU menu, UINT id, char* buffer, int size, UINT) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    MenuItem* it = FindItem(menu, id);
    if (!it) return 0;
    int n = int(std::min<size_t>(it->text.size(), size_t(size - 1)));
    std::memcpy(buffer, it->text.data(), size_t(n));
    buffer[n] = 0;
    return n;
}

void DrawMenuBar(HWND hwnd) {
    if (core::ui && core::Live(hwnd)) core::ui->MenuChanged(hwnd);
}

static bool Choosable(const MenuItem* it) { return it && !(it->flags & (MF_GRAYED | MF_DISABLED)); }

BOOL ChooseMenuItem(HWND owner, UINT id) {
    Window* w = core::Live(owner);
    if (!w || !Choosable(FindItem(w->menu, id))) return FALSE;
    return PostMessage(w, WM_COMMAND, MAKEWPARAM(int(id), 0), 0);
}

void PostMenuCommand(HWND owner, UINT id) { ChooseMenuItem(owner, id); }

void PostSystemCommand(HWND owner, UINT id) {
    Window* w = core::Live(owner);
    if (w && Choosable(FindItem(w->systemMenu, id))) PostMessage(w, WM_SYSCOMMAND, WPARAM(id), 0);
}

}  // namespace win
