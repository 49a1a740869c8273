// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtWidgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
#include <array>

#include "platform/qt/Cp437.h"

namespace platform::qt {

namespace {
// Observes a list model for a view: a run of a million changes (a scan filling the message
// list) becomes one update once the event loop is back.
void followLazily(ListModel& model, QObject* view, std::function<void()> update) {
    // Shared between the observer and the call it queues, as both must see the same flag and
    // either may be destroyed first.
    auto queued = std::make_shared<bool>(false);
    // The observer holds view as a plain pointer, so it has to be taken off the model before the
    // view goes, as QtUi::execute does at its end.
    model.setObserver([view, queued, update = std::move(update)](ListModel::Change, int) {
        // Of 1000 changes in a row the first queues an update and the other 999 return here; that
        // one update reads the model as it stands after the last.
        if (*queued) return;
        *queued = true;
        QMetaObject::invokeMethod(
            view,
            [queued, update] {
                *queued = false;
                // Runs after the flag is cleared, so that a change made during the update queues
                // another one and is not lost.
                update();
            },
            Qt::QueuedConnection);
    });
}
}  // namespace

// ---- ListAdapter --------------------------------------------------------------

int ListAdapter::rowCount(const QModelIndex& parent) const {
    // A flat list: the rows hang from the invalid root index, and a row has no children of its
    // own.
    return parent.isValid() ? 0 : m_model.count();
}

QVariant ListAdapter::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return toQString(m_model.textAt(index.row()), m_model.encodingAt(index.row()));
        case Qt::DecorationRole:
            // Without marks no room is kept for an icon. With them an unmarked row still gets a
            // transparent one, which keeps the texts lined up.
            if (!m_model.hasMarks()) return {};
            return markIcon(m_model.markAt(index.row()));
        case kMarkRole:
            return static_cast<int>(m_model.markAt(index.row()));
        default:
            return {};
    }
}

// Draws a picture the first time its combination of marks is asked for and shares it between the
// adapters and the closed drop lists from then on. The pictures are pixmaps, so this belongs on
// the GUI thread.
QIcon ListAdapter::markIcon(ListMark marks) {
    static std::array<QIcon, 4> faces;
    // Marks other than these two do not change the picture. The array has a place for each
    // combination: none, unread, screened, both. A third mark drawn here would need a larger
    // array.
    const std::size_t key = marks & (mark::kUnread | mark::kScreened);
    if (faces[key].isNull()) {
        QPixmap pm(markSize());
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        if (key & mark::kUnread) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 128));
            p.drawEllipse(QRectF(1, 3, 6, 6));
        }
        // Drawn after the dot, so that the stroke lies across it when both marks are set.
        if (key & mark::kScreened) {
            p.setPen(QPen(QColor(192, 0, 0), 1.5));
            p.drawLine(QPointF(0, 11), QPointF(8, 1));
        }
        // The painter has to let go of the pixmap before the icon takes a copy of it.
        p.end();
        faces[key] = QIcon(pm);
    }
    return faces[key];
}

// The revision makes repeated calls cheap. A reset clears the current row and the selection in the
// views, which is why sync() and showPopup() set them again afterwards.
void ListAdapter::refresh() {
    if (m_seen == m_model.revision()) return;
    beginResetModel();
    m_seen = m_model.revision();
    endResetModel();
}

// ---- BitmapButton -------------------------------------------------------------

BitmapButton::BitmapButton(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setFocusPolicy(Qt::StrongFocus);
}

void BitmapButton::paintEvent(QPaintEvent*) {
    // The face is drawn once for each look it takes and kept: the window repaints its buttons
    // after every box, and laying out the label again each time cost the most of a repaint.
    const Look look{size(), devicePixelRatioF(), isDown(), isEnabled(), hasFocus(), text(), font()};
    // Look must hold whatever drawFace reads: a property used there but not compared here would
    // leave an old picture on the screen after it changed.
    if (m_face.isNull() || !(look == m_look)) {
        // The pixmap has real pixels, while drawFace goes on in widget coordinates. At a ratio of
        // 2 a 60 x 20 button gets a 120 x 40 pixmap and is still drawn as 60 x 20.
        m_face = QPixmap(size() * look.ratio);
        m_face.setDevicePixelRatio(look.ratio);
        QPainter p(&m_face);
        drawFace(p);
        m_look = look;
    }
    QPainter(this).drawPixmap(0, 0, m_face);
}

void BitmapButton::drawFace(QPainter& p) const {
    const QRect r = rect();
    const QColor face(192, 192, 192);
    const QColor shadow(128, 128, 128);
    p.fillRect(r, face);
    p.setPen(Qt::black);
    // A one-pixel outline covers one pixel more than the rectangle's size, so the size is cut by
    // one to keep the right and bottom edges inside.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const bool down = isDown();
    if (down) {
        p.setPen(shadow);
        p.drawLine(1, 1, r.width() - 2, 1);
        p.drawLine(1, 1, 1, r.height() - 2);
    } else {
        // Two rings inside the black outline, white above and left, shadow below and right. On a
        // button 60 wide the top lines run from 1 to 58 and from 2 to 57.
        for (int i = 1; i <= 2; ++i) {
            p.setPen(Qt::white);
            p.drawLine(i, i, r.width() - 1 - i, i);
            p.drawLine(i, i, i, r.height() - 1 - i);
            p.setPen(shadow);
            p.drawLine(i, r.height() - 1 - i, r.width() - 1 - i, r.height() - 1 - i);
            p.drawLine(r.width() - 1 - i, i, r.width() - 1 - i, r.height() - 1 - i);
        }
    }
    // What is inside moves one pixel right and down with a pressed button, the focus frame
    // included. A 60 x 20 button leaves 52 x 14 for it.
    const QRect inner = r.adjusted(4, 3, -4, -3).translated(down ? 1 : 0, down ? 1 : 0);
    if (text().isEmpty()) {
        // The decorative picture: a sealed letter.
        const QRect env = QRect(0, 0, std::min(inner.width(), 14), std::min(inner.height(), 10));
        QRect e = env;
        e.moveCenter(inner.center());
        p.fillRect(e, Qt::white);
        p.setPen(QColor(0, 0, 128));
        p.drawRect(e);
        p.drawLine(e.topLeft(), e.center());
        p.drawLine(e.topRight(), e.center());
    } else {
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(r.height() <= 20 ? 11 : 12);
        p.setFont(f);
        p.setPen(isEnabled() ? QColor(0, 0, 0) : shadow);
        p.drawText(inner, Qt::AlignCenter, text());
    }
    if (hasFocus()) {
        QPen dotted(Qt::black);
        dotted.setStyle(Qt::DotLine);
        p.setPen(dotted);
        p.drawRect(inner.adjusted(0, 0, -1, -1));
    }
}

// ---- DropList -----------------------------------------------------------------

DropList::DropList(ListModel& model, bool editable, int dropHeight, QWidget* parent)
    : QWidget(parent), m_model(model), m_editable(editable), m_dropHeight(dropHeight) {
    setFocusPolicy(Qt::StrongFocus);
    if (m_editable) {
        m_edit = new QLineEdit(this);
        m_edit->setFrame(false);
        // textEdited comes from the user's typing and not from setText, so a text put in by
        // setEditText is not reported back through onEdited.
        connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& t) {
            if (onEdited) onEdited(fieldFromQString(t, m_encoding));
        });
        // Focus given to the drop list lands in the line edit. Keys the edit does not use, such as
        // Up and Down, still reach keyPressEvent here as its parent.
        setFocusProxy(m_edit);
    }
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(m_popup);
    // popupFrame() counts this margin as its 1, so the two must change together.
    layout->setContentsMargins(1, 1, 1, 1);
    m_view = new QListView(m_popup);
    m_view->setUniformItemSizes(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setFont(font());
    m_view->setIconSize(ListAdapter::markSize());
    m_adapter = new ListAdapter(m_model, this);
    m_view->setModel(m_adapter);
    layout->addWidget(m_view);
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex& i) { choose(i.row()); });
    // Lets Return choose the current row of the open list, as a click does.
    connect(m_view, &QListView::activated, this, [this](const QModelIndex& i) { choose(i.row()); });
    // A change repaints the closed face. The adapter is brought up to date only while the popup is
    // open; otherwise showPopup() does it on opening.
    followLazily(m_model, this, [this] {
        update();
        if (m_popup->isVisible()) m_adapter->refresh();
    });
}

// Asks the style with the same kind of option that paintEvent draws with, so the place that takes
// the press is the arrow the user sees.
QRect DropList::arrowRect() const {
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    opt.editable = m_editable;
    return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this);
}

void DropList::resizeEvent(QResizeEvent*) {
    if (!m_edit) return;
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    opt.editable = true;
    m_edit->setGeometry(
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this));
}

void DropList::setEditText(const std::string& bytes, Encoding encoding) {
    if (!m_edit) return;
    // Kept for the way back: typed text is turned into bytes in the encoding of the last text set
    // here.
    m_encoding = encoding;
    const QString t = fieldToQString(bytes, encoding);
    // setText moves the cursor to the end, so a text that comes back unchanged from the model
    // while the user types must not be set again.
    if (m_edit->text() != t) m_edit->setText(t);
}

void DropList::setEditLimit(int limit) {
    // A limit of 0 or less means no limit of the dialog's own, and 32767 is the line edit's usual
    // maximum.
    if (m_edit) m_edit->setMaxLength(limit > 0 ? limit : 32767);
}

void DropList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    opt.editable = m_editable;
    opt.frame = true;
    // In an editable list the line edit lies over this place and shows the text, so neither text
    // nor icon is given to the style.
    if (!m_editable) {
        opt.currentText = toQString(m_model.selectedText(), m_model.encodingAt(m_model.selectedIndex()));
        if (m_model.hasMarks() && m_model.selectedIndex() >= 0) {
            opt.currentIcon = ListAdapter::markIcon(m_model.markAt(m_model.selectedIndex()));
            opt.iconSize = ListAdapter::markSize();
        }
    }
    style()->drawComplexControl(QStyle::CC_ComboBox, &opt, &p, this);
    if (!m_editable) style()->drawControl(QStyle::CE_ComboBoxLabel, &opt, &p, this);
}

bool DropList::isPopupShown() const {
    return m_popup->isVisible();
}

int DropList::popupWidth(int shownRows) const {
    // As wide as the longest entry needs, and the entries it opens on (a proportional font may
    // make a shorter text wider), with room for a little more.
    const int sel = std::max(0, m_model.selectedIndex());
    int widest = 0;
    const auto measure = [&](int row) {
        // The range check lets callers pass rows that do not exist, as the loop below does near
        // either end of the list.
        if (row >= 0 && row < m_model.count())
            widest = std::max(widest, m_view->sizeHintForIndex(m_adapter->index(row)).width());
    };
    measure(m_model.longestEntry());
    // The popup opens with the selection in its middle.
    for (int row = sel - shownRows / 2 - 1; row <= sel + shownRows / 2 + 1; ++row) measure(row);
    const int bar =
        m_model.count() > shownRows ? m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    // At least as wide as the closed list, however short the entries are.
    return std::max(width(), widest + 2 * m_view->fontMetrics().averageCharWidth() + popupFrame() + bar);
}

int DropList::popupFrame() const {
    // The popup's box and its margin, and the list view's own frame, on either side.
    return 2 * (m_popup->frameWidth() + 1 + m_view->frameWidth());
}

void DropList::showPopup() {
    m_adapter->refresh();
    // An empty list has no row to measure and gives -1, so the font's height stands in. Together
    // with the minimum of one row below, the popup then opens with one blank line.
    const int rowHeight = std::max(m_view->sizeHintForRow(0), fontMetrics().height() + 2);
    const int rows = std::max(1, m_model.count());
    // The drop height includes the closed part: 120 with a closed height of 24 leaves 96 for the
    // popup. There is room for one row even if the difference is smaller.
    const int maxHeight = std::max(rowHeight + 4, m_dropHeight - height());
    const int h = std::min(maxHeight, rows * rowHeight + popupFrame());
    int w = popupWidth((h - popupFrame()) / rowHeight);
    QPoint below = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        // With no room beneath, the popup goes above, its bottom edge at the top of the closed
        // list.
        if (below.y() + h > avail.bottom()) below = mapToGlobal(QPoint(0, -h));
        // Up to the screen's width, moved left as far as it must to stay on it.
        w = std::min(w, avail.width());
        // right() is the last pixel inside, hence the 1. On a screen from 0 to 1919, a popup 300
        // wide that would start at 1800 starts at 1620.
        below.setX(std::max(avail.left(), std::min(below.x(), avail.right() + 1 - w)));
    }
    m_popup->setGeometry(below.x(), below.y(), w, h);
    const int sel = m_model.selectedIndex();
    if (sel >= 0) {
        m_view->setCurrentIndex(m_adapter->index(sel));
        // Centred, which is what popupWidth() counts on when it picks the rows to measure.
        m_view->scrollTo(m_adapter->index(sel), QAbstractItemView::PositionAtCenter);
    } else {
        m_view->clearSelection();
    }
    m_popup->show();
    m_view->setFocus();
}

void DropList::hidePopup() {
    m_popup->hide();
}

// The popup is hidden before onChosen runs, so that a handler which opens a box does not do so
// under an open popup. The selection is not changed here: the choice is reported, and the face
// follows the model.
void DropList::choose(int index) {
    hidePopup();
    if (index >= 0 && onChosen) onChosen(index);
}

void DropList::mousePressEvent(QMouseEvent* event) {
    // Outside the arrow, a press on an editable list neither opens nor closes the popup.
    if (m_editable && !arrowRect().contains(event->pos())) return;
    setFocus();
    if (isPopupShown()) {
        hidePopup();
    } else {
        showPopup();
    }
}

void DropList::keyPressEvent(QKeyEvent* event) {
    const int sel = m_model.selectedIndex();
    switch (event->key()) {
        case Qt::Key_F4:
            showPopup();
            return;
        // With nothing selected sel is -1, so Down chooses row 0 while Up does nothing. At the
        // last row Down stays where it is, without a wrap to the top.
        case Qt::Key_Down:
            if (event->modifiers() & Qt::AltModifier) {
                showPopup();
            } else if (sel + 1 < m_model.count()) {
                choose(sel + 1);
            }
            return;
        case Qt::Key_Up:
            if (sel > 0) choose(sel - 1);
            return;
        case Qt::Key_Home:
            if (m_model.count() > 0 && sel != 0) choose(0);
            return;
        case Qt::Key_End:
            if (m_model.count() > 0 && sel != m_model.count() - 1) choose(m_model.count() - 1);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

// ---- ListBox ------------------------------------------------------------------

ListBox::ListBox(ListModel& model, QWidget* parent) : QListView(parent), m_model(model) {
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(ListAdapter::markSize());
    m_adapter = new ListAdapter(m_model, this);
    setModel(m_adapter);
    // Follows the current row and so covers keys and mouse alike. m_syncing holds back the moves
    // made by sync(), which would otherwise return to the owner as choices of the user.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (!m_syncing && i.isValid() && onChosen) onChosen(i.row());
    });
    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex&) {
        if (onDoubleClicked) onDoubleClicked();
    });
    followLazily(m_model, this, [this] { sync(); });
    // The observer hears of later changes alone, so the selection the model already has is shown
    // here.
    sync();
}

void ListBox::sync() {
    // Set before refresh(), as the reset and the lines after it move the current row, and the
    // signal for that arrives while they run.
    m_syncing = true;
    m_adapter->refresh();
    const int sel = m_model.selectedIndex();
    if (sel >= 0) {
        setCurrentIndex(m_adapter->index(sel));
    } else {
        // The current row and the selection are kept apart by the view, and both have to go for no
        // row to look chosen.
        selectionModel()->clearCurrentIndex();
        clearSelection();
    }
    m_syncing = false;
}

}  // namespace platform::qt
