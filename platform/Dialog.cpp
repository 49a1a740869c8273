// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Dialog.h"

#include <stdexcept>

#include "resources/Templates.h"

namespace platform {

// Runs a dialog's state without drawing it: begin fills the controls from the transfer buffer and
// calls setUp, then the backend reports clicks, edits and selections. An accepted OK copies the
// controls back into the buffer before end records the result. Cancelling goes straight to end, so
// the buffer keeps its old values.
void TransferBuffer::addText(int id, int capacity, std::string initial) {
    Field f;
    f.id = id;
    f.isText = true;
    f.capacity = capacity;
    // Capacity includes the terminator: 5 keeps 4 bytes. A capacity of 0 means no cut.
    if (capacity > 0 && static_cast<int>(initial.size()) > capacity - 1)
        initial.resize(static_cast<std::size_t>(capacity - 1));
    f.text = std::move(initial);
    m_fields.push_back(std::move(f));
}

void TransferBuffer::addState(int id, int state) {
    Field f;
    f.id = id;
    f.isText = false;
    f.state = state;
    m_fields.push_back(std::move(f));
}

// The first field with the id wins. The pointer goes into the vector, so a later addText or
// addState may leave it dangling.
const TransferBuffer::Field* TransferBuffer::field(int id) const {
    for (const Field& f : m_fields) {
        if (f.id == id) return &f;
    }
    return nullptr;
}

TransferBuffer::Field* TransferBuffer::field(int id) {
    return const_cast<Field*>(static_cast<const TransferBuffer*>(this)->field(id));
}

namespace {
const resources::DialogTemplate& templateNamed(std::string_view name) {
    const resources::DialogTemplate* t = resources::findTemplate(name);
    if (!t) throw std::logic_error("no dialog template is named \"" + std::string(name) + "\"");
    return *t;
}
}  // namespace

Dialog::Dialog(std::string_view templateName) : Dialog(templateNamed(templateName)) {}

// The template is kept by reference and must outlive the dialog.
Dialog::Dialog(const resources::DialogTemplate& tmpl) : m_template(tmpl), m_caption(tmpl.caption) {
    for (const resources::ControlRow& row : tmpl.controls) addControl(row);
}

Dialog::~Dialog() = default;

// Both vectors grow together, so a row and its control share an index.
void Dialog::addControl(const resources::ControlRow& row) {
    m_rows.push_back(row);
    m_controls.push_back(
        std::make_unique<Control>(row.id, row.kind, std::string(row.label), row.styles, row.limit));
}

bool Dialog::has(int id) const {
    for (const auto& c : m_controls) {
        if (c->id() == id) return true;
    }
    return false;
}

Control& Dialog::control(int id) {
    for (const auto& c : m_controls) {
        if (c->id() == id) return *c;
    }
    throw std::out_of_range("dialog " + std::string(m_template.name) + " has no control " +
                            std::to_string(id));
}

ListModel& Dialog::list(int id) {
    ListModel* l = control(id).list();
    if (!l) throw std::out_of_range("control " + std::to_string(id) + " is not a list");
    return *l;
}

void Dialog::begin(DialogSurface* surface) {
    m_surface = surface;
    // Clears an earlier result, since a non-zero one would make the dialog ignore clicks.
    m_result = 0;
    if (m_transfer) {
        for (const TransferBuffer::Field& f : m_transfer->fields()) {
            // The buffer may name ids this dialog lacks; control() would throw for them.
            if (!has(f.id)) continue;
            Control& c = control(f.id);
            if (f.isText) {
                c.setText(f.text);
            } else {
                c.setChecked(f.state);
            }
        }
    }
    // Runs after the transfer, so a subclass sees the transferred values and may override them.
    setUp();
}

void Dialog::end(int result) {
    // The first result stands, and the surface is told of it once.
    if (m_result != 0) return;
    m_result = result;
    if (m_surface) m_surface->ended();
}

void Dialog::checkRadio(int id) {
    // Radio buttons that stand next to each other in the rows form one group; one with the
    // group style starts a new one.
    const auto radio = [this](std::size_t i) { return m_controls[i]->kind() == Control::Kind::Radio; };
    const auto starts = [this](std::size_t i) { return m_controls[i]->hasStyle(resources::style::kGroup); };
    std::size_t at = 0;
    while (at < m_controls.size() && m_controls[at]->id() != id) ++at;
    if (at == m_controls.size()) return;
    // Say radios 10 to 14 stand in a row, with the group style on 10 and 13. A click on 12 walks
    // back to 10, clears 10 and 11, sets 12, and stops before 13.
    std::size_t first = at;
    while (first > 0 && !starts(first) && radio(first - 1)) --first;
    // The i == first test lets in the button that opens the group, which starts() would otherwise
    // stop at.
    for (std::size_t i = first; i < m_controls.size() && radio(i) && (i == first || !starts(i)); ++i) {
        m_controls[i]->setChecked(i == at ? 1 : 0);
    }
}

void Dialog::clicked(int id) {
    if (ended()) return;
    if (has(id)) {
        Control& c = control(id);
        if (!c.enabled()) return;
        // The state changes before the handler below runs, so the handler reads the new value.
        if (c.kind() == Control::Kind::CheckBox) c.setChecked(c.checked() ? 0 : 1);
        if (c.kind() == Control::Kind::Radio) checkRadio(id);
    }
    // A handler replaces the default action, even for kOk and kCancel: canClose and the copy back
    // are then skipped, and the handler itself must call end to close the dialog.
    if (auto it = m_commands.find(id); it != m_commands.end()) {
        it->second();
        return;
    }
    if (id == kOk) {
        // Asked before the copy, so a refused OK leaves the buffer untouched.
        if (!canClose()) return;
        if (m_transfer) {
            for (TransferBuffer::Field& f : m_transfer->fields()) {
                if (!has(f.id)) continue;
                Control& c = control(f.id);
                if (f.isText) {
                    f.text = c.text();
                    // The control's own limit may be larger than the field's capacity or absent,
                    // so the text is cut again here.
                    if (f.capacity > 0 && static_cast<int>(f.text.size()) > f.capacity - 1) {
                        f.text.resize(static_cast<std::size_t>(f.capacity - 1));
                    }
                } else {
                    f.state = c.checked();
                }
            }
        }
        end(kOk);
    } else if (id == kCancel) {
        end(kCancel);
    }
}

void Dialog::edited(int id, const std::string& text) {
    if (has(id)) control(id).setText(text);
}

void Dialog::selected(int id, int index) {
    if (ended() || !has(id)) return;
    Control& c = control(id);
    if (ListModel* l = c.list()) {
        l->setSelection(index);
        // A combo's edit takes the chosen entry in the entry's character set.
        if (c.kind() == Control::Kind::Combo && l->selectedIndex() >= 0) {
            // Comes before setText, which cuts to the limit by the current encoding.
            c.setEncoding(l->encodingAt(l->selectedIndex()));
            c.setText(l->selectedText());
        }
    }
    // Runs last, so the handler finds the selection and the combo's text already updated.
    if (auto it = m_selections.find(id); it != m_selections.end()) it->second();
}

void Dialog::doubleClicked(int id) {
    if (ended()) return;
    if (auto it = m_doubleClicks.find(id); it != m_doubleClicks.end()) it->second();
}

void Dialog::mousePressed(MouseButton button, Point at) {
    if (ended()) return;
    if (m_mouse) m_mouse(button, at);
}

}  // namespace platform
