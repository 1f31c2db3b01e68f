// qt_menus.h — the menu bar and the system-menu button of a top-level
// window, kept in step with the core's menu model.
#pragma once

#include "platform/qt/qt_internal.h"

namespace win::qtfe {

// Brings the window's menu bar and system-menu button in line with its
// Menu records: rebuilt when items came or went, otherwise only texts,
// check marks and grayed states are updated (an open menu stays open).
void SyncMenus(QtWindow& w);

// How an item text shows in Qt: a key label set off by a run of blanks
// ("Open         F2"), or by one blank when it is a function key or a
// lower-case letter ("Open Library F5", "Erase Points e"), becomes a
// right-aligned label ("Open\tF2").
QString MenuText(const std::string& text);

}  // namespace win::qtfe
