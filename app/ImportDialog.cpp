// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ImportDialog.h"

#include <algorithm>

#include "resources/templates/App.h"

namespace app {

namespace r = resources;

ImportDialog::ImportDialog(messagebase::ImportQueue& queue) : Dialog("IMPORT"), m_queue(queue) {
    onCommand(r::kIdCancel, [this] { stop(); });
}

void ImportDialog::progress(const messagebase::FilesProgress& p) {
    if (m_outcome || m_stopping) return;
    const double part = p.files == 0 ? 1.0
                                     : (static_cast<double>(p.file) + std::clamp(p.done, 0.0, 1.0)) /
                                           static_cast<double>(p.files);
    control(r::kImportText)
        .setText("Packet " + std::to_string(std::min(p.file + 1, p.files)) + " of " +
                 std::to_string(p.files) + ": " + std::to_string(p.added) + " new messages");
    if (platform::DialogSurface* s = surface()) {
        const int width = static_cast<int>(part * r::kImportBarWidth);
        s->canvas().fillRect(
            {r::kImportBarLeft, r::kImportBarTop, r::kImportBarLeft + width, r::kImportBarBottom},
            kBarColour);
        s->present();
    }
}

void ImportDialog::finished(const messagebase::ImportDone& done) {
    m_outcome = done;
    end(kOk);
}

void ImportDialog::stop() {
    // The dialog closes once the import has stopped. Closed otherwise (Escape, the close box),
    // it leaves the import going on; the menu item shows it again.
    if (m_stopping || m_outcome) return;
    m_stopping = true;
    control(r::kImportText).setText("Stopping...");
    control(r::kIdCancel).setEnabled(false);
    m_queue.stopFiles();
}

}  // namespace app
