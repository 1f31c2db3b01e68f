// qt_menus.cpp — menus of the core's model shown as a QMenuBar and, left of
// it, a button that opens the system menu (the classic control box).
// Choosing an item posts WM_COMMAND (menu bar) or WM_SYSCOMMAND (system
// menu) to the owner; the program decides what happens, including the check
// mark, so Qt's own toggling is put back from the model on the next sync.
#include "platform/qt/qt_menus.h"

#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolButton>

#include <vector>

namespace win::qtfe {
namespace {

constexpr UINT kOff = MF_GRAYED | MF_DISABLED;

// Structure of a menu (kinds, ids, texts, nesting): equal signatures can be
// updated in place.
void Signature(const Menu& menu, std::string& out) {
    for (const MenuItem& it : menu.items) {
        out += (it.flags & MF_SEPARATOR) ? 'S' : it.popup ? 'P' : 'I';
        out += std::to_string(it.id);
        out += '"';
        out += it.text;
        out += '"';
        if (it.popup) {
            out += '{';
            Signature(*it.popup, out);
            out += '}';
        }
    }
}

void ApplyFlags(QAction* a, const MenuItem& it) {
    a->setEnabled(!(it.flags & kOff));
    bool checked = (it.flags & MF_CHECKED) != 0;
    // Only checked items are checkable, so unchecked ones show no box.
    a->setCheckable(checked);
    a->setChecked(checked);
}

Menu* CloseOnlyMenu();

// The model of the popup at path (item indices from the top) of the
// owner's menu bar or system menu as it stands now; null when there is none.
const Menu* PopupAt(HWND owner, bool system, const std::vector<size_t>& path) {
    const Window* w = WindowOf(owner);
    if (!w) return nullptr;
    const Menu* menu = system ? (w->systemMenu ? w->systemMenu : CloseOnlyMenu()) : w->menu;
    for (size_t i : path) {
        if (!menu || i >= menu->items.size()) return nullptr;
        menu = menu->items[i].popup;
    }
    return menu;
}

void Fill(QWidget* menu, const Menu& model, QtWindow& qw, bool system, const std::vector<size_t>& path = {}) {
    HWND owner = qw.hwnd;
    for (size_t i = 0; i < model.items.size(); ++i) {
        const MenuItem& it = model.items[i];
        QAction* a = nullptr;
        if (it.flags & MF_SEPARATOR) {
            a = new QAction(menu);
            a->setSeparator(true);
        } else if (it.popup) {
            // Its items are made when it first opens: the start would make
            // a hundred actions of menus that are opened one at a time.
            auto* sub = new QMenu(MenuText(it.text), menu);
            std::vector<size_t> at = path;
            at.push_back(i);
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, owner, system, at] {
                if (!sub->actions().isEmpty()) return;
                QtWindow* w = Find(owner);
                if (const Menu* m = PopupAt(owner, system, at); w && m) Fill(sub, *m, *w, system, at);
            });
            a = sub->menuAction();
        } else {
            a = new QAction(MenuText(it.text), menu);
            UINT id = it.id;
            QObject::connect(a, &QAction::triggered, a, [owner, id, system] {
                OnMenuItem(owner, id, system);
                if (QtWindow* w = Find(owner)) w->menuDirty = true;   // undo Qt's own toggling
            });
        }
        ApplyFlags(a, it);
        menu->addAction(a);
    }
}

void Update(QWidget* menu, const Menu& model) {
    const QList<QAction*> actions = menu->actions();
    for (qsizetype i = 0; i < actions.size() && i < qsizetype(model.items.size()); ++i) {
        const MenuItem& it = model.items[size_t(i)];
        if (it.flags & MF_SEPARATOR) continue;
        ApplyFlags(actions[i], it);
        if (it.popup && actions[i]->menu()) Update(actions[i]->menu(), *it.popup);
    }
}

void Sync(QWidget* menu, const Menu& model, std::string& signature, QtWindow& qw, bool system) {
    std::string now;
    Signature(model, now);
    if (now == signature) {
        Update(menu, model);
        return;
    }
    // Never runs inside an action's own signal (syncs come from the wait),
    // so the old actions can go at once.
    for (QAction* a : menu->actions()) {
        menu->removeAction(a);
        if (QMenu* sub = a->menu()) delete sub;
        else if (a->parent() == menu) delete a;
    }
    Fill(menu, model, qw, system);
    signature = now;
}

// Keeps the signatures beside the widgets they describe.
const char* const kSignature = "korvMenuSignature";

std::string SignatureOf(QObject* o) { return o->property(kSignature).toString().toStdString(); }

void SyncWidget(QWidget* menu, const Menu& model, QtWindow& qw, bool system) {
    std::string signature = SignatureOf(menu);
    Sync(menu, model, signature, qw, system);
    menu->setProperty(kSignature, QString::fromStdString(signature));
}

Menu* CloseOnlyMenu() {
    static Menu menu{{MenuItem{MF_STRING, SC_CLOSE, "&Close", nullptr}}, nullptr};
    return &menu;
}

}  // namespace

QString MenuText(const std::string& text) {
    QString t = QString::fromStdString(text);
    if (t.contains('\t')) return t;
    // A run of blanks before the last word, or one blank before a function
    // key or a single lower-case key letter ("Erase Points e").
    static const QRegularExpression label(QStringLiteral("^(.*\\S)(?: {2,}(\\S+)| (F\\d{1,2}|[a-z]))$"));
    QRegularExpressionMatch m = label.match(t);
    return m.hasMatch() ? m.captured(1) + '\t' + m.captured(2) + m.captured(3) : t;
}

bool OpenMenuByLetter(QtWindow& qw, int letter) {
    if (!qw.menuBar) return false;
    for (QAction* a : qw.menuBar->actions()) {
        if (!a->menu() || !a->isEnabled()) continue;
        QString title = a->text().remove('&');
        if (letter && (title.isEmpty() || title.at(0).toUpper() != QChar(letter).toUpper())) continue;
        qw.menuBar->setActiveAction(a);   // opens its popup, which takes the keys
        return true;
    }
    return false;
}

void SyncMenus(QtWindow& qw) {
    qw.menuDirty = false;
    const Window* w = WindowOf(qw.hwnd);
    if (!w || !qw.frame) return;
    if (!w->menu) {
        delete qw.menuBar;
        qw.menuBar = nullptr;
        qw.systemButton = nullptr;
        qw.systemPopup = nullptr;
        return;
    }
    if (!qw.menuBar) {
        qw.menuBar = new QMenuBar(qw.frame);
        qw.menuBar->setNativeMenuBar(false);
        qw.menuBar->show();
    }
    SyncWidget(qw.menuBar, *w->menu, qw, false);
    const Menu* system = w->systemMenu ? w->systemMenu : (w->style & WS_SYSMENU) ? CloseOnlyMenu() : nullptr;
    if (system && !qw.systemButton) {
        qw.systemButton = new QToolButton(qw.menuBar);
        qw.systemButton->setAutoRaise(true);
        qw.systemButton->setFocusPolicy(Qt::NoFocus);
        qw.systemButton->setPopupMode(QToolButton::InstantPopup);
        qw.systemButton->setToolTip(QStringLiteral("System menu"));
        QIcon icon = qw.frame->windowIcon();
        if (icon.isNull()) qw.systemButton->setText(QStringLiteral("\u2261"));
        else qw.systemButton->setIcon(icon);
        qw.systemPopup = new QMenu(qw.systemButton);
        qw.systemButton->setMenu(qw.systemPopup);
        qw.menuBar->setCornerWidget(qw.systemButton, Qt::TopLeftCorner);
    }
    if (system && qw.systemPopup) SyncWidget(qw.systemPopup, *system, qw, true);
}

}  // namespace win::qtfe
