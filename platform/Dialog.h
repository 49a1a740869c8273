// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Control.h"
#include "resources/TemplateTypes.h"

namespace platform {

// What a backend offers a dialog while it runs.
class DialogSurface {
  public:
    virtual ~DialogSurface() = default;
    // Make the dialog visible and painted now, before its set-up goes on.
    virtual void showNow() = 0;
    virtual Canvas& canvas() = 0;
    // Bring what was drawn to the screen; cheap to call often.
    virtual void present() = 0;
    // The dialog has ended; it closes once the events at hand are done (it may have been ended
    // by none of its own: by work it waited for, told to the window).
    virtual void ended() {}
};

// Values copied into bound controls when a dialog opens and back only when it ends with OK.
class TransferBuffer {
  public:
    struct Field {
        int id = 0;
        bool isText = true;
        int capacity = 0;  // texts: bytes including the terminator
        std::string text;
        int state = 0;  // check boxes and radio buttons
    };

    void addText(int id, int capacity, std::string initial = {});
    void addState(int id, int state);
    const std::vector<Field>& fields() const { return m_fields; }
    std::vector<Field>& fields() { return m_fields; }
    const Field* field(int id) const;
    Field* field(int id);

  private:
    std::vector<Field> m_fields;
};

// A modal dialog built from a template. Subclasses add set-up, can-close, paint and
// handlers; a backend shows the controls and feeds the user's actions in.
class Dialog {
  public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    // The program's dialogs ask for their template by its name; a name that no template has is
    // a mistake, and throws.
    explicit Dialog(std::string_view templateName);
    // A template from elsewhere, such as a test's own.
    explicit Dialog(const resources::DialogTemplate& tmpl);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    const resources::DialogTemplate& dialogTemplate() const { return m_template; }
    const std::string& caption() const { return m_caption; }
    void setCaption(std::string caption) { m_caption = std::move(caption); }

    // Every control: the template's rows, then those the dialog created itself.
    const std::vector<resources::ControlRow>& rows() const { return m_rows; }
    const std::vector<std::unique_ptr<Control>>& controls() const { return m_controls; }
    bool has(int id) const;
    Control& control(int id);
    ListModel& list(int id);

    void setTransfer(TransferBuffer* buffer) { m_transfer = buffer; }
    TransferBuffer* transfer() const { return m_transfer; }

    // ---- driven by the backend ----
    void begin(DialogSurface* surface);
    void clicked(int id);
    void edited(int id, const std::string& text);
    void selected(int id, int index);
    void doubleClicked(int id);
    void mousePressed(MouseButton button, Point at);
    void escapePressed() { end(kCancel); }
    void closeBoxPressed() { end(kCancel); }
    void paintRequested(Canvas& canvas) { paint(canvas); }
    bool ended() const { return m_result != 0; }
    int result() const { return m_result; }

    void end(int result);
    // The dialog's surface while it runs; nullptr otherwise.
    DialogSurface* surface() const { return m_surface; }

  protected:
    virtual void setUp() {}
    virtual bool canClose() { return true; }
    virtual void paint(Canvas&) {}

    void onCommand(int id, std::function<void()> handler) { m_commands[id] = std::move(handler); }
    void onSelectionChanged(int id, std::function<void()> handler) { m_selections[id] = std::move(handler); }
    void onDoubleClick(int id, std::function<void()> handler) { m_doubleClicks[id] = std::move(handler); }
    void onMouse(std::function<void(MouseButton, Point)> handler) { m_mouse = std::move(handler); }

  private:
    void addControl(const resources::ControlRow& row);
    void checkRadio(int id);

    const resources::DialogTemplate& m_template;
    std::string m_caption;
    std::vector<resources::ControlRow> m_rows;
    std::vector<std::unique_ptr<Control>> m_controls;
    TransferBuffer* m_transfer = nullptr;
    DialogSurface* m_surface = nullptr;
    int m_result = 0;
    std::map<int, std::function<void()>> m_commands;
    std::map<int, std::function<void()>> m_selections;
    std::map<int, std::function<void()>> m_doubleClicks;
    std::function<void(MouseButton, Point)> m_mouse;
};

}  // namespace platform
