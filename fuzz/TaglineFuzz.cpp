// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as qv.tag: read as the tagline manager reads it, and every kind of pick made from
// it. A pick is a line of the file, or the fallback.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/Scratch.h"
#include "platform/DiskFiles.h"
#include "platform/test/ScriptedUi.h"
#include "taglines/TaglineStore.h"

namespace {

// Gives the same conference and message whenever the store asks, so that the best-match picks have
// a fixed subject and body to work from.
class Shown final : public taglines::TaglineHost {
  public:
    int shownConference() override { return 0; }
    taglines::ShownMessage shownMessage() override {
        return {0, "Re: the modem sang",
                "The modem sang to me tonight, and every message\r\nwas read offline."};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::Scratch scratch("qv-tagline-fuzz");
    // Written before reset(), which is given the directory and the size of this input.
    scratch.write("qv.tag", data, size);
    platform::DiskFiles files;
    platform::test::ScriptedUi ui;
    Shown host;
    taglines::TaglineState state;
    taglines::TaglineStore store(ui, files, state, host);
    store.reset(scratch.path(), static_cast<std::uint32_t>(size));
    const std::vector<std::string> lines = store.loadLines();
    for (const std::string& line : lines) {
        if (line.size() > static_cast<std::size_t>(taglines::kTaglineMax)) __builtin_trap();
        if (line.find('\0') != std::string::npos) __builtin_trap();
    }
    // An empty pick passes too. Otherwise the whole line must be equal, so a pick that was cut or
    // joined to another is caught.
    const auto isPick = [&](const std::string& t) {
        return t == taglines::kFallback || t.empty() ||
               std::find(lines.begin(), lines.end(), t) != lines.end();
    };
    // The store and its state last through the three rounds, so later picks start from what the
    // earlier ones left, and a sequence can go on past the lines of a short file.
    for (int round = 0; round < 3; ++round) {
        store.randomPick();
        if (!isPick(store.current())) __builtin_trap();
        store.sequencePick();
        if (!isPick(store.current())) __builtin_trap();
        store.bestMatchPick();
        if (!isPick(store.current())) __builtin_trap();
        store.bestMatchPick(std::string_view("tonight"));
        if (!isPick(store.current())) __builtin_trap();
    }
    // The answer is not looked at: the call need only return for these lines.
    store.holds("The modem sang to me tonight.");
    return 0;
}
