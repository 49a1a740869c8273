#include "packet/Loader.h"

#include "platform/Fatal.h"
#include "resources/Ids.h"
#include "resources/Templates.h"

namespace packet {

Loader::Loader(const Context& context) : Dialog(resources::kParuse), m_context(context) {}

void Loader::setUp() {
    platform::DialogSurface* s = surface();
    if (s) s->showNow();
    const std::string path = currentFilePath(m_context.files, m_context.paths, m_context.state);
    std::unique_ptr<platform::InFile> file;
    if (m_context.files.exists(path)) {
        std::string why;
        file = m_context.files.openRead(path, why);
        if (!file) platform::fatalFileError("Cannot open " + path + ": " + why);
    }
    Scanner scanner(m_context.lists, m_context.state);
    m_result = scanner.scan(file.get(), m_context.info.userName(), [s](int w) {
        if (!s) return;
        s->canvas().fillRect({kBarLeft, kBarTop, kBarLeft + w, kBarBottom}, kBarColour);
        s->present();
    });
    if (m_result.readError) platform::fatalFileError("Cannot read " + path);
    m_context.info.texts[PacketInfo::kMessages] =
        std::to_string(m_context.state.messageCount).substr(0, PacketInfo::kTextMax);
    if (m_result.cutShort) {
        m_context.ui.messageBox("The message file\r\n" + path +
                                    "\r\nends inside a message: it is cut short.\r\n"
                                    "The messages before that point are listed.",
                                "Quorvale", platform::Buttons::Ok);
    }
    platform::Control& ok = control(resources::kIdOk);
    ok.setVisible(true);
    ok.setPressed(true);
}

ScanResult runLoader(const Loader::Context& context) {
    Loader loader(context);
    context.ui.execute(loader);
    return loader.result();
}

}  // namespace packet
