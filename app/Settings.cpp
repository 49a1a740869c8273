#include "app/Settings.h"

#include <cstring>

#include "platform/Fatal.h"
#include "platform/Text.h"
#include "resources/Cues.h"
#include "resources/Ids.h"
#include "resources/templates/App.h"

namespace app {

namespace r = resources;
using packet::Paths;

namespace {
constexpr const char* kSuffixes[] = {"/QWK", "/REP", "/WORK", "/BACKUPS", "/DATABASE"};
constexpr const char* kLogSuffix = "/QV.LOG";
}  // namespace

bool homeFitsDefaults(const std::string& home) {
    std::size_t longest = std::strlen(kLogSuffix);
    for (const char* s : kSuffixes) longest = std::max(longest, std::strlen(s));
    return home.size() + longest <= static_cast<std::size_t>(Paths::kMaxText);
}

void setDefaultPaths(Paths& paths) {
    const std::string& home = paths.home();
    for (int i = 0; i < 5; ++i) paths.set(i, home + kSuffixes[i]);
    paths.set(Paths::kArchiver, "PKZIP");
    paths.set(Paths::kUnarchiver, "PKUNZIP");
    paths.set(Paths::kTerminal, "TELIX");
    paths.set(Paths::kReserved, home);
    paths.set(Paths::kLog, home + kLogSuffix);
}

void loadPathSettings(platform::Files& files, Paths& paths) {
    const auto path = files.lookup(paths.home(), kPathSettingsFile);
    if (!path) return;
    std::string why;
    auto in = files.openRead(*path, why);
    if (!in) platform::fatalFileError("Cannot open " + *path + ": " + why);
    std::string bytes(kPathSettingsSize, '\0');
    const auto got = in->read(bytes.data(), kPathSettingsSize);
    if (got < 0) platform::fatalFileError("Cannot read " + *path);
    if (got < kPathSettingsSize) {
        platform::fatalFileError("The settings file " + *path + " is " + std::to_string(got) +
                                 " bytes long; it must hold 680 bytes.");
    }
    for (int i = 0; i < Paths::kCount; ++i) {
        std::memcpy(paths.entry(i).data(), bytes.data() + i * Paths::kEntrySize, Paths::kEntrySize);
    }
}

void savePathSettings(platform::Files& files, const Paths& paths) {
    std::string bytes;
    bytes.reserve(kPathSettingsSize);
    for (int i = 0; i < Paths::kCount; ++i) bytes.append(paths.entry(i).data(), Paths::kEntrySize);
    const std::string path = platform::joinPath(paths.home(), kPathSettingsFile);
    std::string why;
    if (!platform::writeWhole(files, path, bytes, why))
        platform::fatalFileError("Cannot write " + path + ": " + why);
}

void makeWorkingDirectories(platform::Files& files, const Paths& paths) {
    for (int i : {Paths::kPackets, Paths::kReplies, Paths::kWork}) {
        const std::string dir = paths.text(i);
        if (files.exists(dir)) continue;
        std::string why;
        if (!files.makeDirectory(dir, why))
            platform::fatalFileError("Cannot create the directory " + dir + ": " + why);
    }
}

SetupPathsDialog::SetupPathsDialog(platform::Ui& ui, const Paths& paths) : Dialog("SETUP"), m_ui(ui) {
    m_defaults.setHome(paths.home());
    setDefaultPaths(m_defaults);
    for (int i = 0; i < Paths::kCount; ++i)
        m_buffer.addText(r::kPathFieldFirst + i, Paths::kEntrySize, paths.text(i));
    setTransfer(&m_buffer);
    onCommand(r::kPathDefaults, [this] {
        for (int i = 0; i < Paths::kCount; ++i) control(r::kPathFieldFirst + i).setText(m_defaults.text(i));
    });
    onCommand(r::kPathHelp, [this] {
        m_ui.messageBox(
            "QWK packets: where new packets wait to be read.\r\n"
            "REP packets: where reply packets are made for upload.\r\n"
            "WORK dir: where a packet is unpacked and your outbox kept.\r\n"
            "BACKUPS dir: where old packets and inboxes are moved.\r\n"
            "Archive and UnArchive util: the programs that pack and unpack;\r\n"
            "PKZIP and PKUNZIP are Quorvale's own.\r\n"
            "New directories are made at the next start.",
            "Quorvale", platform::Buttons::Ok);
    });
}

void SetupPathsDialog::apply(Paths& paths) const {
    for (int i = 0; i < Paths::kCount; ++i) {
        if (const auto* f = m_buffer.field(r::kPathFieldFirst + i)) {
            // An entry keeps the bytes after its terminator only while its text is unchanged.
            if (f->text != paths.text(i)) paths.set(i, f->text);
        }
    }
}

SetupSoundsDialog::SetupSoundsDialog() : Dialog("SOUNDS") {}

void bindSettings(platform::CommandTable& commands, packet::RunState& run, const platform::Services& services,
                  platform::CuePlayer& cues) {
    commands.on(r::cmd::kSetupPaths, [&run, services, &cues] {
        cues.play(r::cue::kSetupPaths);
        SetupPathsDialog dialog(services.ui, run.paths);
        if (services.ui.execute(dialog) != platform::Dialog::kOk) return;
        dialog.apply(run.paths);
        savePathSettings(services.files, run.paths);
    });
    commands.on(r::cmd::kSetupSounds, [services, &cues] {
        cues.play(r::cue::kSetupSounds);
        SetupSoundsDialog dialog;
        services.ui.execute(dialog);
    });
}

}  // namespace app
