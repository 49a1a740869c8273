// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtUi.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/qt/ControlWidgets.h"
#include "platform/qt/Cp437.h"
#include "platform/qt/QtCanvas.h"

namespace platform::qt {

namespace r = resources;

// The same conversion that the texts of message and wait boxes go through, with its reverse in
// text(). The two must stay a pair, or text copied out and pasted back would come out changed.
void QtClipboard::setText(const std::string& bytes) {
    QApplication::clipboard()->setText(editBytesToQString(bytes));
}

std::string QtClipboard::text() const {
    return editQStringToBytes(QApplication::clipboard()->text());
}

void QtUi::closed() {
    // A window manager would hand the keyboard back; on a bare X server nobody does, and the
    // menu keys would reach nothing. The box or dialog still open under it gets it, else the owner.
    QWidget* next = QApplication::activeModalWidget();
    if (!next) next = m_owner;
    // A hidden owner is left alone, as activation means something only for a window on the screen.
    if (next && next->isVisible()) next->activateWindow();
    if (m_afterModal) m_afterModal();
}

int QtUi::messageBox(std::string_view text, std::string_view caption, Buttons buttons) {
    QMessageBox box(m_owner);
    box.setWindowTitle(bytesToQString(caption));
    // What a packet says may stand in a box: it is shown as text, never taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(editBytesToQString(text));
    box.setIcon(QMessageBox::NoIcon);
    switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Ok);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
    }
    // Blocks in an event loop of its own and gives the button pressed. Escape and the close box
    // count as the escape button set above, so a YesNo box shut without a choice answers kNo.
    const int pressed = box.exec();
    // By now the box is hidden, so closed() finds the window beneath it as the active modal one,
    // and not the box itself.
    closed();
    switch (pressed) {
        case QMessageBox::Yes:
            return answer::kYes;
        case QMessageBox::No:
            return answer::kNo;
        case QMessageBox::Cancel:
            return answer::kCancel;
        default:
            return answer::kOk;
    }
}

namespace {

// The wait box: Escape stops, Return and Enter do nothing.
class WaitWindow final : public QDialog {
  public:
    using QDialog::QDialog;

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Dropped here because QDialog would look for a default button to press on these keys.
        // Escape goes on to QDialog, which rejects.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
        QDialog::keyPressEvent(e);
    }
};

// How often the wait box looks whether the program has ended: what follows the program (the
// scan of the packet it unpacked) waits for this look, and a look costs next to nothing.
constexpr int kWaitLookMs = 5;

}  // namespace

bool QtUi::waitBox(std::string_view text, std::string_view caption, const std::function<bool()>& ended) {
    // When the program has already ended no box appears, and closed() has nothing to do.
    if (ended()) return true;
    WaitWindow box(m_owner);
    box.setWindowTitle(bytesToQString(caption));
    box.setModal(true);
    auto* layout = new QVBoxLayout(&box);
    auto* label = new QLabel(editBytesToQString(text), &box);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("waitText"));
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(&box);
    QPushButton* stop = buttons->addButton(QStringLiteral("Stop"), QDialogButtonBox::RejectRole);
    // An auto-default button takes Return itself while it has the focus, before WaitWindow could
    // drop the key.
    stop->setAutoDefault(false);
    stop->setDefault(false);
    layout->addWidget(buttons);
    QObject::connect(stop, &QPushButton::clicked, &box, &QDialog::reject);
    QTimer look;
    // The references stay good because exec below keeps this call on the stack while the timer
    // fires. The box is accepted from here alone; Stop, Escape and the close box reject it.
    QObject::connect(&look, &QTimer::timeout, &box, [&box, &ended] {
        if (ended()) box.accept();
    });
    look.start(kWaitLookMs);
    const int result = box.exec();
    closed();
    // True means the program ended, false that the user gave up waiting. Nothing here stops the
    // program itself.
    return result == QDialog::Accepted;
}

namespace {

// A row's box is in dialog units unless it has kPixels. At two pixels a unit, x 10 and w 40 become
// 20 and 80; with kPixels they stay 10 and 40.
QRect pixels(const r::ControlRow& row) {
    const int k = (row.styles & r::style::kPixels) ? 1 : r::kPixelsPerDialogUnit;
    return QRect(row.box.x * k, row.box.y * k, row.box.w * k, row.box.h * k);
}

// The dialog's client area: shows what the dialog draws, hears mouse presses on it.
class Surface final : public QWidget, public DialogSurface {
  public:
    Surface(QDialog* window, Dialog& dialog, QSize size)
        : QWidget(window), m_window(window), m_dialog(dialog), m_canvas(this, size, QColor(192, 192, 192)) {
        setFixedSize(size);
    }
    // Lets a dialog appear before execute() reaches exec, for instance from within begin. The
    // events processed leave out user input, so no key or click can enter the dialog while it is
    // still in the middle of its own code.
    void showNow() override {
        m_window->show();
        m_window->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    Canvas& canvas() override { return m_canvas; }
    void present() override { m_canvas.present(); }
    void ended() override {
        // Queued, so that the window closes once the dialog's running code has returned to the
        // event loop. With the surface as context, the call is dropped if the surface is destroyed
        // first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Asked again on delivery: a handler may have closed the window in the meantime,
                // and done must not run a second time.
                if (m_dialog.ended() && m_window->isVisible()) m_window->done(m_dialog.result());
            },
            Qt::QueuedConnection);
    }

  protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        m_canvas.paintOnto(p, e->rect());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
        m_dialog.mousePressed(e->button() == Qt::RightButton ? MouseButton::Right : MouseButton::Left,
                              {e->position().toPoint().x(), e->position().toPoint().y()});
        // The press may have ended the dialog, and its result then becomes what exec returns.
        if (m_dialog.ended()) m_window->done(m_dialog.result());
    }

  private:
    QDialog* m_window;
    Dialog& m_dialog;
    QtCanvas m_canvas;
};

class DialogWindow final : public QDialog {
  public:
    DialogWindow(QWidget* owner, Dialog& dialog) : QDialog(owner), m_dialog(dialog) {}
    // Called after an event has been handed to the dialog. Before the window is shown it does
    // nothing, and execute() looks at ended() itself instead of entering exec.
    void finishIfEnded() {
        if (m_dialog.ended() && isVisible()) done(m_dialog.result());
    }
    int defaultId = 0;

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Not passed on to QDialog, which would close the window regardless; here it stays open if
        // the dialog does not end on Escape.
        if (e->key() == Qt::Key_Escape) {
            m_dialog.escapePressed();
            finishIfEnded();
            return;
        }
        // Goes to the dialog as a click on the default control, whichever control has the focus. A
        // defaultId of 0 means there is none, and QDialog then handles the key.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && defaultId != 0) {
            m_dialog.clicked(defaultId);
            finishIfEnded();
            return;
        }
        QDialog::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        // The dialog hears of the close box first. QDialog::closeEvent then calls reject(), which
        // finds the dialog ended and does not report an Escape as well.
        if (!m_dialog.ended()) m_dialog.closeBoxPressed();
        e->accept();
        QDialog::closeEvent(e);
    }
    void reject() override {
        if (!m_dialog.ended()) m_dialog.escapePressed();
        // Unlike the Escape key above, this closes the window even if the dialog has not ended,
        // with whatever result it holds.
        QDialog::done(m_dialog.result());
    }

  private:
    Dialog& m_dialog;
};

// The dialog's side of its widgets: each event goes to the dialog, which may end on it.
class DialogEvents final : public ControlEvents {
  public:
    DialogEvents(Dialog& dialog, DialogWindow& window) : m_dialog(dialog), m_window(window) {}
    void clicked(int id) override {
        m_dialog.clicked(id);
        m_window.finishIfEnded();
    }
    void edited(int id, const std::string& text) override { m_dialog.edited(id, text); }
    void chose(int id, int index) override {
        m_dialog.selected(id, index);
        m_window.finishIfEnded();
    }
    void doubleClicked(int id) override {
        m_dialog.doubleClicked(id);
        m_window.finishIfEnded();
    }

  private:
    Dialog& m_dialog;
    DialogWindow& m_window;
};

// A closed drop-down list in a dialog, in pixels.
constexpr int kClosedListHeight = 24;

}  // namespace

int QtUi::execute(Dialog& dialog) {
    const r::DialogTemplate& tmpl = dialog.dialogTemplate();
    DialogWindow window(m_owner, dialog);
    window.setWindowTitle(bytesToQString(dialog.caption()));
    // The template's name, by which a test hook knows the dialog.
    window.setObjectName(QString::fromLatin1(tmpl.name.data(), static_cast<qsizetype>(tmpl.name.size())));
    window.setModal(true);
    const QSize size(tmpl.box.w * r::kPixelsPerDialogUnit, tmpl.box.h * r::kPixelsPerDialogUnit);
    window.setFixedSize(size);
    // Owned by the window as its child, like the widgets built on it, so they go when the window
    // leaves scope.
    auto* surface = new Surface(&window, dialog, size);

    DialogEvents events(dialog, window);
    const auto& rows = dialog.rows();
    const auto& controls = dialog.controls();
    std::vector<QWidget*> widgets;
    // Rows, controls and widgets run in parallel: the widget at i shows control i at the place
    // given by row i. If several rows have kDefault, the last one sets defaultId.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].styles & r::style::kDefault) window.defaultId = rows[i].id;
        widgets.push_back(
            buildControlWidget(*controls[i], pixels(rows[i]), surface, events, kClosedListHeight));
    }
    // A label's key takes the user to the control after it.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        if (auto* label = qobject_cast<QLabel*>(widgets[i]); label && (rows[i].styles & r::style::kMnemonic))
            label->setBuddy(widgets[i + 1]);
    }

    // Comes after the widgets are built, so that what the dialog shows from here on has its
    // controls in place. It may also end the dialog at once, in which case exec is skipped.
    dialog.begin(surface);
    int result = dialog.result();
    if (!dialog.ended()) result = window.exec();
    // Callers get one of two answers; anything else, such as a result not yet set, counts as
    // Cancel.
    if (result != Dialog::kOk && result != Dialog::kCancel) result = Dialog::kCancel;
    // The models belong to the dialog and outlive this window, while their observers point at its
    // widgets. Left in place, a later change to a model would call into a destroyed widget.
    for (const auto& c : controls) {
        c->setObserver(nullptr);
        if (ListModel* l = c->list()) l->setObserver(nullptr);
    }
    closed();
    return result;
}

}  // namespace platform::qt
