#include "packet/Loader.h"

#include "platform/Fatal.h"
#include "resources/Ids.h"
#include "resources/Templates.h"

namespace packet {

Loader::Loader(const Context& context) : Dialog(resources::kParuse), m_context(context) {}

void Loader::setUp() {
    platform::DialogSurface* s = surface();
    if (s) s->showNow();
    m_result = scanCurrentFile(m_context, [s](int w) {
        if (!s) return;
        s->canvas().fillRect({kBarLeft, kBarTop, kBarLeft + w, kBarBottom}, kBarColour);
        s->present();
    });
    if (m_result.cutShort) {
        m_context.ui.messageBox("The message file\r\n" +
                                    currentFilePath(m_context.files, m_context.paths, m_context.state) +
                                    "\r\nends inside a message: it is cut short.\r\n"
                                    "The messages before that point are listed.",
                                "Quorvale", platform::Buttons::Ok);
    }
    platform::Control& ok = control(resources::kIdOk);
    ok.setVisible(true);
    ok.setPressed(true);
}

ScanResult scanCurrentFile(const Loader::Context& context, const Scanner::Progress& progress) {
    const std::string path = currentFilePath(context.files, context.paths, context.state);
    std::unique_ptr<platform::InFile> file;
    if (!path.empty() && context.files.exists(path)) {
        std::string why;
        file = context.files.openRead(path, why);
        if (!file) platform::fatalFileError("Cannot open " + path + ": " + why);
    }
    Scanner scanner(context.lists, context.state);
    const ScanResult result = scanner.scan(file.get(), context.info.userName(), progress);
    if (result.readError) platform::fatalFileError("Cannot read " + path);
    context.info.texts[PacketInfo::kMessages] =
        std::to_string(context.state.messageCount).substr(0, PacketInfo::kTextMax);
    return result;
}

ScanResult runLoader(const Loader::Context& context) {
    Loader loader(context);
    context.ui.execute(loader);
    return loader.result();
}

}  // namespace packet
