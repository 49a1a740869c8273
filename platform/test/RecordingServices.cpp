// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/test/RecordingServices.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/Files.h"

namespace platform::test {

// Stands in for sound, program launching and printing by recording requests and giving the results
// a test has set. A cue stays in the playing list until it is closed or finishAll reports its end,
// and an attached program stays in the running map until waitForEnd takes it out. No time passes
// here: only calls move a cue or a program towards its end.
int RecordingSound::open(const std::string& path) {
    const int device = m_next++;
    m_open[device] = path;
    return device;
}

bool RecordingSound::setTimeFormatSamples(int device) {
    return !failTimeFormat && m_open.count(device) != 0;
}

bool RecordingSound::play(int device, SoundListener* listener) {
    auto it = m_open.find(device);
    if (it == m_open.end() || failPlay) return false;
    m_played.push_back(fileName(it->second));
    m_playedPaths.push_back(it->second);
    // Only a weak reference is kept, so finishAll skips a listener that is gone by then; a null
    // listener gets an empty one, which never locks.
    m_playing.push_back(
        {device, it->second, listener ? listener->presence() : std::weak_ptr<SoundListener* const>()});
    return true;
}

void RecordingSound::close(int device) {
    m_open.erase(device);
    std::erase_if(m_playing, [device](const Playing& p) { return p.device == device; });
}

std::vector<std::string> RecordingSound::played() const {
    return m_played;
}

std::vector<int> RecordingSound::openDevices() const {
    std::vector<int> out;
    for (const auto& [device, path] : m_open) out.push_back(device);
    return out;
}

void RecordingSound::finishAll() {
    // Works on a copy with the list already emptied, since soundEnded may play or close cues; cues
    // started there wait for the next finishAll.
    std::vector<Playing> ending = m_playing;
    m_playing.clear();
    for (const Playing& p : ending) {
        if (const auto alive = p.listener.lock()) (*alive)->soundEnded(p.device);
    }
}

Launcher::Started RecordingLauncher::start(const std::vector<std::string>& argv, bool detached) {
    m_calls.push_back({argv, detached});
    // A result below 32 is a failed start: the call is recorded, but the hook does not run and the
    // handle is 0.
    if (result < 32) return {result, 0};
    if (program) program(argv);
    const int handle = static_cast<int>(m_calls.size());
    if (!detached) m_running[handle] = {runsFor, ending};
    return {result, handle};
}

bool RecordingLauncher::hasEnded(int handle) {
    auto it = m_running.find(handle);
    if (it == m_running.end() || it->second.looksLeft == 0) return true;
    // With runsFor 2, two looks answer false and the third true; a negative count is never
    // lowered, so the program runs until stop.
    if (it->second.looksLeft > 0) --it->second.looksLeft;
    return false;
}

void RecordingLauncher::stop(int handle) {
    m_stopped.push_back(handle);
    if (auto it = m_running.find(handle); it != m_running.end()) {
        // The entry stays in the map, so that waitForEnd can still hand out the changed ending.
        it->second.looksLeft = 0;
        it->second.ending = {Ended::How::Crashed, 0, {}};
    }
}

Launcher::Ended RecordingLauncher::waitForEnd(int handle) {
    m_waited.push_back(handle);
    auto it = m_running.find(handle);
    if (it == m_running.end()) return {};
    if (it->second.looksLeft < 0) throw std::logic_error("waited for a program that never ends");
    const Ended ended = it->second.ending;
    m_running.erase(it);
    return ended;
}

bool RecordingSpooler::print(const Document& document, std::string& why) {
    return printToPdf(document, {}, why);
}

bool RecordingSpooler::printToPdf(const Document& document, const std::string& path, std::string& why) {
    if (!refuseWith.empty()) {
        why = refuseWith;
        return false;
    }
    m_printed.push_back({document, path});
    return true;
}

bool RecordingSpooler::spoolRaw(const Job& job, std::string& why) {
    if (!refuseWith.empty()) {
        why = refuseWith;
        return false;
    }
    // As a queue does, it takes the file's text when the job is queued.
    std::ifstream in(job.path, std::ios::binary);
    // An unreadable file refuses the job; otherwise it would be recorded with empty text.
    if (!in) {
        why = "cannot read " + job.path;
        return false;
    }
    m_jobs.push_back(
        {job, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    return true;
}

}  // namespace platform::test
