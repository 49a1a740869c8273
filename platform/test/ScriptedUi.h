// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Ui.h"
#include "platform/test/RecordingCanvas.h"

namespace platform::test {

class MemoryClipboard final : public Clipboard {
  public:
    void setText(const std::string& bytes) override { m_text = bytes; }
    std::string text() const override { return m_text; }

  private:
    std::string m_text;
};

// Message boxes answered from a queue, dialogs driven by scripts; everything recorded.
class ScriptedUi final : public Ui {
  public:
    using Script = std::function<void(Dialog&)>;

    struct Box {
        std::string text;
        std::string caption;
        Buttons buttons;
        int answer;
        bool waiting = false;  // a wait box with Stop
    };
    struct Shown {
        std::string name;
        std::string caption;
        int result;
        bool scripted;
    };

    int messageBox(std::string_view text, std::string_view caption, Buttons buttons) override;
    int execute(Dialog& dialog) override;
    // Waits as long as `ended` says no, or presses Stop when stop() asked for it.
    bool waitBox(std::string_view text, std::string_view caption,
                 const std::function<bool()>& ended) override;
    Clipboard& clipboard() override { return m_clipboard; }

    // The next message box gets this answer; without one, a box gets its first button.
    void answer(int button) { m_answers.push_back(button); }
    // The next wait box is stopped after it has asked `looks` times whether it may close.
    void stopWait(int looks = 1) { m_stops.push_back(looks); }
    // Runs when the next dialog of that template opens (after its set-up). A script that
    // leaves the dialog open ends it with Cancel.
    void onDialog(const std::string& templateName, Script script) {
        m_scripts[templateName].push_back(std::move(script));
    }
    // Runs for every dialog of that template that has no script of its own queued.
    void byDefault(const std::string& templateName, Script script) {
        m_defaults[templateName] = std::move(script);
    }

    const std::vector<Box>& boxes() const { return m_boxes; }
    const std::vector<Shown>& dialogs() const { return m_shown; }
    std::vector<std::string> boxTexts() const;
    // Dialogs that opened with no script and no default, and were cancelled.
    std::vector<std::string> unscripted() const;
    // Message boxes and dialogs still waiting for their turn.
    bool allAnswersUsed() const;
    // What the last dialog drew on its surface.
    const RecordingCanvas& lastDialogCanvas() const { return m_lastCanvas; }
    // What a dialog open on this Ui draws on, while its script runs.
    static RecordingCanvas& canvasOf(Dialog& d) {
        return static_cast<RecordingCanvas&>(d.surface()->canvas());
    }
    void forget() {
        m_boxes.clear();
        m_shown.clear();
    }

    // Runs while each message box is open, before it is answered, with its text.
    void whileBoxOpen(std::function<void(std::string_view)> hook) { m_boxHook = std::move(hook); }

    static Script press(int id) {
        return [id](Dialog& d) { d.clicked(id); };
    }

  private:
    std::deque<int> m_answers;
    std::function<void(std::string_view)> m_boxHook;
    std::deque<int> m_stops;
    std::map<std::string, std::deque<Script>> m_scripts;
    std::map<std::string, Script> m_defaults;
    std::vector<Box> m_boxes;
    std::vector<Shown> m_shown;
    MemoryClipboard m_clipboard;
    RecordingCanvas m_lastCanvas;
};

}  // namespace platform::test
