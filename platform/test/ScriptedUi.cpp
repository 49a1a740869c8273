// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/test/ScriptedUi.h"

#include <stdexcept>

namespace platform::test {

namespace {
// Runs message boxes, wait boxes and dialogs without a user: a call takes the next queued answer,
// stop or script, or a fallback when none is queued, and leaves a record. Queues are used from the
// front, so a test fills them in the order the boxes open. execute gives the dialog a recording
// surface that lives only for that call, and ends the dialog itself if the script has not.
class RecordingSurface final : public DialogSurface {
  public:
    void showNow() override { shown = true; }
    Canvas& canvas() override { return recorded; }
    void present() override { ++presents; }

    RecordingCanvas recorded;
    bool shown = false;
    int presents = 0;
};

int firstButton(Buttons b) {
    return b == Buttons::YesNo ? answer::kYes : answer::kOk;
}
}  // namespace

int ScriptedUi::messageBox(std::string_view text, std::string_view caption, Buttons buttons) {
    // The hook runs before the queue is read, so it can still supply this box's answer.
    if (m_boxHook) m_boxHook(text);
    int a = firstButton(buttons);
    if (!m_answers.empty()) {
        a = m_answers.front();
        m_answers.pop_front();
    }
    m_boxes.push_back({std::string(text), std::string(caption), buttons, a});
    return a;
}

bool ScriptedUi::waitBox(std::string_view text, std::string_view caption,
                         const std::function<bool()>& ended) {
    m_boxes.push_back({std::string(text), std::string(caption), Buttons::Ok, answer::kOk, true});
    int stopAfter = -1;
    if (!m_stops.empty()) {
        stopAfter = m_stops.front();
        m_stops.pop_front();
    }
    // A program that never ends would keep a real box open for good; here it is a fault of the test.
    constexpr int kPatience = 100000;
    for (int look = 0; look < kPatience; ++look) {
        // stopWait(1) lets the program be asked once, at look 0, and stops at look 1; -1 matches
        // no look.
        if (look == stopAfter) {
            m_boxes.back().answer = answer::kCancel;
            return false;
        }
        if (ended()) return true;
    }
    throw std::logic_error("a wait box waited for something that never ends");
}

int ScriptedUi::execute(Dialog& dialog) {
    const std::string name(dialog.dialogTemplate().name);
    RecordingSurface surface;
    dialog.begin(&surface);
    Script script;
    bool scripted = true;
    if (auto it = m_scripts.find(name); it != m_scripts.end() && !it->second.empty()) {
        script = std::move(it->second.front());
        // Removed before it runs, so that the same template opened from within the script takes
        // the next one.
        it->second.pop_front();
    } else if (auto d = m_defaults.find(name); d != m_defaults.end()) {
        script = d->second;
    } else {
        scripted = false;
    }
    // Record the dialog before the script runs, so that dialogs it opens come after it.
    const std::size_t at = m_shown.size();
    m_shown.push_back({name, dialog.caption(), 0, scripted});
    if (script && !dialog.ended()) script(dialog);
    if (!dialog.ended()) dialog.end(Dialog::kCancel);
    // Found by index, since dialogs opened by the script may have grown the vector and moved its
    // entries.
    m_shown[at].result = dialog.result();
    // Copied because the surface goes away with this call.
    m_lastCanvas = surface.recorded;
    return dialog.result();
}

std::vector<std::string> ScriptedUi::boxTexts() const {
    std::vector<std::string> out;
    for (const Box& b : m_boxes) out.push_back(b.text);
    return out;
}

std::vector<std::string> ScriptedUi::unscripted() const {
    std::vector<std::string> out;
    for (const Shown& s : m_shown) {
        if (!s.scripted) out.push_back(s.name);
    }
    return out;
}

bool ScriptedUi::allAnswersUsed() const {
    if (!m_answers.empty() || !m_stops.empty()) return false;
    // Defaults are not counted, as they stay in place however often they run.
    for (const auto& [name, queue] : m_scripts) {
        if (!queue.empty()) return false;
    }
    return true;
}

}  // namespace platform::test
