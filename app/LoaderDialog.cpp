// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LoaderDialog.h"

#include <chrono>

#include "packet/Scanner.h"
#include "platform/Fatal.h"
#include "resources/Ids.h"

namespace app {

namespace {

// What the user is told of a message file the scan found damaged, after its path; empty for a
// sound one.
std::string damageNotice(const packet::ScanResult& result) {
    const std::int64_t n = result.skippedBlocks;
    const std::string skipped =
        n == 0   ? std::string()
        : n == 1 ? "1 block without a block count, which was skipped."
                 : std::to_string(n) + " blocks without a block count, which were skipped.";
    if (result.cutShort) {
        return "ends inside a message: it is cut short.\r\n" +
               (skipped.empty() ? "" : "It holds " + skipped + "\r\n") +
               "The messages before that point are listed.";
    }
    return skipped.empty() ? std::string() : "holds " + skipped + "\r\nThe other messages are listed.";
}

}  // namespace

LoaderDialog::LoaderDialog(const packet::CurrentSource& source, const platform::Services& services)
    : Dialog("PARUSE"), m_run(source), m_services(services) {}

void LoaderDialog::setUp() {
    platform::DialogSurface* s = surface();
    if (s) s->showNow();
    // The bar is shown at most once a frame, a frame after the empty dialog first; its last
    // state is drawn at the end and painted with the OK button. A large scan would otherwise
    // draw it hundreds of times that nobody sees, and a small one would wait for paints.
    using Clock = std::chrono::steady_clock;
    constexpr auto kFrame = std::chrono::milliseconds(33);
    Clock::time_point shown = Clock::now();
    int pending = -1;
    auto draw = [&](int w) {
        s->canvas().fillRect({kBarLeft, kBarTop, kBarLeft + w, kBarBottom}, kBarColour);
        pending = -1;
    };
    const packet::ScanOutcome outcome = packet::scanCurrentFile(m_run, m_services.files, [&](int w) {
        if (!s) return;
        if (Clock::now() - shown < kFrame) {
            pending = w;
            return;
        }
        draw(w);
        s->present();
        shown = Clock::now();
    });
    if (!outcome.failure.empty()) platform::fatalFileError(outcome.failure);
    m_result = outcome.result;
    if (pending >= 0) draw(pending);
    if (const std::string damage = damageNotice(m_result); !damage.empty()) {
        m_services.ui.messageBox("The message file\r\n" +
                                     packet::currentFilePath(m_services.files, m_run.paths, m_run.place) +
                                     "\r\n" + damage,
                                 "Quorvale", platform::Buttons::Ok);
    }
    platform::Control& ok = control(resources::kIdOk);
    ok.setVisible(true);
    ok.setPressed(true);
}

packet::ScanResult runLoader(const packet::CurrentSource& source, const platform::Services& services) {
    LoaderDialog loader(source, services);
    services.ui.execute(loader);
    return loader.result();
}

}  // namespace app
