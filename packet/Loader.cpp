#include "packet/Loader.h"

#include "platform/Fatal.h"
#include "resources/Ids.h"

namespace packet {

Loader::Loader(RunState& run, const platform::Services& services)
    : Dialog("PARUSE"), m_run(run), m_services(services) {}

void Loader::setUp() {
    platform::DialogSurface* s = surface();
    if (s) s->showNow();
    m_result = scanCurrentFile(m_run, m_services.files, [s](int w) {
        if (!s) return;
        s->canvas().fillRect({kBarLeft, kBarTop, kBarLeft + w, kBarBottom}, kBarColour);
        s->present();
    });
    if (m_result.cutShort) {
        m_services.ui.messageBox("The message file\r\n" +
                                     currentFilePath(m_services.files, m_run.paths, m_run.reader) +
                                     "\r\nends inside a message: it is cut short.\r\n"
                                     "The messages before that point are listed.",
                                 "Quorvale", platform::Buttons::Ok);
    }
    platform::Control& ok = control(resources::kIdOk);
    ok.setVisible(true);
    ok.setPressed(true);
}

ScanResult scanCurrentFile(RunState& run, platform::Files& files, const Scanner::Progress& progress) {
    const std::string path = currentFilePath(files, run.paths, run.reader);
    std::unique_ptr<platform::InFile> file;
    if (!path.empty() && files.exists(path)) {
        std::string why;
        file = files.openRead(path, why);
        if (!file) platform::fatalFileError("Cannot open " + path + ": " + why);
    }
    Scanner scanner(run.lists, run.reader);
    const ScanResult result = scanner.scan(std::move(file), run.info.userName(), progress);
    if (result.readError) platform::fatalFileError("Cannot read " + path);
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
