// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtMainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <map>

#include "platform/qt/ControlWidgets.h"
#include "platform/qt/Cp437.h"
#include "resources/MainLayout.h"
#include "resources/Menu.h"

namespace platform::qt {

namespace r = resources;

class ClientArea final : public QWidget {
  public:
    ClientArea(QWidget* parent, QSize size, QColor background)
        : QWidget(parent), m_background(background), m_canvas(this, size, background) {
        setFixedSize(size);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::ClickFocus);
    }
    WindowEvents* events = nullptr;
    QtCanvas& canvas() { return m_canvas; }
    // The whole area is painted afresh by the window at the next paint.
    void invalidateAll() {
        m_invalid = true;
        update();
    }

  protected:
    void paintEvent(QPaintEvent* e) override {
        // The image keeps what was drawn, also outside paint requests; only an invalidated
        // area is erased with the background brush and painted by the window again.
        if (m_invalid && !m_painting && events) {
            m_invalid = false;
            m_painting = true;
            m_canvas.suspendUpdates(true);
            m_canvas.clear();
            events->paint();
            m_canvas.suspendUpdates(false);
            m_painting = false;
        }
        QPainter p(this);
        m_canvas.paintOnto(p, e->rect());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (!events) return;
        // The left and the right button have their meanings; the others none.
        if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
        const QPoint at = e->position().toPoint();
        // A press that a child let through is the child's, not ours.
        if (QWidget* child = childAt(at); child && child->isVisible()) return;
        // Keys the children do not take (Page Up and Down for the colour view) come here then.
        setFocus(Qt::MouseFocusReason);
        events->mousePressed(e->button() == Qt::RightButton ? MouseButton::Right : MouseButton::Left,
                             {at.x(), at.y()});
    }
    void wheelEvent(QWheelEvent* e) override {
        if (!events) return;
        // A notch is 120; finer wheels add up to whole notches.
        m_wheel += e->angleDelta().y();
        const int notches = m_wheel / 120;
        m_wheel -= notches * 120;
        const QPoint at = e->position().toPoint();
        if (notches != 0) events->wheelTurned({at.x(), at.y()}, notches);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (events && e->key() == Qt::Key_PageUp) {
            events->keyPressed(Key::PageUp);
        } else if (events && e->key() == Qt::Key_PageDown) {
            events->keyPressed(Key::PageDown);
        } else {
            QWidget::keyPressEvent(e);
        }
    }

  private:
    QColor m_background;
    QtCanvas m_canvas;
    bool m_painting = false;
    bool m_invalid = true;
    int m_wheel = 0;
};

QtMainWindow::QtMainWindow(Clipboard& clipboard) : QMainWindow(nullptr), m_clipboard(clipboard) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowIcon(quorvaleIcon());
}

QtMainWindow::~QtMainWindow() = default;

void QtMainWindow::create(WindowEvents& events, const std::vector<Control*>& controls, Rgb background) {
    m_events = &events;
    // Menu "MENU_1"; the Help menu stands at the right end of the bar.
    auto* rightBar = new QMenuBar(this);
    for (const r::MenuPopup& popup : r::kMainMenu) {
        QMenu* menu = (popup.atRightEnd ? rightBar : menuBar())->addMenu(bytesToQString(popup.title));
        for (const r::MenuItem& item : popup.items) {
            if (item.id == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(bytesToQString(item.text));
            a->setData(item.id);
            if (!item.shortcut.empty())
                a->setShortcut(QKeySequence(
                    QString::fromLatin1(item.shortcut.data(), static_cast<qsizetype>(item.shortcut.size()))));
            connect(a, &QAction::triggered, this, [this, id = item.id] {
                if (m_events && !m_destroyed) m_events->command(id);
            });
        }
    }
    menuBar()->setCornerWidget(rightBar, Qt::TopRightCorner);

    const int menuHeight = menuBar()->sizeHint().height();
    m_client = new ClientArea(this, QSize(r::kMainWindowWidth, r::kMainWindowHeight - menuHeight),
                              toQColor(background));
    m_client->events = &events;
    setCentralWidget(m_client);

    m_controls = controls;
    for (const r::MainControl& layout : r::kMainLayout) {
        if (layout.id == r::ctl::kMessageArea) {
            m_edit = new QtEditArea(m_client, m_clipboard);
            m_edit->onRightPress = [this](QPoint at) {
                if (m_events && !m_destroyed) m_events->mousePressed(MouseButton::Right, {at.x(), at.y()});
            };
            m_edit->QPlainTextEdit::setGeometry(layout.x, layout.y, layout.w, layout.h);
            m_children[layout.id] = m_edit;
            continue;
        }
        Control* model = control(layout.id);
        if (!model || !layout.visible) continue;  // hidden lists are models only
        m_children[layout.id] = buildControlWidget(*model, QRect(layout.x, layout.y, layout.w, layout.h),
                                                   m_client, *this, kClosedListHeight);
    }
    // Each button of the bar has its key, which its tooltip tells.
    for (const r::ButtonKeys& b : r::kButtonKeys) {
        auto* button = qobject_cast<QAbstractButton*>(child(b.id));
        if (!button) continue;
        const QKeySequence keys(QString::fromLatin1(b.keys.data(), static_cast<qsizetype>(b.keys.size())));
        button->setShortcut(keys);
        button->setToolTip(button->text() + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) +
                           QStringLiteral(")"));
    }
}

Control* QtMainWindow::control(int id) const {
    for (Control* c : m_controls) {
        if (c->id() == id) return c;
    }
    return nullptr;
}

void QtMainWindow::clicked(int id) {
    if (m_events && !m_destroyed) m_events->command(id);
}

void QtMainWindow::chose(int id, int index) {
    Control* model = control(id);
    if (!model || !model->list()) return;
    model->list()->setSelection(index);
    if (m_events && !m_destroyed) m_events->listSelectionChanged(id);
}

Size QtMainWindow::screenSize() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {r::kMainWindowWidth, r::kMainWindowHeight};
    return {s->geometry().width(), s->geometry().height()};
}

void QtMainWindow::setGeometry(int x, int y, int width, int height) {
    m_outerWidth = width;
    m_outerHeight = height;
    move(x, y);
    setFixedSize(width, height);
}

void QtMainWindow::fitOuterFrame() {
    // The outer frame is 640 x 480; what the window manager's frame takes comes off the inside.
    const int extraW = frameGeometry().width() - QWidget::width();
    const int extraH = frameGeometry().height() - QWidget::height();
    if (extraW > 0 || extraH > 0) setFixedSize(m_outerWidth - extraW, m_outerHeight - extraH);
}

void QtMainWindow::setTitle(const std::string& title) {
    setWindowTitle(bytesToQString(title));
}

void QtMainWindow::show() {
    QMainWindow::show();
    QTimer::singleShot(0, this, [this] { fitOuterFrame(); });
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtMainWindow::activate() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

Canvas& QtMainWindow::canvas() {
    return m_client->canvas();
}

void QtMainWindow::setMenuChecked(int id, bool checked) {
    for (QAction* a : findChildren<QAction*>()) {
        if (a->data().toInt() != id) continue;
        a->setCheckable(true);
        a->setChecked(checked);
    }
}

void QtMainWindow::invalidate() {
    if (m_client) m_client->invalidateAll();
}

void QtMainWindow::post(std::function<void()> action) {
    QMetaObject::invokeMethod(
        this,
        [this, action = std::move(action)] {
            if (!m_destroyed) action();
        },
        Qt::QueuedConnection);
}

void QtMainWindow::destroy() {
    m_destroyed = true;
    hide();
    QCoreApplication::quit();
}

void QtMainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    fitOuterFrame();
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    if (!m_destroyed && m_events) m_events->closeRequested();
    // The window may have chosen to stay (the user keeps what he is writing).
    if (m_destroyed || !m_events) {
        event->accept();
    } else {
        event->ignore();
    }
}

QWidget* QtMainWindow::client() const {
    return m_client;
}

QWidget* QtMainWindow::child(int id) const {
    auto it = m_children.find(id);
    return it == m_children.end() ? nullptr : it->second;
}

QImage QtMainWindow::clientImage() const {
    return m_client->grab().toImage();
}

QIcon quorvaleIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A letter in the board's green, sealed with a navy Q.
    p.fillRect(QRect(2, 7, 28, 19), QColor(255, 255, 255));
    p.setPen(QColor(64, 128, 64));
    p.drawRect(QRect(2, 7, 27, 18));
    p.drawLine(2, 7, 16, 18);
    p.drawLine(29, 7, 16, 18);
    p.setBrush(QColor(0, 0, 128));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(16, 20), 7, 7);
    p.setPen(QPen(QColor(255, 255, 0), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPoint(16, 20), 3, 3);
    p.drawLine(17, 21, 21, 25);
    return QIcon(pm);
}

}  // namespace platform::qt
