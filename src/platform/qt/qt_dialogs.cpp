// qt_dialogs.cpp — dialogs of the core's model as Qt dialogs, and message
// boxes.
//
// A dialog template has no coordinates: controls come in reading order with
// their grouping, and Qt layouts place them (group boxes with a column grid,
// rows of buttons), so dialogs follow the desktop's style and scale. The
// control state stays in the core: the widgets show it (SyncDialog) and the
// user's actions go back through qt_input.cpp as control actions
// (PressButton, ToggleButton, ...), which post the notifications the dialog
// procedure reads. The dialog is
// shown modal but not run: the program's own loop keeps running.
#include "platform/qt/qt_internal.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace win::qtfe {
namespace {

// Ties a core dialog to its Qt window. The handle serves as the key back into the model, and
// `widgets` lets SyncDialog, FocusControl and RadioKeys get from a control window to what Qt shows
// for it. The widgets belong to Qt's parent chain under this view, so deleting the view frees them
// and the map needs no cleanup.
class DialogView final : public QDialog {
public:
    DialogView(HWND dlg, QWidget* parent) : QDialog(parent), dlg_(dlg) {}
    HWND dlg() const { return dlg_; }
    std::map<HWND, QWidget*> widgets;     // control window -> its widget

private:
    HWND dlg_;
};

// An entry lives from OpenDialog to CloseDialog, which erases it and deletes the view. The other
// functions look dialogs up here, so a handle without an entry makes them do nothing or return
// null or false.
std::map<HWND, DialogView*> shown;        // open dialogs
bool syncing = false;                     // widgets are being set from the model: no actions

// ---------------------------------------------------------------- radio groups
// The radios of one group in dialog order.
std::vector<HWND> GroupOf(HWND radio) {
    std::vector<HWND> group;
    const Window* r = WindowOf(radio);
    const Window* d = r ? WindowOf(r->parent) : nullptr;
    if (!r || !r->control || !d || !d->dialog) return group;
    for (HWND c : d->dialog->controls)
        if (c->control && c->control->tmpl && c->control->tmpl->kind == ControlKind::Radio &&
            c->control->radioGroup == r->control->radioGroup)
            group.push_back(c);
    return group;
}

// A group is one tab stop, as on the desktop: its checked radio, or its
// first when none is checked; the others are reached by the arrow keys.
void RadioTabStops(DialogView* view) {
    for (auto& [c, widget] : view->widgets) {
        if (!c->control || !c->control->tmpl || c->control->tmpl->kind != ControlKind::Radio) continue;
        std::vector<HWND> group = GroupOf(c);
        // Start from the first radio and let a checked one override it. With radios A, B, C and B
        // checked, B gets StrongFocus and Tab reaches it, while A and C get ClickFocus, which
        // keeps them out of the Tab order but still lets the mouse focus them.
        HWND stop = group.empty() ? c : group.front();
        for (HWND g : group)
            if (g->control->checked) stop = g;
        widget->setFocusPolicy(c == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

// Up/Left and Down/Right move to the previous and next radio of the group
// (round the ends) and pick it, as a click would.
class RadioKeys final : public QObject {
public:
    RadioKeys(DialogView* view, HWND radio) : QObject(view), view_(view), radio_(radio) {}

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        int key = static_cast<QKeyEvent*>(e)->key();
        int step = (key == Qt::Key_Up || key == Qt::Key_Left) ? -1 : (key == Qt::Key_Down || key == Qt::Key_Right) ? 1 : 0;
        if (!step) return false;
        std::vector<HWND> group = GroupOf(radio_);
        auto at = std::find(group.begin(), group.end(), radio_);
        // The key is swallowed even when there is nowhere to go; otherwise Qt's own arrow handling
        // could carry the focus to a control outside the group.
        if (at == group.end() || group.size() < 2) return true;
        int n = int(group.size());
        int i = int(at - group.begin());
        // Tries the other radios in turn, starting with the neighbour, and passes over disabled
        // ones. The extra `+ n` keeps the index from going negative: with n = 3, i = 0 and step =
        // -1, the first try is (-1 % 3 + 3) % 3 = 2, the last radio. k stops before n, so the
        // radio never picks itself.
        for (int k = 1; k < n; ++k) {
            HWND next = group[size_t(((i + step * k) % n + n) % n)];
            auto w = view_->widgets.find(next);
            if (w == view_->widgets.end() || !w->second->isEnabled()) continue;
            w->second->setFocus(Qt::TabFocusReason);
            // click() emits `clicked`, so the key takes the same path as the mouse: Toggle goes to
            // the core, then SyncDialog shows the result and moves the tab stop.
            static_cast<QAbstractButton*>(w->second)->click();
            break;
        }
        return true;
    }

private:
    DialogView* view_;
    HWND radio_;
};

QString Text(const std::string& s) { return QString::fromStdString(s); }

// ---------------------------------------------------------------- building
QWidget* MakeControl(DialogView* view, HWND c, const ControlTemplate& t) {
    HWND dlg = view->dlg();
    int id = t.id;
    switch (t.kind) {
    case ControlKind::Push:
    case ControlKind::DefPush: {
        auto* b = new QPushButton(Text(t.text));
        // Inside a QDialog push buttons are auto-default, so a focused one would take over Enter.
        // Turning that off leaves the default to the DefPush button.
        b->setAutoDefault(false);
        b->setDefault(t.kind == ControlKind::DefPush);
        QObject::connect(b, &QPushButton::clicked, b, [dlg, id] { OnControl(dlg, id, ControlAction::Press); });
        return b;
    }
    case ControlKind::Radio:
    case ControlKind::Check: {
        QAbstractButton* b = t.kind == ControlKind::Radio ? static_cast<QAbstractButton*>(new QRadioButton(Text(t.text)))
                                                          : new QCheckBox(Text(t.text));
        b->setAutoExclusive(false);       // the core keeps the radio groups
        if (t.kind == ControlKind::Radio) b->installEventFilter(new RadioKeys(view, c));
        QObject::connect(b, &QAbstractButton::clicked, b, [dlg, id, c] {
            OnControl(dlg, id, ControlAction::Toggle);
            SyncDialog(dlg, c);           // Qt toggled it already; the model decides
        });
        return b;
    }
    case ControlKind::Edit: {
        auto* e = new QLineEdit;
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 24);
        // `textEdited` fires for the user's typing but not for setText, so SyncControl can write
        // the field without sending an Edit action back.
        QObject::connect(e, &QLineEdit::textEdited, e, [dlg, id](const QString& text) {
            OnControl(dlg, id, ControlAction::Edit, -1, text);
        });
        return e;
    }
    case ControlKind::ListBox: {
        auto* l = new QListWidget;
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setMinimumHeight(l->fontMetrics().height() * 8);
        QObject::connect(l, &QListWidget::currentRowChanged, l, [dlg, id](int row) {
            // Unlike `clicked` and `textEdited`, `currentRowChanged` also fires when code changes
            // the row. Without the `syncing` test, filling the list from the model would come back
            // as a selection by the user.
            if (!syncing) OnControl(dlg, id, ControlAction::Select, row);
        });
        QObject::connect(l, &QListWidget::itemDoubleClicked, l, [dlg, id, l](QListWidgetItem* item) {
            OnControl(dlg, id, ControlAction::DoubleClick, l->row(item));
        });
        return l;
    }
    case ControlKind::Icon: {
        auto* label = new QLabel;
        // The template's text is the icon's resource name here, not a caption. If the icon does
        // not load or has a null image, the label stays empty.
        if (HICON icon = LoadIcon(GetInstance(), t.text.c_str()); icon && !IconImage(icon).isNull())
            label->setPixmap(QPixmap::fromImage(icon->image));
        return label;
    }
    case ControlKind::Static:
    default: {
        auto* label = new QLabel(Text(t.text));
        // Text that looks like markup must appear literally; Qt would otherwise guess the format.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(t.text.size() > 60);
        return label;
    }
    }
}

bool AllButtons(const std::vector<ControlTemplate>& list) {
    for (const ControlTemplate& t : list)
        if (t.kind != ControlKind::Push && t.kind != ControlKind::DefPush) return false;
    // An empty list does not count as a row of buttons, so MakeItem treats it as an ordinary row.
    return !list.empty();
}

void AddControls(DialogView* view, QLayout* layout, const std::vector<ControlTemplate>& list,
                 const std::map<const ControlTemplate*, HWND>& windows, int columns);

// Builds a template and, through AddControls, its children. `windows` is keyed by template
// address, so `t` must be the very object in the dialog's template tree; a copy would find no
// window. An item without a window is still laid out but is not registered, so SyncDialog never
// updates it.
QWidget* MakeItem(DialogView* view, const ControlTemplate& t, const std::map<const ControlTemplate*, HWND>& windows) {
    auto it = windows.find(&t);
    HWND c = it == windows.end() ? nullptr : it->second;
    QWidget* w = nullptr;
    if (t.kind == ControlKind::Group) {
        auto* box = new QGroupBox(Text(t.text));
        auto* grid = new QGridLayout(box);
        // The column count is also the divisor in AddControls, so a template with 0 columns is
        // laid out with 1.
        AddControls(view, grid, t.children, windows, std::max(1, t.columns));
        grid->setRowStretch(grid->rowCount(), 1);   // a taller box keeps its controls at the top
        w = box;
    } else if (t.kind == ControlKind::Row) {
        w = new QWidget;
        auto* row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        bool buttons = AllButtons(t.children);
        if (buttons) row->addStretch();   // a row of buttons sits at the right
        AddControls(view, row, t.children, windows, 1);
        if (!buttons) row->addStretch();
    } else {
        w = MakeControl(view, c, t);
    }
    if (c) view->widgets[c] = w;
    return w;
}

void AddControls(DialogView* view, QLayout* layout, const std::vector<ControlTemplate>& list,
                 const std::map<const ControlTemplate*, HWND>& windows, int columns) {
    int i = 0;
    for (const ControlTemplate& t : list) {
        QWidget* w = MakeItem(view, t, windows);
        // Fills the grid row by row: with 2 columns, the fifth item (i = 4) lands in row 2, column
        // 0. Adding a widget to the layout also gives it a Qt parent, and so an owner.
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) grid->addWidget(w, i / columns, i % columns);
        else layout->addWidget(w);
        ++i;
    }
}

// ---------------------------------------------------------------- sync
void SyncControl(QWidget* widget, const Window& c) {
    widget->setEnabled(c.enabled);
    const ControlState* s = c.control;
    if (!s || !s->tmpl) return;
    switch (s->tmpl->kind) {
    case ControlKind::Push:
    case ControlKind::DefPush:
        static_cast<QPushButton*>(widget)->setText(Text(c.text));
        break;
    case ControlKind::Radio:
    case ControlKind::Check: {
        auto* b = static_cast<QAbstractButton*>(widget);
        b->setText(Text(c.text));
        b->setChecked(s->checked != 0);
        break;
    }
    case ControlKind::Edit: {
        auto* e = static_cast<QLineEdit*>(widget);
        // A limit of 0 or less means none was set, and Qt's usual maximum of 32767 applies.
        e->setMaxLength(s->limit > 0 ? s->limit : 32767);
        // setText moves the cursor to the end, so the text is written only when it differs.
        // Otherwise a sync while the user types in the middle of the field would throw the cursor
        // out of place.
        if (e->text() != Text(c.text)) e->setText(Text(c.text));
        break;
    }
    case ControlKind::ListBox: {
        auto* l = static_cast<QListWidget*>(widget);
        // Compares counts first, then items, and refills only on a difference, so that an
        // unchanged list is not rebuilt and does not lose its current row and scroll position.
        bool same = l->count() == int(s->items.size());
        for (int i = 0; same && i < l->count(); ++i) same = l->item(i)->text() == Text(s->items[size_t(i)]);
        if (!same) {
            l->clear();
            for (const std::string& item : s->items) l->addItem(Text(item));
        }
        // A selection of -1 leaves no current row, and there is then nothing to scroll to.
        if (l->currentRow() != s->selection) l->setCurrentRow(s->selection);
        if (s->selection >= 0) l->scrollToItem(l->item(s->selection));
        break;
    }
    case ControlKind::Static:
        static_cast<QLabel*>(widget)->setText(Text(c.text));
        break;
    case ControlKind::Group:
        static_cast<QGroupBox*>(widget)->setTitle(Text(c.text));
        break;
    default:
        break;
    }
}

// The widget that takes the keyboard first: the first edit field, else the default button.
QWidget* FirstFocus(DialogView* view, const DialogState& d) {
    QWidget* def = nullptr;
    for (HWND c : d.controls) {
        auto it = view->widgets.find(c);
        if (it == view->widgets.end() || !c->control || !c->control->tmpl) continue;
        ControlKind k = c->control->tmpl->kind;
        // A list box counts as well as an edit field; whichever comes first in dialog order wins,
        // even over a default button that stands before it.
        if (k == ControlKind::Edit || k == ControlKind::ListBox) return it->second;
        if (k == ControlKind::DefPush && !def) def = it->second;
    }
    return def;
}

}  // namespace

// Opening a dialog that is already shown does nothing. The order matters: the widgets are built
// first, then the view is entered in `shown`, because SyncDialog finds it there, and the view is
// shown once it is filled in.
void OpenDialog(HWND dlg) {
    const Window* d = WindowOf(dlg);
    if (!d || !d->dialog || !d->dialog->tmpl || shown.count(dlg)) return;
    QWidget* parent = nullptr;
    // A dialog opened from another dialog gets that one as its Qt parent, so it stacks above it
    // and CloseDialog can hand activation back to it.
    if (QWidget* outer = DialogWidget(d->parent)) parent = outer;
    else if (QtWindow* owner = Find(d->parent)) parent = owner->view->window();
    auto* view = new DialogView(dlg, parent);
    view->setWindowTitle(Text(d->text.empty() ? d->dialog->tmpl->caption : d->text));
    view->setWindowModality(Qt::ApplicationModal);
    view->installEventFilter(InputFilter());
    std::map<const ControlTemplate*, HWND> windows;
    for (HWND c : d->dialog->controls)
        if (c->control && c->control->tmpl) windows[c->control->tmpl] = c;
    auto* layout = new QVBoxLayout(view);
    AddControls(view, layout, d->dialog->tmpl->controls, windows, 1);
    shown[dlg] = view;
    SyncDialog(dlg, nullptr);
    if (QWidget* first = FirstFocus(view, *d->dialog)) first->setFocus();
    view->show();
    view->raise();
    view->activateWindow();
}

// Brings the widgets in line with the model: one control, or with a null `control` all of them and
// the title as well.
void SyncDialog(HWND dlg, HWND control) {
    auto it = shown.find(dlg);
    if (it == shown.end()) return;
    DialogView* view = it->second;
    // The old value is put back at the end rather than false, so a sync nested in another does not
    // lift the guard while the outer one is still setting widgets.
    bool was = syncing;
    syncing = true;
    for (auto& [c, widget] : view->widgets) {
        if (control && c != control) continue;
        if (const Window* w = WindowOf(c)) SyncControl(widget, *w);
    }
    // Runs even when one control is synced, since a change to one radio can move the tab stop to
    // another.
    RadioTabStops(view);
    if (const Window* d = WindowOf(dlg); d && !control)
        view->setWindowTitle(Text(d->text.empty() ? d->dialog->tmpl->caption : d->text));
    syncing = was;
}

// Returns false when the control has no widget on show, so the caller can tell that the focus did
// not move. An edit field has its text selected, so typing replaces it.
bool FocusControl(HWND control) {
    const Window* c = WindowOf(control);
    if (!c || c->kind != WindowKind::Control) return false;
    auto it = shown.find(c->parent);
    if (it == shown.end()) return false;
    auto w = it->second->widgets.find(control);
    if (w == it->second->widgets.end()) return false;
    w->second->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w->second)) e->selectAll();
    return true;
}

void CloseDialog(HWND dlg) {
    auto it = shown.find(dlg);
    if (it == shown.end()) return;
    DialogView* view = it->second;
    // Erased before hide and delete, so anything those set off no longer finds the dying view. The
    // parent is read beforehand too, as the view is gone by the time it is activated.
    shown.erase(it);
    QWidget* parent = view->parentWidget();
    view->hide();
    delete view;                          // never inside one of its own signals: the loop ends it
    if (parent) parent->activateWindow();
}

QWidget* DialogWidget(HWND dlg) {
    auto it = dlg ? shown.find(dlg) : shown.end();
    return it == shown.end() ? nullptr : it->second;
}

// Answers for the dialog's own window; a widget inside the dialog, or a null pointer, gives null.
HWND DialogOfWidget(const QObject* widget) {
    auto* view = dynamic_cast<const DialogView*>(widget);
    return view ? view->dlg() : nullptr;
}

// ---------------------------------------------------------------- message boxes
int RunMessageBox(QWidget* parent, const std::string& text, const std::string& caption, UINT flags) {
    QMessageBox box(parent);
    box.setWindowTitle(Text(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(Text(text));
    switch (flags & 0xF0) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Choice { QMessageBox::StandardButton button; int id; };
    std::vector<Choice> choices;
    switch (flags & 0x0F) {
    case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    // A type not listed above gets a single OK button, so `choices` is never empty and the `size()
    // - 1` below cannot wrap.
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
    }
    std::vector<QAbstractButton*> buttons;
    for (const Choice& c : choices) buttons.push_back(box.addButton(c.button));
    // The default button is a zero-based index in bits 8 to 11, capped at the last button. Flags
    // of 0x100 pick the second; 0x200 on an OK/Cancel box gives min(2, 1) = 1, Cancel.
    size_t def = std::min(size_t((flags & 0xF00) >> 8), choices.size() - 1);
    box.setDefaultButton(static_cast<QPushButton*>(buttons[def]));
    // Escape answers Cancel where there is one, OK on a plain box.
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].id == IDCANCEL || choices.size() == 1) box.setEscapeButton(buttons[i]);
    box.exec();
    // The keys go back to the window under the box (a dialog that stays
    // open after its message), as after a dialog closes.
    if (parent) parent->activateWindow();
    for (size_t i = 0; i < choices.size(); ++i)
        if (box.clickedButton() == buttons[i]) return choices[i].id;
    // Reached when the box ended without one of its buttons being clicked. Cancel is last in each
    // set that has it, so testing the last choice is enough. A Yes/No box with 0x100 in its flags
    // answers with its default, IDNO.
    return choices.back().id == IDCANCEL ? IDCANCEL : choices[def].id;
}

}  // namespace win::qtfe
