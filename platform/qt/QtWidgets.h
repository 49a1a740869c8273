// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QFrame>
#include <QIcon>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QWidget>
#include <functional>

#include "platform/Control.h"
#include "platform/ListModel.h"

namespace platform::qt {

// A list model seen by Qt views. It follows the model's revision lazily, so that a
// million appends cost the view nothing until it is shown. An entry's marks come as its
// decoration, drawn in a margin before the text (blank for an entry without marks, so that
// the texts stay in one column), and as their bits under kMarkRole.
class ListAdapter final : public QAbstractListModel {
  public:
    static constexpr int kMarkRole = Qt::UserRole + 1;
    // The face of a set of marks: a cell of the OEM font's size.
    static QIcon markIcon(ListMark marks);
    static QSize markSize() { return {8, 12}; }

    explicit ListAdapter(ListModel& model, QObject* parent = nullptr)
        : QAbstractListModel(parent), m_model(model) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Resets the view's idea of the list when the model has changed since.
    void refresh();

  private:
    ListModel& m_model;
    std::uint64_t m_seen = ~0ull;
};

// The face of a button bar button or a dialog's bitmap button: a painted 3-D face that
// carries the label, sunk when pressed, with a dotted frame when it has the focus.
class BitmapButton final : public QAbstractButton {
  public:
    BitmapButton(const QString& label, QWidget* parent);
    QSize sizeHint() const override { return size(); }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    // What the face shows depends on.
    struct Look {
        QSize size;
        qreal ratio = 1;
        bool down = false;
        bool enabled = true;
        bool focus = false;
        QString text;
        QFont font;
        bool operator==(const Look&) const = default;
    };
    void drawFace(QPainter& p) const;

    Look m_look;
    QPixmap m_face;
};

// A drop-down list, with an edit field when editable. The list drops down in a popup of
// our own: a list view with uniform rows, which opens at once on any number of entries, as
// wide as its longest entry needs (up to the screen's width).
class DropList final : public QWidget {
  public:
    DropList(ListModel& model, bool editable, int dropHeight, QWidget* parent);

    // The user chose an entry.
    std::function<void(int index)> onChosen;
    // The user changed the edit text (editable lists only), as bytes in the edit text's
    // character set.
    std::function<void(const std::string& text)> onEdited;

    void setEditText(const std::string& bytes, Encoding encoding);
    void setEditLimit(int limit);
    bool isPopupShown() const;
    void showPopup();
    void hidePopup();
    QListView* popupView() { return m_view; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    void choose(int index);
    QRect arrowRect() const;
    // The popup's width: the list's own at least, and as much as its longest entry needs.
    int popupWidth(int shownRows) const;
    int popupFrame() const;

    ListModel& m_model;
    bool m_editable;
    int m_dropHeight;
    Encoding m_encoding = Encoding::Cp437;
    QLineEdit* m_edit = nullptr;
    QFrame* m_popup = nullptr;
    QListView* m_view = nullptr;
    ListAdapter* m_adapter = nullptr;
};

// A list box: a list view on a list model.
class ListBox final : public QListView {
  public:
    ListBox(ListModel& model, QWidget* parent);
    std::function<void(int index)> onChosen;
    std::function<void()> onDoubleClicked;
    void sync();

  private:
    ListModel& m_model;
    ListAdapter* m_adapter;
    bool m_syncing = false;
};

}  // namespace platform::qt
