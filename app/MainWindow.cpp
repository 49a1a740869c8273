#include "app/MainWindow.h"

#include <chrono>
#include <stdexcept>

#include "app/Settings.h"
#include "folders/FolderDialog.h"
#include "folders/FolderFiles.h"
#include "platform/Fatal.h"
#include "reply/Outbox.h"
#include "resources/Cues.h"
#include "resources/Ids.h"
#include "resources/MainLayout.h"
#include "resources/Menu.h"
#include "resources/Version.h"

namespace app {

namespace r = resources;
using platform::Buttons;

MainWindow::MainWindow(platform::WindowHost& host, const platform::Services& services, bool firstInstance)
    : m_host(host),
      m_services(services),
      m_firstInstance(firstInstance),
      m_cues(services.sound, services.files),
      m_taglines(services.ui, services.files) {
    // The child controls, in the order of the layout; hidden lists are models only.
    std::vector<platform::Control*> children;
    for (const r::MainControl& c : r::kMainLayout) {
        if (c.id == r::ctl::kMessageArea) continue;
        const std::uint32_t styles = (c.kind == r::ControlKind::DropList ? r::style::kSorted : 0u) |
                                     (c.visible ? 0u : r::style::kHidden);
        m_controls.push_back(
            std::make_unique<platform::Control>(c.id, c.kind, std::string(c.label), styles, 0));
        children.push_back(m_controls.back().get());
    }
    m_headerLists = std::make_unique<packet::HeaderLists>(packet::HeaderLists{
        listModel(r::ctl::kSourceList),
        listModel(r::ctl::kConferenceList),
        listModel(r::ctl::kMessageList),
        listModel(r::ctl::kConfDescList),
        listModel(r::ctl::kConfNumList),
        listModel(r::ctl::kFirstMessageList),
        listModel(r::ctl::kOffsetList),
        listModel(r::ctl::kNamesList),
        listModel(r::ctl::kSubjectsList),
        listModel(r::ctl::kPersonalList),
        listModel(r::ctl::kDictionaryList),
    });

    m_host.create(*this, children, kBackground);
    m_intake = std::make_unique<packet::Intake>(
        packet::Intake::Context{m_services.ui, m_services.files, m_services.launcher, m_paths, m_info,
                                m_state, *m_headerLists, m_host.editArea()},
        static_cast<packet::IntakeHost&>(*this));
    m_reader = std::make_unique<reader::Reader>(reader::Reader::Context{m_services.ui, m_services.files,
                                                                        m_cues, this, m_host, m_paths, m_info,
                                                                        m_state, *m_headerLists, m_colours});
    m_composer =
        std::make_unique<reply::Composer>(reply::Composer::Context{m_services.ui,
                                                                   m_services.files,
                                                                   m_host.editArea(),
                                                                   m_paths,
                                                                   m_info,
                                                                   m_state,
                                                                   *m_headerLists,
                                                                   m_taglines,
                                                                   [this] { m_reader->paintHeaderPanel(); },
                                                                   {}});
    m_host.setTitle(kTitle);
    const platform::Size screen = m_host.screenSize();
    // Integer division truncates toward zero, so a small screen gives a negative place.
    m_host.setGeometry((screen.width - r::kMainWindowWidth) / 2, (screen.height - r::kMainWindowHeight) / 2,
                       r::kMainWindowWidth, r::kMainWindowHeight);
    bindCommands();
}

MainWindow::~MainWindow() = default;

platform::Control& MainWindow::control(int id) {
    for (auto& c : m_controls) {
        if (c->id() == id) return *c;
    }
    throw std::out_of_range("main window has no control " + std::to_string(id));
}

platform::ListModel& MainWindow::listModel(int id) {
    return *control(id).list();
}

bool MainWindow::setUp() {
    // 2: a second copy says so and ends, with nothing else done.
    if (!m_firstInstance) {
        m_services.ui.messageBox("Quorvale is already running!", "Quorvale", Buttons::Ok);
        return false;
    }
    // 3-5: home directory, default paths, saved paths.
    m_paths.setHome(m_services.files.currentDirectory());
    if (!homeFitsDefaults(m_paths.home())) {
        // Cut to fit, a default would name another directory: better to say so and stop.
        m_services.ui.messageBox("The home directory\r\n" + m_paths.home() +
                                     "\r\nis too long. Quorvale's paths hold at most 67 characters,\r\n"
                                     "so start it from a directory of at most 58.",
                                 "Quorvale", Buttons::Ok);
        return false;
    }
    m_cues.setHome(m_paths.home());
    setDefaultPaths(m_paths);
    loadPathSettings(m_services.files, m_paths);
    // 6: header fields, header record and packet information start empty.
    m_state.current.clearFields();
    m_state.current.header[0] = 0;
    m_info.clearTexts();
    // 7: the blank body.
    m_state.blankBody.assign(packet::CurrentMessage::kBodySize, ' ');
    m_state.current.body = m_state.blankBody;
    // 8: the palette.
    m_palette.create();
    // 9: initial values.
    m_colours.reset();
    m_info.conferencesMinusOne = 0;
    m_state.messageCount = 0;
    m_state.personalCount = 0;
    m_state.position = 1;
    m_state.personalView = true;
    m_state.colourView = true;
    m_state.firstScan = true;
    m_state.rememberedFolder = 0;
    // 12: the inbox is the source.
    m_state.source = packet::SourceKind::Inbox;
    m_state.currentFile = "messages.dat";
    // 11 and 13: the tagline store's generator, seeded from the clock; the default tagline.
    m_taglines.reset(m_paths.home(),
                     static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    // 14.
    m_host.setTitle("Quorvale v" + std::string(resources::kVersion));
    // 15: the start-up packet step.
    m_intake->startupPacketStep();
    return true;
}

void MainWindow::makeWorkingDirectories() {
    app::makeWorkingDirectories(m_services.files, m_paths);
}

void MainWindow::loadCurrentMessage() {
    m_reader->loadCurrentMessage();
}

void MainWindow::showPacketInformation() {
    m_reader->showPacketInformation();
}

void MainWindow::applySelectionMode() {
    m_taglines.applySelectionMode();
}

void MainWindow::setupPaths() {
    m_cues.play(r::cue::kSetupPaths, this);
    SetupPathsDialog dialog(m_services.ui, m_paths);
    if (m_services.ui.execute(dialog) != platform::Dialog::kOk) return;
    dialog.apply(m_paths);
    savePathSettings(m_services.files, m_paths);
}

void MainWindow::setupSounds() {
    m_cues.play(r::cue::kSetupSounds, this);
    SetupSoundsDialog dialog;
    m_services.ui.execute(dialog);
}

void MainWindow::exitButton() {
    m_cues.play(r::cue::kExit, this);
    if (m_services.ui.messageBox("Send the Quorvale on his way?", "Quorvale", Buttons::OkCancel) ==
        platform::answer::kOk) {
        destroy();
    }
}

void MainWindow::folderDialog() {
    folders::FolderDialog dialog(m_intake->loaderContext());
    m_services.ui.execute(dialog);
}

void MainWindow::trash() {
    m_cues.play(r::cue::kTrash, this);
    if (m_state.messageCount <= 0) {
        m_services.ui.messageBox("This database has no messages to delete!", "Quorvale", Buttons::Ok);
        return;
    }
    if (m_services.ui.messageBox("Delete this messge from database?", "Quorvale", Buttons::YesNo) !=
        platform::answer::kYes) {
        return;
    }
    const std::string path = packet::currentFilePath(m_services.files, m_paths, m_state);
    if (path.empty() || !m_services.files.exists(path)) return;
    packet::HeaderLists& l = *m_headerLists;
    const platform::ListModel& list = m_state.personalView ? l.personal : l.offsets;
    const std::string offset(list.textAt(static_cast<int>(m_state.position - 1)));
    const int ordinal = m_reader->offsetIndex(offset);
    if (offset.empty() || ordinal < 0) return;
    std::string why;
    if (!folders::copyMessageFile(m_services.files, path, path, std::nullopt, std::stoll(offset), why)) {
        platform::fatalFileError("Cannot write " + path + ": " + why);
    }
    // The lists must describe the file as it now is: scan it again, quietly.
    const bool personalView = m_state.personalView;
    const bool hadPersonal = l.personal.count() > 0;
    packet::resetHeaderLists(l, m_state);
    packet::scanCurrentFile(m_intake->loaderContext(), {});
    if (hadPersonal) packet::countPersonalMail(l, m_state);
    // Show the message that followed the deleted one, or the new last one.
    const std::int64_t next = std::min<std::int64_t>(ordinal, m_state.messageCount - 1);
    if (personalView && m_state.personalCount > 0) {
        m_state.personalView = true;
        m_state.position = m_state.personalCount;
        for (int i = 0; i < l.personal.count(); ++i) {
            if (m_reader->offsetIndex(l.personal.textAt(i)) >= next) {
                m_state.position = i + 1;
                break;
            }
        }
    } else {
        m_state.position = next + 1;
    }
    if (m_state.messageCount > 0) {
        m_reader->loadCurrentMessage();
    } else {
        messageArea().clear();
        m_host.invalidate();
    }
}

void MainWindow::runQuery() {
    m_cues.play(r::cue::kQuery, this);
    search::QueryDialog dialog(m_services.ui, m_state, *m_headerLists);
    if (m_services.ui.execute(dialog) != platform::Dialog::kOk) return;
    m_query = dialog.query();
    showResults();
}

void MainWindow::showResults() {
    m_cues.play(r::cue::kResults, this);
    search::ResultsDialog dialog(m_services.ui, *m_headerLists, m_query);
    if (m_services.ui.execute(dialog) != platform::Dialog::kOk || dialog.chosen() < 0) return;
    m_state.position = dialog.chosen() + 1;
    m_state.personalView = false;
    m_reader->loadCurrentMessage();
}

void MainWindow::destroy() {
    if (m_destroyed) return;
    m_destroyed = true;
    reply::exportAtExit(m_services.files, m_services.ui, m_services.launcher, m_paths, m_info);
    m_palette.destroy();
    m_host.destroy();
}

void MainWindow::paint() {
    if (!m_destroyed) m_reader->paint();
}

void MainWindow::soundEnded(int device) {
    m_cues.ended(device);
}

void MainWindow::command(int id) {
    if (m_destroyed) return;
    if (auto it = m_commands.find(id); it != m_commands.end()) it->second();
}

void MainWindow::listSelectionChanged(int id) {
    if (m_destroyed) return;
    if (auto it = m_lists.find(id); it != m_lists.end()) it->second();
}

void MainWindow::mousePressed(platform::MouseButton button, platform::Point) {
    if (m_destroyed) return;
    if (button == platform::MouseButton::Left) {
        m_reader->viewEditBox();
    } else {
        m_reader->viewColourText();
    }
}

void MainWindow::bindCommands() {
    auto nothing = [] {};
    // Every menu item has a handler; those of features still to come do nothing yet.
    for (const r::MenuPopup& popup : r::kMenu1) {
        for (const r::MenuItem& item : popup.items) {
            if (item.id != 0) on(item.id, nothing);
        }
    }
    for (const r::MainControl& c : r::kMainLayout) {
        if (c.kind == r::ControlKind::BitmapButton) on(c.id, nothing);
    }
    on(r::cmd::kExit, [this] { destroy(); });
    on(r::cmd::kOpenQwk, [this] { m_intake->openQwk(); });
    on(r::cmd::kUndo, [this] { messageArea().undo(); });
    on(r::cmd::kSelectAll, [this] { messageArea().selectAll(); });
    on(r::cmd::kColorText, [this] { m_reader->viewColourText(); });
    on(r::cmd::kEditBox, [this] { m_reader->viewEditBox(); });
    on(r::cmd::kPacketInfo, [this] { m_reader->showPacketInformation(); });
    on(r::cmd::kPersonal, [this] { m_reader->viewPersonal(); });
    on(r::cmd::kOther, [this] { m_reader->viewOther(); });
    on(r::ctl::kPersonalButton, [this] { m_reader->viewPersonal(); });
    on(r::ctl::kOtherButton, [this] { m_reader->viewOther(); });
    on(r::ctl::kAllButton, [this] { m_reader->notWorkingYet(); });
    on(r::ctl::kNext, [this] { m_reader->next(); });
    on(r::ctl::kLast, [this] { m_reader->last(); });
    on(r::ctl::kReply, [this] { m_composer->replyToMessage(); });
    on(r::ctl::kNew, [this] { m_composer->newMessage(); });
    on(r::ctl::kSend, [this] { m_composer->send(); });
    on(r::ctl::kExitButton, [this] { exitButton(); });
    on(r::cmd::kSetupDatabase, [this] {
        m_cues.play(r::cue::kSetupDatabase, this);
        folderDialog();
    });
    on(r::ctl::kUnk, [this] { folderDialog(); });
    on(r::ctl::kTrash, [this] { trash(); });
    on(r::ctl::kQuery, [this] { runQuery(); });
    on(r::ctl::kResults, [this] { showResults(); });
    on(r::cmd::kSetupPaths, [this] { setupPaths(); });
    on(r::cmd::kSetupSounds, [this] { setupSounds(); });

    m_lists[r::ctl::kSourceList] = [this] { m_reader->chooseSource(); };
    m_lists[r::ctl::kConferenceList] = [this] { m_reader->goToConference(); };
    m_lists[r::ctl::kMessageList] = [this] { m_reader->goToMessage(); };
}

}  // namespace app
