// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtMainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

#include "platform/qt/ControlWidgets.h"
#include "platform/qt/Cp437.h"
#include "resources/MainLayout.h"
#include "resources/Menu.h"

namespace platform::qt {

namespace r = resources;

namespace {

class OwnStyle final : public QProxyStyle {
  public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        // Two chevrons, pointing right (or down) to the menus that are not shown.
        const bool across = which == SP_ToolBarHorizontalExtensionButton;
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(widget ? widget->palette().color(QPalette::WindowText) : QColor(Qt::black), 1));
        for (const int at : {4, 8}) {
            if (across) {
                p.drawLine(at, 4, at + 3, 7);
                p.drawLine(at + 3, 8, at, 11);
            } else {
                p.drawLine(4, at, 7, at + 3);
                p.drawLine(8, at + 3, 11, at);
            }
        }
        return QIcon(pm);
    }
};

}  // namespace

class ClientArea final : public QWidget {
  public:
    ClientArea(QWidget* parent, QSize size, QColor background)
        : QWidget(parent), m_background(background), m_canvas(this, size, background) {
        setGeometry(0, 0, size.width(), size.height());
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Given the keyboard by its own presses only (below): a click on a button of the bar
        // would otherwise give it to the area, away from the message area.
        setFocusPolicy(Qt::NoFocus);
    }
    // Larger or smaller, and painted all again.
    void resizeTo(QSize size) {
        if (size == this->size()) return;
        setGeometry(0, 0, size.width(), size.height());
        m_canvas.resize(size);
        invalidateAll();
    }
    WindowEvents* events = nullptr;
    // The message area, which takes the keys that no child took while it shows.
    QWidget* textEditor = nullptr;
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
        static constexpr std::pair<int, Key> kKeys[] = {
            {Qt::Key_PageUp, Key::PageUp}, {Qt::Key_PageDown, Key::PageDown},
            {Qt::Key_Home, Key::Home},     {Qt::Key_End, Key::End},
            {Qt::Key_Up, Key::Up},         {Qt::Key_Down, Key::Down}};
        const auto* key = std::find_if(std::begin(kKeys), std::end(kKeys),
                                       [e](const auto& k) { return k.first == e->key(); });
        if (!events || key == std::end(kKeys) || (e->modifiers() & ~Qt::KeypadModifier)) {
            QWidget::keyPressEvent(e);
            return;
        }
        // A key that no child took moves in the text shown: the editor's, from the first key,
        // wherever the keyboard was.
        if (textEditor && textEditor->isVisible()) {
            textEditor->setFocus(Qt::OtherFocusReason);
            QApplication::sendEvent(textEditor, e);
            return;
        }
        events->keyPressed(key->second);
    }

  private:
    QColor m_background;
    QtCanvas m_canvas;
    bool m_painting = false;
    bool m_invalid = true;
    int m_wheel = 0;
};

namespace {
Qt::WindowFlags frameFlags(bool resizable) {
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                            Qt::CustomizeWindowHint;
    if (resizable) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}
}  // namespace

QtMainWindow::QtMainWindow(Clipboard& clipboard) : QMainWindow(nullptr), m_clipboard(clipboard) {
    setWindowFlags(frameFlags(false));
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
    m_clientBase = QSize(r::kMainWindowWidth, r::kMainWindowHeight - menuHeight);
    // The client area lies on a holder that the window's layout sizes, so that the window can
    // be smaller than it (the frame takes its part of 640 x 480) and grow past it.
    auto* holder = new QWidget(this);
    m_client = new ClientArea(holder, m_clientBase, toQColor(background));
    m_client->events = &events;
    setCentralWidget(holder);

    m_controls = controls;
    for (const r::MainControl& layout : r::kMainLayout) {
        if (layout.id == r::ctl::kMessageArea) {
            m_edit = new QtEditArea(m_client, m_clipboard);
            m_edit->onRightPress = [this](QPoint at) {
                if (m_events && !m_destroyed) m_events->mousePressed(MouseButton::Right, {at.x(), at.y()});
            };
            m_edit->QPlainTextEdit::setGeometry(layout.x, layout.y, layout.w, layout.h);
            m_children[layout.id] = m_edit;
            m_client->textEditor = m_edit;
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
        // A click leaves the keyboard where it was (in the message area); Tab still reaches it.
        button->setFocusPolicy(Qt::TabFocus);
        button->setToolTip(button->text() + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) +
                           QStringLiteral(")"));
    }
}

// Returns the first model with this id, or null; callers must check.
Control* QtMainWindow::control(int id) const {
    for (Control* c : m_controls) {
        if (c->id() == id) return c;
    }
    return nullptr;
}

void QtMainWindow::clicked(int id) {
    if (m_events && !m_destroyed) m_events->command(id);
}

// The selection is stored in the model before the event goes out, so a handler that reads the
// model sees the new index. Ids without a list model are ignored.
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
    const QSize inside(width - m_frameExtra.width(), height - m_frameExtra.height());
    if (m_resizable) {
        resize(inside);
    } else {
        setFixedSize(inside);
    }
}

void QtMainWindow::setResizable(bool resizable) {
    if (resizable == m_resizable) return;
    m_resizable = resizable;
    const bool shown = isVisible();
    setWindowFlags(frameFlags(resizable));
    const QSize inside = size();
    if (resizable) {
        setMinimumSize(r::kMainWindowWidth - m_frameExtra.width(),
                       r::kMainWindowHeight - m_frameExtra.height());
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(inside);
    } else {
        setFixedSize(inside);
    }
    // New flags hide a window: it comes back as it was.
    if (shown) show();
}

Size QtMainWindow::outerSize() const {
    const QSize outer = frameGeometry().size();
    return {outer.width(), outer.height()};
}

void QtMainWindow::fitOuterFrame() {
    // The outer frame is the size asked for; what the window manager's frame takes comes off
    // the inside. A resizable window keeps the size the user gave it once it is framed.
    const QSize extra = frameGeometry().size() - QWidget::size();
    if (extra.width() <= 0 && extra.height() <= 0) return;
    if (extra == m_frameExtra) {
        if (!m_resizable) setFixedSize(m_outerWidth - extra.width(), m_outerHeight - extra.height());
        return;
    }
    m_frameExtra = extra;
    const QSize inside(m_outerWidth - extra.width(), m_outerHeight - extra.height());
    if (m_resizable) {
        setMinimumSize(r::kMainWindowWidth - extra.width(), r::kMainWindowHeight - extra.height());
        if (!isMaximized()) resize(inside);
    } else {
        setFixedSize(inside);
    }
}

void QtMainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!m_client) return;
    const Size outer = outerSize();
    // The user's size, once the frame is what it was when the window was fitted to it; while the
    // window manager still frames the window, the size asked for stands.
    if (m_resizable && frameGeometry().size() - size() == m_frameExtra) {
        m_outerWidth = outer.width;
        m_outerHeight = outer.height;
    }
    layOut(QSize(std::max(0, outer.width - r::kMainWindowWidth),
                 std::max(0, outer.height - r::kMainWindowHeight)));
    if (m_events && !m_destroyed && !(outer == m_reported)) {
        m_reported = outer;
        m_events->resized(outer);
    }
}

void QtMainWindow::layOut(QSize growth) {
    if (growth == m_growth) return;
    m_growth = growth;
    m_client->resizeTo(m_clientBase + growth);
    for (const r::MainControl& layout : r::kMainLayout) {
        QWidget* w = child(layout.id);
        if (!w) continue;
        const r::Placed at = r::placed(layout, growth.width(), growth.height());
        const bool dropDown = layout.kind == r::ControlKind::DropList || layout.kind == r::ControlKind::Combo;
        w->setGeometry(at.x, at.y, at.w, dropDown ? kClosedListHeight : at.h);
    }
}

void QtMainWindow::setTitle(const std::string& title) {
    setWindowTitle(bytesToQString(title));
}

void QtMainWindow::show() {
    QMainWindow::show();
    // The fit waits for the event loop, when the frame may have been added; moveEvent repeats it
    // if the frame comes later.
    QTimer::singleShot(0, this, [this] { fitOuterFrame(); });
    // Lets the window appear and paint before the caller goes on, while clicks and keys stay
    // queued.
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
    // The search goes through all descendants, so it covers both menu bars. Actions without data
    // read as 0, hence id must not be 0. Checkable has to be set first, or Qt ignores
    // setChecked().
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
    // Set first, so that events caused by hiding or quitting already find the window destroyed and
    // closeEvent() accepts. The object itself lives on until its owner deletes it.
    m_destroyed = true;
    hide();
    QCoreApplication::quit();
}

void QtMainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    fitOuterFrame();
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    // The handler may call destroy() in here, which is why m_destroyed is looked at again below.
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

// Null for ids without a widget, such as hidden lists that exist as models only.
QWidget* QtMainWindow::child(int id) const {
    auto it = m_children.find(id);
    return it == m_children.end() ? nullptr : it->second;
}

QImage QtMainWindow::clientImage() const {
    return m_client->grab().toImage();
}

void useOwnStyle() {
    QApplication::setStyle(new OwnStyle);
}

// Needs a running QGuiApplication, as QPixmap does.
QIcon quorvaleIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A letter in the board's green, sealed with a navy Q.
    p.fillRect(QRect(2, 7, 28, 19), QColor(255, 255, 255));
    p.setPen(QColor(64, 128, 64));
    // A one-pixel outline covers one pixel more than its rectangle, so 27 x 18 runs exactly along
    // the edge of the 28 x 19 fill.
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
