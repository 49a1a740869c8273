#include "platform/qt/QtUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

#include "platform/qt/Cp437.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtWidgets.h"

namespace platform::qt {

namespace r = resources;

void QtClipboard::setText(const std::string& bytes) {
    QApplication::clipboard()->setText(editBytesToQString(bytes));
}

std::string QtClipboard::text() const {
    return editQStringToBytes(QApplication::clipboard()->text());
}

int QtUi::messageBox(std::string_view text, std::string_view caption, Buttons buttons) {
    QMessageBox box(m_owner);
    box.setWindowTitle(bytesToQString(caption));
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
    const int pressed = box.exec();
    if (m_afterModal) m_afterModal();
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
    void showNow() override {
        m_window->show();
        m_window->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    Canvas& canvas() override { return m_canvas; }
    void present() override { m_canvas.present(); }

  protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.drawImage(e->rect(), m_canvas.image(), e->rect());
    }
    void mousePressEvent(QMouseEvent* e) override {
        m_dialog.mousePressed(e->button() == Qt::RightButton ? MouseButton::Right : MouseButton::Left,
                              {e->position().toPoint().x(), e->position().toPoint().y()});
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
    void finishIfEnded() {
        if (m_dialog.ended() && isVisible()) done(m_dialog.result());
    }
    int defaultId = 0;

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            m_dialog.escapePressed();
            finishIfEnded();
            return;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && defaultId != 0) {
            m_dialog.clicked(defaultId);
            finishIfEnded();
            return;
        }
        QDialog::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        if (!m_dialog.ended()) m_dialog.closeBoxPressed();
        e->accept();
        QDialog::closeEvent(e);
    }
    void reject() override {
        if (!m_dialog.ended()) m_dialog.escapePressed();
        QDialog::done(m_dialog.result());
    }

  private:
    Dialog& m_dialog;
};

}  // namespace

int QtUi::execute(Dialog& dialog) {
    const r::DialogTemplate& tmpl = dialog.dialogTemplate();
    DialogWindow window(m_owner, dialog);
    window.setWindowTitle(bytesToQString(dialog.caption()));
    window.setModal(true);
    const QSize size(tmpl.box.w * r::kPixelsPerDialogUnit, tmpl.box.h * r::kPixelsPerDialogUnit);
    window.setFixedSize(size);
    auto* surface = new Surface(&window, dialog, size);

    const auto after = [&window] { window.finishIfEnded(); };
    std::vector<std::function<void()>> unhook;
    const auto& rows = dialog.rows();
    const auto& controls = dialog.controls();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const r::ControlRow& row = rows[i];
        Control& c = *controls[i];
        const QRect at = pixels(row);
        QWidget* w = nullptr;
        std::function<void()> sync;
        switch (row.kind) {
            case r::ControlKind::PushButton:
            case r::ControlKind::BitmapButton: {
                QAbstractButton* b = nullptr;
                if (row.kind == r::ControlKind::PushButton) {
                    auto* push = new QPushButton(bytesToQString(c.text()), surface);
                    push->setDefault((row.styles & r::style::kDefault) != 0);
                    push->setAutoDefault(false);
                    b = push;
                } else {
                    b = new BitmapButton(bytesToQString(c.text()), surface);
                }
                if (row.styles & r::style::kDefault) window.defaultId = row.id;
                QObject::connect(b, &QAbstractButton::clicked, &window, [&dialog, id = row.id, after] {
                    dialog.clicked(id);
                    after();
                });
                sync = [b, &c] {
                    b->setText(bytesToQString(c.text()));
                    b->setDown(c.pressed());
                };
                w = b;
                break;
            }
            case r::ControlKind::CheckBox:
            case r::ControlKind::Radio: {
                QAbstractButton* b =
                    row.kind == r::ControlKind::CheckBox
                        ? static_cast<QAbstractButton*>(new QCheckBox(bytesToQString(c.text()), surface))
                        : static_cast<QAbstractButton*>(new QRadioButton(bytesToQString(c.text()), surface));
                b->setAutoExclusive(false);
                QObject::connect(b, &QAbstractButton::clicked, &window, [&dialog, id = row.id, after] {
                    dialog.clicked(id);
                    after();
                });
                sync = [b, &c] {
                    b->setText(bytesToQString(c.text()));
                    b->setChecked(c.checked() != 0);
                };
                w = b;
                break;
            }
            case r::ControlKind::Edit: {
                auto* e = new QLineEdit(surface);
                e->setMaxLength(c.limit() > 0 ? c.limit() : 32767);
                QObject::connect(
                    e, &QLineEdit::textEdited, &window,
                    [&dialog, id = row.id](const QString& text) { dialog.edited(id, qstringToBytes(text)); });
                sync = [e, &c] {
                    const QString t = bytesToQString(c.text());
                    if (e->text() != t) e->setText(t);
                    e->setMaxLength(c.limit() > 0 ? c.limit() : 32767);
                };
                w = e;
                break;
            }
            case r::ControlKind::Static: {
                auto* l = new QLabel(surface);
                l->setTextFormat(Qt::PlainText);
                l->setWordWrap(at.height() > 24);
                sync = [l, &c] { l->setText(editBytesToQString(c.text()).replace(QChar(u'&'), QString())); };
                w = l;
                break;
            }
            case r::ControlKind::Shade: {
                if (row.styles & r::style::kGroupFrame) {
                    auto* g = new QGroupBox(bytesToQString(c.text()), surface);
                    g->lower();
                    w = g;
                } else {
                    auto* f = new QFrame(surface);
                    const bool thin = at.height() <= 4 || at.width() <= 4;
                    f->setFrameShape(thin ? (at.height() <= 4 ? QFrame::HLine : QFrame::VLine)
                                          : QFrame::Panel);
                    f->setFrameShadow(QFrame::Sunken);
                    if (thin) {
                        f->setGeometry(at);
                    }
                    w = f;
                }
                break;
            }
            case r::ControlKind::ListBox: {
                auto* l = new ListBox(*c.list(), surface);
                l->onChosen = [&dialog, id = row.id, after](int index) {
                    dialog.selected(id, index);
                    after();
                };
                l->onDoubleClicked = [&dialog, id = row.id, after] {
                    dialog.doubleClicked(id);
                    after();
                };
                w = l;
                break;
            }
            case r::ControlKind::DropList:
            case r::ControlKind::Combo: {
                const bool editable = row.kind == r::ControlKind::Combo;
                auto* d = new DropList(*c.list(), editable, at.height(), surface);
                d->onChosen = [&dialog, id = row.id, after](int index) {
                    dialog.selected(id, index);
                    after();
                };
                d->onEdited = [&dialog, id = row.id](const std::string& text) { dialog.edited(id, text); };
                sync = [d, &c] {
                    d->setEditText(c.text());
                    d->setEditLimit(c.limit());
                };
                w = d;
                // The rectangle of a drop-down list includes its dropped part.
                d->setGeometry(at.x(), at.y(), at.width(), 24);
                break;
            }
            case r::ControlKind::MultiEdit:
                break;
        }
        if (!w) continue;
        if (row.kind != r::ControlKind::DropList && row.kind != r::ControlKind::Combo) w->setGeometry(at);
        const auto full = [w, &c, sync] {
            if (sync) sync();
            w->setVisible(c.visible());
            w->setEnabled(c.enabled());
        };
        full();
        c.setObserver(full);
        unhook.push_back([&c] { c.setObserver(nullptr); });
        if (ListModel* l = c.list()) unhook.push_back([l] { l->setObserver(nullptr); });
    }

    dialog.begin(surface);
    int result = dialog.result();
    if (!dialog.ended()) result = window.exec();
    if (result != Dialog::kOk && result != Dialog::kCancel) result = Dialog::kCancel;
    for (auto& u : unhook) u();
    if (m_afterModal) m_afterModal();
    return result;
}

}  // namespace platform::qt
