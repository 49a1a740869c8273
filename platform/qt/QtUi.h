// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <functional>

#include "platform/Ui.h"

namespace platform::qt {

class QtClipboard final : public Clipboard {
  public:
    void setText(const std::string& bytes) override;
    std::string text() const override;
};

// Message boxes and template dialogs on Qt Widgets. Templates become widgets at their
// places (one dialog unit is two pixels); the controls follow their models both ways.
class QtUi final : public Ui {
  public:
    int messageBox(std::string_view text, std::string_view caption, Buttons buttons) override;
    int execute(Dialog& dialog) override;
    bool waitBox(std::string_view text, std::string_view caption,
                 const std::function<bool()>& ended) override;
    Clipboard& clipboard() override { return m_clipboard; }

    // Dialogs and boxes are owned by this window while it exists.
    void setOwner(QWidget* owner) { m_owner = owner; }
    // Runs when a box or dialog has closed: what lay under it is painted afresh.
    void setAfterModal(std::function<void()> afterModal) { m_afterModal = std::move(afterModal); }

  private:
    // After a box or dialog has closed.
    void closed();

    QWidget* m_owner = nullptr;
    std::function<void()> m_afterModal;
    QtClipboard m_clipboard;
};

}  // namespace platform::qt
