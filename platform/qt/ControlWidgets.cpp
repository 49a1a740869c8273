// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/ControlWidgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "platform/qt/Cp437.h"
#include "platform/qt/QtWidgets.h"

namespace platform::qt {

namespace r = resources;

namespace {

// A widget and what brings it in step with its control, besides being shown and enabled.
struct Built {
    // Stays null for a kind that gets no widget here.
    QWidget* widget = nullptr;
    // Empty for shades and list boxes, so it is tested before the call: calling an empty
    // std::function throws.
    std::function<void()> sync;
};

// The button is also the connection's context, so the connection ends with it. setChecked and
// setDown do not emit clicked, so a sync sends no event back. events is held by reference and must
// outlive the button.
void onClick(QAbstractButton* b, int id, ControlEvents& events) {
    QObject::connect(b, &QAbstractButton::clicked, b, [&events, id] { events.clicked(id); });
}

Built pushButton(Control& c, QWidget* parent, ControlEvents& events) {
    auto* b = new QPushButton(bytesToQString(c.text()), parent);
    b->setDefault(c.hasStyle(r::style::kDefault));
    // A push button in a dialog is auto-default otherwise, and would take over the default role on
    // getting the focus.
    b->setAutoDefault(false);
    onClick(b, c.id(), events);
    return {b, [b, &c] {
                b->setText(bytesToQString(c.text()));
                b->setDown(c.pressed());
            }};
}

Built bitmapButton(Control& c, QWidget* parent, ControlEvents& events) {
    auto* b = new BitmapButton(bytesToQString(c.text()), parent);
    onClick(b, c.id(), events);
    return {b, [b, &c] {
                b->setText(bytesToQString(c.text()));
                b->setDown(c.pressed());
            }};
}

Built checkButton(Control& c, QWidget* parent, ControlEvents& events) {
    QAbstractButton* b =
        c.kind() == r::ControlKind::CheckBox
            ? static_cast<QAbstractButton*>(new QCheckBox(bytesToQString(c.text()), parent))
            : static_cast<QAbstractButton*>(new QRadioButton(bytesToQString(c.text()), parent));
    // The models decide which radio button of a group is on.
    b->setAutoExclusive(false);
    onClick(b, c.id(), events);
    return {b, [b, &c] {
                b->setText(bytesToQString(c.text()));
                // Qt flips the mark by itself on a click; this puts it back to what the control
                // says.
                b->setChecked(c.checked() != 0);
            }};
}

// A limit of 0 or less becomes 32767, which is also QLineEdit's own default; a maximum length of 0
// would let no text in.
int maxLength(const Control& c) {
    return c.limit() > 0 ? c.limit() : 32767;
}

Built edit(Control& c, QWidget* parent, ControlEvents& events) {
    auto* e = new QLineEdit(parent);
    e->setMaxLength(maxLength(c));
    // textEdited reports the user's edits but not setText, so a sync does not echo as an edit. The
    // control is held by reference, so its encoding is read afresh at each edit.
    QObject::connect(e, &QLineEdit::textEdited, e, [&events, &c, id = c.id()](const QString& text) {
        events.edited(id, fieldFromQString(text, c.encoding()));
    });
    return {e, [e, &c] {
                const QString t = fieldToQString(c.text(), c.encoding());
                // setText moves the cursor to the end and drops the selection and undo history, so
                // an equal text is left alone. Otherwise an edit in the middle of a word could
                // lose its place when the control's observer runs.
                if (e->text() != t) e->setText(t);
                e->setMaxLength(maxLength(c));
            }};
}

Built label(Control& c, const QRect& at, QWidget* parent) {
    auto* l = new QLabel(parent);
    // By default QLabel guesses whether a text is markup, and would show "<b>x</b>" as a bold x.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(at.height() > 24);
    if (c.hasStyle(r::style::kCentred)) l->setAlignment(Qt::AlignCenter);
    // The text as it stands: "Tom & Jerry" is a name. A label of the next control keeps its
    // "&" for the key that its buddy (QtUi) gives it.
    return {l, [l, &c] { l->setText(editToQString(c.text(), c.encoding())); }};
}

Built shade(Control& c, const QRect& at, QWidget* parent) {
    if (c.hasStyle(r::style::kGroupFrame)) {
        auto* g = new QGroupBox(bytesToQString(c.text()), parent);
        // Puts the frame beneath the siblings made before it, which it would otherwise cover.
        g->lower();
        return {g, {}};
    }
    auto* f = new QFrame(parent);
    // Up to 4 pixels one way makes a line: 200 x 2 is horizontal, 2 x 200 vertical. When both
    // sides are that thin the height decides, so 4 x 4 is horizontal.
    const bool thin = at.height() <= 4 || at.width() <= 4;
    f->setFrameShape(thin ? (at.height() <= 4 ? QFrame::HLine : QFrame::VLine) : QFrame::Panel);
    f->setFrameShadow(QFrame::Sunken);
    return {f, {}};
}

// The control's list is dereferenced here, so a control of this kind must have one.
Built listBox(Control& c, QWidget* parent, ControlEvents& events) {
    auto* l = new ListBox(*c.list(), parent);
    l->onChosen = [&events, id = c.id()](int index) { events.chose(id, index); };
    l->onDoubleClicked = [&events, id = c.id()] { events.doubleClicked(id); };
    return {l, {}};
}

Built dropList(Control& c, const QRect& at, QWidget* parent, ControlEvents& events) {
    auto* d = new DropList(*c.list(), c.kind() == r::ControlKind::Combo, at.height(), parent);
    d->onChosen = [&events, id = c.id()](int index) { events.chose(id, index); };
    d->onEdited = [&events, id = c.id()](const std::string& text) { events.edited(id, text); };
    return {d, [d, &c] {
                d->setEditText(c.text(), c.encoding());
                d->setEditLimit(c.limit());
            }};
}

Built build(Control& c, const QRect& at, QWidget* parent, ControlEvents& events) {
    switch (c.kind()) {
        case r::ControlKind::PushButton:
            return pushButton(c, parent, events);
        case r::ControlKind::BitmapButton:
            return bitmapButton(c, parent, events);
        case r::ControlKind::CheckBox:
        case r::ControlKind::Radio:
            return checkButton(c, parent, events);
        case r::ControlKind::Edit:
            return edit(c, parent, events);
        case r::ControlKind::Static:
            return label(c, at, parent);
        case r::ControlKind::Shade:
            return shade(c, at, parent);
        case r::ControlKind::ListBox:
            return listBox(c, parent, events);
        case r::ControlKind::DropList:
        case r::ControlKind::Combo:
            return dropList(c, at, parent, events);
        case r::ControlKind::MultiEdit:
            // The empty Built makes buildControlWidget return null, and the control then gets no
            // observer from here.
            break;
    }
    return {};
}

}  // namespace

// One closure does all the updating: it runs once here and then becomes the control's observer. It
// holds the widget's pointer and a reference to the control, so both must exist whenever it is
// called.
QWidget* buildControlWidget(Control& control, const QRect& at, QWidget* parent, ControlEvents& events,
                            int closedListHeight) {
    Built built = build(control, at, parent, events);
    QWidget* w = built.widget;
    if (!w) return nullptr;
    const bool dropDown =
        control.kind() == r::ControlKind::DropList || control.kind() == r::ControlKind::Combo;
    // A drop list is placed at its closed height, while dropList has already passed the layout's
    // full height to the widget: 100 x 120 with a closed height of 24 is placed as 100 x 24.
    w->setGeometry(dropDown ? QRect(at.x(), at.y(), at.width(), closedListHeight) : at);
    auto follow = [w, &control, sync = std::move(built.sync)] {
        if (sync) sync();
        w->setVisible(control.visible());
        w->setEnabled(control.enabled());
    };
    // Runs before the closure is moved away below, and gives the first state: a label has no text
    // until its sync has run.
    follow();
    control.setObserver(std::move(follow));
    return w;
}

}  // namespace platform::qt
