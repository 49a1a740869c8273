// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Encoding.h"
#include "platform/ListModel.h"
#include "resources/TemplateTypes.h"

namespace platform {

// The state of one control of a window or dialog. A backend shows it and reports what the
// user does; the program reads and changes it here. One class serves every kind: each kind
// uses the fields that make sense for it.
class Control {
  public:
    using Kind = resources::ControlKind;

    Control(int id, Kind kind, std::string label, std::uint32_t styles, int limit);

    int id() const { return m_id; }
    Kind kind() const { return m_kind; }
    std::uint32_t styles() const { return m_styles; }
    bool hasStyle(std::uint32_t s) const { return (m_styles & s) != 0; }

    // Label of buttons and statics, the text of edit fields and of a combo's edit part.
    const std::string& text() const { return m_text; }
    void setText(std::string text);
    // The character set of the text, the user's typing included.
    Encoding encoding() const { return m_encoding; }
    void setEncoding(Encoding encoding);
    // Edits take at most this many bytes; 0: no limit.
    int limit() const { return m_limit; }
    void setLimit(int limit);

    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Check boxes and radio buttons: 0 off, 1 on.
    int checked() const { return m_checked; }
    void setChecked(int state);
    // Buttons: shown pressed.
    bool pressed() const { return m_pressed; }
    void setPressed(bool pressed);

    // Lists and combos; nullptr for other kinds.
    ListModel* list() { return m_list.get(); }
    const ListModel* list() const { return m_list.get(); }

    // A backend's hook for changes made by the program.
    void setObserver(std::function<void()> observer) { m_observer = std::move(observer); }

  private:
    void changed();

    int m_id;
    Kind m_kind;
    std::uint32_t m_styles;
    std::string m_text;
    Encoding m_encoding = Encoding::Cp437;
    int m_limit;
    bool m_visible;
    bool m_enabled;
    int m_checked = 0;
    bool m_pressed = false;
    std::unique_ptr<ListModel> m_list;
    std::function<void()> m_observer;
};

}  // namespace platform
