// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Settings.h"

#include <algorithm>
#include <vector>

#include "packet/PacketFiles.h"
#include "platform/Fatal.h"
#include "platform/Text.h"
#include "resources/Cues.h"
#include "resources/Ids.h"
#include "resources/templates/App.h"
#include "settings/NamesDialog.h"

namespace app {

namespace r = resources;
using settings::Paths;

namespace {
// Fills in, loads, checks and saves the path settings, makes and tidies the directories they name,
// and runs the Setup dialogs that edit them. The path file is an array of fixed-size entries in
// index order, and the defaults, the labels and the dialog fields follow that same order. A path
// edit runs through the dialog's controls into a copy, which is checked and saved before the
// dialog may close. Only then does the command handler carry the edit into the paths shared with
// the rest of the program.
constexpr const char* kSuffixes[] = {"/QWK", "/REP", "/WORK", "/BACKUPS", "/DATABASE"};
constexpr const char* kLogSuffix = "/QV.LOG";
}  // namespace

void setDefaultPaths(Paths& paths) {
    const std::string& home = paths.home();
    // The suffixes pair with entries 0 to 4 by position, so their order must match the entry
    // indices.
    for (int i = 0; i < 5; ++i) paths.set(i, home + kSuffixes[i]);
    paths.set(Paths::kArchiver, "PKZIP");
    paths.set(Paths::kUnarchiver, "PKUNZIP");
    paths.set(Paths::kTerminal, "TELIX");
    paths.set(Paths::kReserved, home);
    paths.set(Paths::kLog, home + kLogSuffix);
}

// The paths change only after a full read, so a failure at any step leaves them as they were.
bool readPathSettings(platform::Files& files, Paths& paths, std::string& why) {
    const auto path = files.lookup(paths.home(), kPathSettingsFile);
    // No file is no error: the paths keep what they held before the call.
    if (!path) return true;
    auto in = files.openRead(*path, why);
    if (!in) {
        why = "Cannot open " + *path + ": " + why;
        return false;
    }
    std::string bytes(kPathSettingsSize, '\0');
    const auto got = in->read(bytes.data(), kPathSettingsSize);
    if (got < 0) {
        why = "Cannot read " + *path;
        return false;
    }
    // Bytes past the expected size are never asked for, so a longer file is accepted and its tail
    // ignored.
    if (got < kPathSettingsSize) {
        why = "The settings file " + *path + " is " + std::to_string(got) +
              " bytes long; it must hold 680 bytes.";
        return false;
    }
    // Entry i starts at i times the entry size: with 680 bytes for ten entries, entry 3 starts at
    // byte 204.
    for (int i = 0; i < Paths::kCount; ++i) {
        paths.setEntry(i, bytes.data() + i * Paths::kEntrySize);
    }
    return true;
}

void loadPathSettings(platform::Files& files, Paths& paths) {
    std::string why;
    if (!readPathSettings(files, paths, why)) platform::fatalFileError(why);
}

// Gathers every path that does not fit, so the user can shorten them all in one go.
std::string pathsTooLong(const Paths& paths) {
    std::string list;
    for (int i = 0; i < Paths::kCount; ++i) {
        if (!paths.fits(i))
            list += "\r\n" + std::string(pathLabel(i)) + ": " + std::to_string(paths.text(i).size()) +
                    " characters";
    }
    if (list.empty()) return {};
    return "Quorvale saves a path of at most " + std::to_string(Paths::kMaxText) +
           " characters, and these are longer:" + list +
           "\r\nShorten them in Setup, Paths (a link to a directory serves).";
}

// The entries are joined in index order, the layout readPathSettings takes apart.
bool savePathSettings(platform::Files& files, const Paths& paths, std::string* why) {
    // A path cut to fit would name another directory at the next start.
    if (const std::string tooLong = pathsTooLong(paths); !tooLong.empty()) {
        if (why) *why = tooLong;
        return false;
    }
    std::string bytes;
    bytes.reserve(kPathSettingsSize);
    // Whole entries are written, including the bytes behind the text, so each keeps its fixed
    // place.
    for (int i = 0; i < Paths::kCount; ++i) bytes.append(paths.entry(i).data(), Paths::kEntrySize);
    const std::string path = platform::joinPath(paths.home(), kPathSettingsFile);
    std::string reason;
    if (platform::writeWhole(files, path, bytes, reason)) return true;
    if (why) *why = "cannot write " + path + ": " + reason;
    return false;
}

std::string_view pathLabel(int index) {
    // The label rows stand before their edit fields in the template, in field order.
    int seen = 0;
    // Only static rows are counted, and the count moves on after the comparison: index 0 gives the
    // first static row, index 1 the second. An index past the last one gives an empty label.
    for (const r::ControlRow& row : r::kSetupControls) {
        if (row.kind != r::ControlKind::Static) continue;
        if (seen++ == index) return row.label;
    }
    return {};
}

namespace {
// Works on the text alone: "/q/work/" gives "/q", "/q" gives "/" and "work" gives ".". Both "/"
// and "." give themselves, which is how the loops climbing with it know to stop.
std::string parentOf(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}
}  // namespace

// Changes nothing on disk. For "/q/new/deep" where only "/q" is there, the climb goes from
// "/q/new" to "/q", and the answer depends on whether "/q" is a directory.
std::string directoryProblem(platform::Files& files, const std::string& path) {
    if (platform::text::trimTrailingBlanks(path).empty()) return "it is empty";
    if (files.exists(path)) return files.isDirectory(path) ? std::string() : path + " is not a directory";
    // The missing directories are made down from the nearest one that is there.
    std::string above = parentOf(path);
    while (!files.exists(above) && above != parentOf(above)) above = parentOf(above);
    if (!files.isDirectory(above)) return path + " cannot be made: " + above + " is not a directory";
    return {};
}

bool makeWorkingDirectories(platform::Files& files, const Paths& paths, std::string& why) {
    for (int i : {Paths::kPackets, Paths::kReplies, Paths::kWork}) {
        const std::string dir = paths.text(i);
        if (files.exists(dir)) continue;
        // A directory whose parents are missing too: they are made first.
        std::vector<std::string> missing{dir};
        while (!files.exists(parentOf(missing.back())) && parentOf(missing.back()) != missing.back())
            missing.push_back(parentOf(missing.back()));
        // The list runs from the deepest directory up, so it is walked backwards: for "/a/b/c"
        // with only "/a" present, "/a/b" is made before "/a/b/c". Directories already made stay
        // when a later one fails.
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            std::string reason;
            if (!files.makeDirectory(*it, reason)) {
                why = std::string(pathLabel(i)) + ": the directory " + dir + " cannot be made: " + reason;
                return false;
            }
        }
    }
    return true;
}

void removeLeftovers(platform::Files& files, const Paths& paths) {
    // Trailing slashes go first; otherwise "/q/WORK/" would yield "/q/WORK" as its own parent, and
    // the directory beside it would be missed.
    std::string work = paths.text(Paths::kWork);
    while (work.size() > 1 && work.back() == '/') work.pop_back();
    const std::size_t slash = work.rfind('/');
    const std::string besideWork = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : work.substr(0, slash);
    // Settings may name the same directory twice, and by default the home directory is also the
    // one beside the work directory; each spelling is cleaned once.
    std::vector<std::string> done;
    for (const std::string& dir : {paths.home(), paths.text(Paths::kPackets), paths.text(Paths::kReplies),
                                   work, paths.text(Paths::kBackups), besideWork}) {
        if (std::find(done.begin(), done.end(), dir) != done.end()) continue;
        done.push_back(dir);
        files.removeLeftovers(dir);
    }
}

SetupPathsDialog::SetupPathsDialog(platform::Ui& ui, platform::Files& files, const Paths& paths)
    : Dialog("SETUP"), m_ui(ui), m_files(files), m_paths(paths) {
    // The home must be set first, because the defaults are built from it.
    m_defaults.setHome(paths.home());
    setDefaultPaths(m_defaults);
    for (int i = 0; i < Paths::kCount; ++i) {
        // A field takes 67 characters; one whose path in force is longer (a default below a long
        // home directory) shows it whole, for the user to shorten.
        const std::string text = paths.text(i);
        // The extra character is for the terminator. A path of 67 characters or fewer gets a
        // capacity of 68 and a limit of 67; one of 80 gets 81 and 80.
        const int capacity = std::max(Paths::kEntrySize, static_cast<int>(text.size()) + 1);
        m_buffer.addText(r::kPathFieldFirst + i, capacity, text);
        control(r::kPathFieldFirst + i).setLimit(capacity - 1);
    }
    setTransfer(&m_buffer);
    // Only the controls change here; nothing is saved or put in force until OK.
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

// Meant to follow a close with OK, when canClose has already saved the same texts.
void SetupPathsDialog::apply(Paths& paths) const {
    for (int i = 0; i < Paths::kCount; ++i) {
        if (const auto* f = m_buffer.field(r::kPathFieldFirst + i)) {
            // An entry keeps the bytes after its terminator only while its text is unchanged.
            if (f->text != paths.text(i)) paths.set(i, f->text);
        }
    }
}

// Checks and saves in one step, so a failed save can still hold the dialog open. The first problem
// found is the one shown, and later checks are skipped.
bool SetupPathsDialog::canClose() {
    // The edits go into a copy, so a refused OK leaves m_paths as the base for the next try.
    Paths edited = m_paths;
    for (int i = 0; i < Paths::kCount; ++i) {
        const std::string text = control(r::kPathFieldFirst + i).text();
        if (text != edited.text(i)) edited.set(i, text);
    }
    std::string problem = pathsTooLong(edited);
    for (int i : {Paths::kPackets, Paths::kReplies, Paths::kWork, Paths::kBackups}) {
        if (!problem.empty()) break;
        if (const std::string why = directoryProblem(m_files, edited.text(i)); !why.empty()) {
            problem = std::string(pathLabel(i)) + ": " + why + ".";
            break;
        }
    }
    // The command is built with empty arguments just to learn whether the text names a program at
    // all.
    for (int i : {Paths::kArchiver, Paths::kUnarchiver}) {
        if (problem.empty() && packet::archiverCommand(edited.text(i), "", "").empty())
            problem = std::string(pathLabel(i)) + ": it names no program.";
    }
    std::string why;
    // Saving comes last, so the file is written only when every check has passed.
    if (problem.empty() && !savePathSettings(m_files, edited, &why))
        problem = "The paths could not be saved: " + why + ".\r\nThey are as they were.";
    if (problem.empty()) return true;
    m_ui.messageBox(problem, "Quorvale", platform::Buttons::Ok);
    return false;
}

SetupSoundsDialog::SetupSoundsDialog(const platform::Services& services, std::string home)
    : Dialog("SOUNDS"), m_services(services), m_home(std::move(home)) {}

// When loading reports a reason, the check box still shows what the loader returned, and the user
// is told after it is set.
void SetupSoundsDialog::setUp() {
    std::string why;
    const settings::SoundSettings sounds = settings::loadSoundSettings(m_services.files, m_home, why);
    control(r::kSoundsOwn).setChecked(sounds.ownSounds ? 1 : 0);
    if (!why.empty())
        m_services.ui.messageBox(why + "\r\nThe settings are shown as they start.", "Quorvale",
                                 platform::Buttons::Ok);
}

settings::SoundSettings SetupSoundsDialog::chosen() {
    return {control(r::kSoundsOwn).checked() != 0};
}

// A failed save keeps the dialog open, so the caller sees OK only for a stored choice.
bool SetupSoundsDialog::canClose() {
    std::string why;
    if (!settings::saveSoundSettings(m_services.files, m_home, chosen(), why)) {
        m_services.ui.messageBox(why + "\r\nThe settings are not saved.", "Quorvale", platform::Buttons::Ok);
        return false;
    }
    return true;
}

// The handlers hold paths and cues by reference, so both must outlive the command table's use of
// them; services is copied into each handler.
void bindSettings(platform::CommandTable& commands, settings::Paths& paths,
                  const platform::Services& services, platform::CuePlayer& cues) {
    commands.on(r::cmd::kSetupPaths, [&paths, services, &cues] {
        cues.play(r::cue::kSetupPaths);
        // The dialog saves the paths before it closes with OK.
        SetupPathsDialog dialog(services.ui, services.files, paths);
        // Any other way out leaves the shared paths untouched.
        if (services.ui.execute(dialog) != platform::Dialog::kOk) return;
        dialog.apply(paths);
    });
    commands.on(r::cmd::kSetupNames, [services, &paths] {
        settings::NamesDialog dialog(services.ui, services.files, paths.home());
        services.ui.execute(dialog);
    });
    commands.on(r::cmd::kSetupSounds, [&paths, services, &cues] {
        cues.play(r::cue::kSetupSounds);
        SetupSoundsDialog dialog(services, paths.home());
        // The choice is read from the dialog's controls and takes effect at once, without a
        // restart.
        if (services.ui.execute(dialog) == platform::Dialog::kOk)
            cues.useOwnSounds(dialog.chosen().ownSounds);
    });
}

}  // namespace app
