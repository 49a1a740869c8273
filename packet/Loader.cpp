// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/Loader.h"

#include <chrono>

#include "packet/HeadersDat.h"
#include "packet/PersonalNdx.h"
#include "platform/Fatal.h"
#include "resources/Ids.h"
#include "settings/OtherNames.h"

namespace packet {

namespace {

// What the user is told of a message file the scan found damaged, after its path; empty for a
// sound one.
std::string damageNotice(const ScanResult& result) {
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

Loader::Loader(RunState& run, const platform::Services& services)
    : Dialog("PARUSE"), m_run(run), m_services(services) {}

void Loader::setUp() {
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
    m_result = scanCurrentFile(m_run, m_services.files, [&](int w) {
        if (!s) return;
        if (Clock::now() - shown < kFrame) {
            pending = w;
            return;
        }
        draw(w);
        s->present();
        shown = Clock::now();
    });
    if (pending >= 0) draw(pending);
    if (const std::string damage = damageNotice(m_result); !damage.empty()) {
        m_services.ui.messageBox("The message file\r\n" +
                                     currentFilePath(m_services.files, m_run.paths, m_run.reader) + "\r\n" +
                                     damage,
                                 "Quorvale", platform::Buttons::Ok);
    }
    platform::Control& ok = control(resources::kIdOk);
    ok.setVisible(true);
    ok.setPressed(true);
}

bool besideTheFile(platform::Files& files, const std::string& dir, bool inbox, std::int64_t messagesSize,
                   const std::string& messagesPath, HeadersDat& headers, ScanExtras& extras,
                   std::string& why) {
    if (!inbox) {
        // The outbox and folders hold replies to UTF-8 messages and copies of them.
        extras.detectUtf8 = true;
        return true;
    }
    if (const auto dat = files.lookup(dir, "HEADERS.DAT")) {
        auto in = files.openRead(*dat, why);
        auto again = in ? files.openRead(*dat, why) : nullptr;
        // A message file that cannot be opened again is looked at by the scan alone.
        HeadersDat::Opener messages;
        if (!messagesPath.empty()) {
            messages = [&files, &messagesPath] {
                std::string ignored;
                return files.openRead(messagesPath, ignored);
            };
        }
        if (!again || !headers.stream(std::move(in), std::move(again), messagesSize, messages)) {
            why = "Cannot read " + *dat + ": " + why;
            return false;
        }
        extras.headers = &headers;
        extras.detectUtf8 = true;
    }
    if (const auto ndx = files.lookup(dir, "PERSONAL.NDX")) {
        const auto bytes = platform::readWhole(files, *ndx, why);
        if (!bytes) {
            why = "Cannot read " + *ndx + ": " + why;
            return false;
        }
        extras.personalOffsets = personalIndexOffsets(*bytes);
    }
    return true;
}

ScanResult scanCurrentFile(RunState& run, platform::Files& files, const Scanner::Progress& progress) {
    const std::string path = currentFilePath(files, run.paths, run.reader);
    std::unique_ptr<platform::InFile> file;
    if (!path.empty() && files.exists(path)) {
        std::string why;
        file = files.openRead(path, why);
        if (!file) platform::fatalFileError("Cannot open " + path + ": " + why);
    }
    HeadersDat headers;
    std::string why;
    ScanExtras extras;
    if (!besideTheFile(files, run.paths.text(Paths::kWork), run.reader.source == SourceKind::Inbox,
                       file ? file->size() : 0, file ? path : std::string(), headers, extras, why)) {
        platform::fatalFileError(why);
    }
    std::string namesWhy;
    extras.otherNames = settings::loadOtherNames(files, run.paths.home(), namesWhy);
    Scanner scanner(run.lists, run.reader);
    const ScanResult result = scanner.scan(std::move(file), run.info.userName(), progress, extras);
    if (result.readError) platform::fatalFileError("Cannot read " + path);
    if (headers.readError())
        platform::fatalFileError("Cannot read " +
                                 platform::joinPath(run.paths.text(Paths::kWork), "HEADERS.DAT"));
    if (run.reader.source == SourceKind::Inbox) {
        run.marks.applyTo(run.lists.index);
        run.lists.messages.marksChanged();
    }
    run.info.texts[PacketInfo::kMessages] =
        std::to_string(run.reader.messageCount()).substr(0, PacketInfo::kTextMax);
    return result;
}

ScanResult runLoader(RunState& run, const platform::Services& services) {
    Loader loader(run, services);
    services.ui.execute(loader);
    return loader.result();
}

}  // namespace packet
