// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Control.h"

namespace platform {

// Holds a control's state and tells one observer when it changes. Setters for the same value
// return early, so the observer hears of real changes only, and it is called after the new value
// is stored.
Control::Control(int id, Kind kind, std::string label, std::uint32_t styles, int limit)
    : m_id(id),
      m_kind(kind),
      m_styles(styles),
      m_text(std::move(label)),
      m_limit(limit),
      m_visible((styles & resources::style::kHidden) == 0),
      m_enabled((styles & resources::style::kDisabled) == 0) {
    // Other kinds keep a null list, which Dialog::list relies on to reject them.
    if (kind == Kind::ListBox || kind == Kind::DropList || kind == Kind::Combo) {
        m_list = std::make_unique<ListModel>((styles & resources::style::kSorted) != 0);
    }
    if (m_limit > 0 && static_cast<int>(m_text.size()) > m_limit)
        m_text.resize(static_cast<std::size_t>(m_limit));
}

void Control::changed() {
    if (m_observer) m_observer();
}

void Control::setEncoding(Encoding encoding) {
    if (encoding == m_encoding) return;
    m_encoding = encoding;
    changed();
}

void Control::setText(std::string text) {
    // The cut depends on the current encoding, so a caller that changes both sets the encoding
    // first, as Dialog::selected does. A limit of 0 or less cuts nothing.
    if (m_limit > 0 && static_cast<int>(text.size()) > m_limit)
        text.resize(fitBytes(text, m_encoding, static_cast<std::size_t>(m_limit)).size());
    // Compared after the cut: with limit 3 and text "abc", setting "abcd" changes nothing and
    // stays silent.
    if (text == m_text) return;
    m_text = std::move(text);
    changed();
}

void Control::setLimit(int limit) {
    m_limit = limit;
    if (m_limit > 0 && static_cast<int>(m_text.size()) > m_limit) {
        m_text.resize(static_cast<std::size_t>(m_limit));
        changed();
    }
}

void Control::setVisible(bool visible) {
    if (visible == m_visible) return;
    m_visible = visible;
    changed();
}

void Control::setEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    changed();
}

void Control::setChecked(int state) {
    if (state == m_checked) return;
    m_checked = state;
    changed();
}

void Control::setPressed(bool pressed) {
    if (pressed == m_pressed) return;
    m_pressed = pressed;
    changed();
}

}  // namespace platform
