// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Launcher.h"

#include "platform/Files.h"

namespace platform {

namespace {
// Turns the way a program ended into one line of text, trying its error output first and falling
// back on the crash or the exit status.
constexpr std::size_t kReasonMax = 300;
}

std::string endReason(const Launcher::Ended& ended, const std::string& program) {
    if (ended.ok()) return {};
    if (ended.how == Launcher::Ended::How::Stopped) return "it was stopped";
    std::string line;
    std::size_t end = ended.errors.size();
    // Walks back over blank lines: for "bad\n\n" the first pass finds an empty line, the second
    // "bad".
    while (line.empty() && end > 0) {
        const std::size_t start = ended.errors.rfind('\n', end - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        line = ended.errors.substr(from, end - from);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        end = start == std::string::npos ? 0 : start;
    }
    const std::string name = fileName(program) + ": ";
    if (line.starts_with(name)) line.erase(0, name.size());
    // What another program writes is shown, never obeyed: no control bytes reach the box.
    for (char& c : line) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative there, and
        // UTF-8 text would turn into "?".
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    if (line.size() > kReasonMax) line = line.substr(0, kReasonMax) + "...";
    if (!line.empty()) return line;
    if (ended.how == Launcher::Ended::How::Crashed) return fileName(program) + " crashed";
    return fileName(program) + " ended with status " + std::to_string(ended.status);
}

}  // namespace platform
