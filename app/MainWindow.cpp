// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "app/LoaderDialog.h"
#include "app/Settings.h"
#include "conferences/Conferences.h"
#include "dialogs/Dialogs.h"
#include "folders/FolderFiles.h"
#include "folders/Folders.h"
#include "packet/Scanner.h"
#include "platform/DiscardQuestion.h"
#include "platform/Fatal.h"
#include "platform/Text.h"
#include "reader/MessageView.h"
#include "reply/Outbox.h"
#include "resources/Cues.h"
#include "resources/Ids.h"
#include "resources/MainLayout.h"
#include "resources/Menu.h"
#include "resources/Version.h"
#include "settings/SoundSettings.h"
#include "settings/SystemSettings.h"
#include "spelling/Spelling.h"
#include "taglines/Taglines.h"

namespace app {

namespace r = resources;
using platform::Buttons;

// Builds the main window around one shared RunState, takes it through start-up, and routes desktop
// events until the exit sequence ends it. Commands and list changes run through one command table
// under a Busy count; afterwards the base keeper's passMarks() runs and packets queued in
// m_requests are opened. The subsystems made in the constructor work on the same RunState and call
// back through the window's private host interfaces. setUp() must follow construction, since the
// queue is not drained before it sets m_started. destroy() sets m_ending first and m_destroyed
// last, and the handlers test these before they act.
std::optional<packet::Unpacking> unpackAhead(platform::Files& files, platform::Launcher& launcher) {
    // The paths and directories as the start-up makes them; where it would stop or ask, nothing
    // starts.
    settings::Paths paths;
    // The same order as in startUp(): the home first, then the defaults, then the saved settings.
    paths.setHome(files.currentDirectory());
    if (paths.home().empty()) return std::nullopt;
    setDefaultPaths(paths);
    std::string why;
    // The reason is dropped here, because prepareDirectories() meets the same failure later and
    // can put it to the user.
    if (!readPathSettings(files, paths, why) || !makeWorkingDirectories(files, paths, why))
        return std::nullopt;
    return PacketOpening::unpackAhead(files, launcher, paths);
}

// Builds in the order of need: the controls, the RunState on their list models, the host window,
// then the subsystems that are given references to these. The commands are bound last, when the
// objects their handlers use exist. No packet is opened here; that is left to setUp().
MainWindow::MainWindow(platform::WindowHost& host, const platform::Services& services,
                       platform::InstanceCheck instance, spelling::DictionarySource* dictionary)
    : m_host(host),
      m_services(services),
      m_instance(std::move(instance)),
      m_cues(services.sound, services.files) {
    // The child controls, in the order of the layout; hidden lists are models only.
    std::vector<platform::Control*> children;
    for (const r::MainControl& c : r::kMainLayout) {
        // The message area is the host's own edit area, reached through messageArea(). No control
        // is made for it, so control() throws for this id.
        if (c.id == r::ctl::kMessageArea) continue;
        // The two flags are independent: a hidden drop list gets both, a visible control of
        // another kind gets 0.
        const std::uint32_t styles = (c.kind == r::ControlKind::DropList ? r::style::kSorted : 0u) |
                                     (c.visible ? 0u : r::style::kHidden);
        m_controls.push_back(
            std::make_unique<platform::Control>(c.id, c.kind, std::string(c.label), styles, 0));
        // The raw pointer stays good while m_controls grows, because the vector moves its
        // unique_ptrs and not the controls.
        children.push_back(m_controls.back().get());
    }
    // The models are matched by position, so their order must follow the members of
    // packet::ListModels. An id that the layout lacks throws from control() while the window is
    // being built.
    m_run = std::make_unique<RunState>(packet::ListModels{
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
    m_cues.setListener(this);

    // The host window comes before the subsystems because several of them take the host or its
    // edit area in their constructors.
    m_host.create(*this, children, kBackground);
    // The cast is needed: make_unique would otherwise receive a MainWindow& and have to convert it
    // to a private base outside the class, which does not compile. The same holds for the other
    // casts of *this below.
    m_taglines = std::make_unique<taglines::TaglineStore>(m_services.ui, m_services.files, m_run->taglines,
                                                          static_cast<taglines::TaglineHost&>(*this));
    m_intake = std::make_unique<PacketOpening>(*m_run, m_services, m_host.editArea(),
                                               static_cast<IntakeHost&>(*this));
    m_base = std::make_unique<BaseKeeper>(*m_run, m_services, m_host);
    m_reader = std::make_unique<reader::Reader>(m_run->forReader(), m_services, m_cues, m_host,
                                                static_cast<packet::ShownScan&>(*this));
    m_textFiles = std::make_unique<reader::TextFiles>(m_run->forReader(), m_services, m_host, *m_reader);
    // A dictionary passed in stays the caller's. The fallback belongs to m_systemDictionary, which
    // is declared before m_speller and so is destroyed after it.
    if (!dictionary) {
        m_systemDictionary = std::make_unique<spelling::SystemDictionarySource>(
            spelling::SystemDictionarySource::localeFromEnvironment());
        dictionary = m_systemDictionary.get();
    }
    m_speller = std::make_unique<spelling::Speller>(m_run->spelling, m_run->lists.dictionary, m_run->paths,
                                                    m_services.ui, m_services.files, *dictionary);
    m_walk =
        std::make_unique<reader::WordWalk>(m_run->forReader(), m_services, m_host, *m_speller, *m_reader);
    m_composer = std::make_unique<reply::Composer>(m_run->forReply(), m_services, m_host.editArea(),
                                                   *m_taglines, static_cast<reply::ComposeHost&>(*this));
    m_host.setTitle(kTitle);
    // The window is centred: at 640 x 480 on a 1024 x 768 screen its corner lies at (192, 144).
    const platform::Size screen = m_host.screenSize();
    // Integer division truncates toward zero, so a small screen gives a negative place.
    m_host.setGeometry((screen.width - r::kMainWindowWidth) / 2, (screen.height - r::kMainWindowHeight) / 2,
                       r::kMainWindowWidth, r::kMainWindowHeight);
    bindCommands();
}

// Only the members are destroyed here. The export and the saving of the window size belong to
// destroy(), which must have been called before.
MainWindow::~MainWindow() = default;

// Searches the controls one by one and throws rather than give null, so that callers can use the
// reference at once.
platform::Control& MainWindow::control(int id) {
    for (auto& c : m_controls) {
        if (c->id() == id) return *c;
    }
    throw std::out_of_range("main window has no control " + std::to_string(id));
}

// The id must name a control with a list, since the pointer from list() is dereferenced as it is.
platform::ListModel& MainWindow::listModel(int id) {
    return *control(id).list();
}

// Fills the one table that command() and listSelectionChanged() run from: the window's own
// commands first, then those of each subsystem. The handlers refer to other members; m_commands is
// declared last in the class, so it is destroyed before the objects they use.
void MainWindow::bindCommands() {
    // This exit asks only about text that would be lost, while exitButton() plays a cue and wants
    // a confirmation first.
    m_commands.on(r::cmd::kExit, [this] {
        if (mayDiscard()) destroy();
    });
    m_commands.on(r::ctl::kExitButton, [this] { exitButton(); });
    m_commands.on(r::cmd::kUndo, [this] { messageArea().undo(); });
    m_commands.on(r::cmd::kSelectAll, [this] { messageArea().selectAll(); });
    RunState& run = *m_run;
    bindSettings(m_commands, run.paths, m_services, m_cues);
    m_intake->bind(m_commands);
    m_base->bind(m_commands);
    m_reader->bind(m_commands);
    m_textFiles->bind(m_commands);
    m_composer->bind(m_commands);
    m_walk->bind(m_commands);
    spelling::bind(m_commands, m_services, m_cues, *m_speller, messageArea());
    folders::bind(m_commands, run.source(), run.current, m_services, m_cues, m_host, *this);
    search::bind(m_commands, run.forSearch(), m_services, m_cues, *this);
    conferences::bind(m_commands, run.paths, run.info, run.lists.conferenceTable, m_services, m_cues);
    dialogs::bind(m_commands, run.paths, run.colours, m_services, m_cues, m_host, *this);
    taglines::bind(m_commands, m_services, m_cues, *m_taglines, messageArea());
}

// A failed start-up leaves m_started false, so requests that are still queued are not opened.
bool MainWindow::setUp() {
    bool running = false;
    {
        // The count keeps a packet asked for during the start-up in the queue. The block must end
        // before takeRequests(), which returns at once while m_busy is not 0.
        Busy busy(*this);
        running = startUp();
    }
    if (running) {
        m_started = true;
        takeRequests();
    }
    return running;
}

// The path is queued first in every case; takeRequests() decides whether it can be opened now.
void MainWindow::openRequested(const std::string& packetPath) {
    m_requests.push_back(packetPath);
    takeRequests();
}

// Its own Busy keeps a request that arrives while a packet opens from starting a second loop
// inside this one. That request joins the queue and is met by the loop already running.
void MainWindow::takeRequests() {
    if (!m_started || m_busy != 0) return;
    Busy busy(*this);
    // Both flags are read again before each packet, since an event handled while the last one was
    // opening may have ended the window.
    while (!m_requests.empty() && !m_destroyed && !m_ending) {
        // Copied and taken off the queue before the opening, during which openRequested() may add
        // to the deque.
        const std::string path = m_requests.front();
        m_requests.pop_front();
        m_host.activate();
        m_intake->openGivenPacket(path);
    }
}

// Goes from the instance check to the home, the settings, an empty run state, the directories, the
// base and at last the packet. False is returned only before m_base is opened, so a refused start
// has not touched the base.
bool MainWindow::startUp() {
    RunState& run = *m_run;
    // A second copy hands the packet it was given to the copy that runs, and ends; without one,
    // it says so and ends, with nothing else done.
    if (m_instance.state == platform::InstanceCheck::State::AnotherRuns) {
        // Without a packet to hand over, or without a running copy set, the plain message further
        // down is shown instead.
        if (!m_requests.empty() && m_runningCopy) {
            std::string why;
            if (m_runningCopy->askToOpen(m_requests.front(), why)) return false;
            m_services.ui.messageBox("Quorvale is already running!\r\nIt could not be asked to open\r\n" +
                                         m_requests.front() + ":\r\n" + why + ".",
                                     "Quorvale", Buttons::Ok);
            return false;
        }
        m_services.ui.messageBox("Quorvale is already running!", "Quorvale", Buttons::Ok);
        return false;
    }
    // Not knowing whether another copy runs is no ground to stop; the user is told and the start
    // goes on.
    if (m_instance.state == platform::InstanceCheck::State::Unknown) {
        m_services.ui.messageBox("Quorvale cannot make sure that it runs only once:\r\n" + m_instance.why +
                                     ".\r\nIt starts all the same.",
                                 "Quorvale", Buttons::Ok);
    }
    // The home comes first because the cues, the sound and window settings, the paths and the
    // taglines below are all set up from it.
    run.paths.setHome(m_services.files.currentDirectory());
    if (run.paths.home().empty()) {
        // Made from an empty home, every path would name a directory at the root.
        m_services.ui.messageBox(
            "Quorvale cannot find the directory it was started in\r\n"
            "(it may have been removed). Start it from a directory\r\n"
            "that exists, or name one with --home.",
            "Quorvale", Buttons::Ok);
        return false;
    }
    m_cues.setHome(run.paths.home());
    applyWindowSizing(true);
    std::string ignored;
    m_cues.useOwnSounds(settings::loadSoundSettings(m_services.files, run.paths.home(), ignored).ownSounds);
    // The defaults go in before the saved settings; the other way round they would overwrite them.
    setDefaultPaths(run.paths);
    loadPathSettings(m_services.files, run.paths);
    // Header fields, header record, body and packet information start empty.
    run.current.clearFields();
    run.current.header[0] = 0;
    run.info.clearTexts();
    run.current.body.clear();
    run.colours.reset();
    run.info.lastConferenceIndex = 0;
    run.place.reset();
    // The run starts in the personal view; PacketOpening::openPacket() leaves it when the packet
    // holds no personal mail.
    run.place.switchView(true);
    run.reader.colourView = true;
    run.lists.firstScan = true;
    run.place.rememberedFolder = 0;
    // The inbox is the source.
    run.place.source = packet::SourceKind::Inbox;
    run.place.currentFile = packet::kInboxFile;
    // The tagline store's generator is seeded from the clock; the tagline starts as the default.
    m_taglines->reset(run.paths.home(), static_cast<std::uint32_t>(
                                            std::chrono::system_clock::now().time_since_epoch().count()));
    m_host.setTitle("Quorvale v" + std::string(resources::kVersion));
    // The directories must stand before the leftovers are cleared, the base is opened and a packet
    // is unpacked.
    if (!prepareDirectories()) return false;
    removeLeftovers(m_services.files, run.paths);
    // Opened before the packet, because PacketOpening::openPacket() asks through baseKeepsMarks()
    // and reports through packetRead(), and m_base answers both.
    m_base->open();
    std::string given;
    // Only the first request belongs to the start-up. It leaves the queue so that setUp() does not
    // open it again; the others wait there for takeRequests().
    if (!m_requests.empty()) {
        given = m_requests.front();
        m_requests.pop_front();
    }
    m_intake->openPacketAtStartup(given);
    m_base->rebuildIfNew();
    return true;
}

// m_resizable starts false, so at start a setting that is off changes nothing and the
// constructor's centred geometry stands.
void MainWindow::applyWindowSizing(bool atStart) {
    const bool resizable =
        settings::loadSystemSettings(m_services.files, m_run->paths.home()).resizableWindow;
    if (resizable == m_resizable) return;
    m_resizable = resizable;
    m_host.setResizable(resizable);
    if (resizable && !atStart) return;
    // Reached at start with the setting on, or later when it is turned off. The fixed size serves
    // the second case, and the first when no size was saved.
    platform::Size size{r::kMainWindowWidth, r::kMainWindowHeight};
    const platform::Size screen = m_host.screenSize();
    // With a minimum of 640 x 480 and a screen of 1024 x 768, a saved 1600 x 300 becomes 1024 x
    // 480. The minimum is applied last, so it wins on a screen smaller than the window.
    if (const auto saved = settings::loadWindowSize(m_services.files, m_run->paths.home());
        saved && resizable) {
        // Never larger than the screen now, never smaller than the window is made.
        size = {std::max(r::kMainWindowWidth, std::min(saved->width, screen.width)),
                std::max(r::kMainWindowHeight, std::min(saved->height, screen.height))};
    }
    // Centred with the size just found: 1024 x 480 on a 1024 x 768 screen is placed at (0, 144).
    m_host.setGeometry((screen.width - size.width) / 2, (screen.height - size.height) / 2, size.width,
                       size.height);
}

// The reader gets the growth over the fixed size, not the size itself: 800 x 600 over 640 x 480
// gives 160 and 120.
void MainWindow::resized(platform::Size outer) {
    // The constructor creates the host window before m_reader, so a resize that arrives in between
    // has no reader to go to.
    if (!m_reader) return;
    m_reader->setGrowth(outer.width - r::kMainWindowWidth, outer.height - r::kMainWindowHeight);
    m_host.invalidate();
}

void MainWindow::makeWorkingDirectories() {
    // The set-up made them; this runs again for the packet step only.
    std::string why;
    // The app:: is needed, since the plain name would find this member and not the free function.
    if (!app::makeWorkingDirectories(m_services.files, m_run->paths, why))
        m_services.ui.messageBox(why + ".", "Quorvale", Buttons::Ok);
}

// True when the directories can be made, at once or with the defaults after a Yes. The defaults go
// into this run's paths only and are not saved here. A No and a second failure both end in the
// last message and false.
bool MainWindow::prepareDirectories() {
    settings::Paths& paths = m_run->paths;
    std::string why;
    if (app::makeWorkingDirectories(m_services.files, paths, why)) return true;
    // Saved paths that cannot serve would end every start: the defaults are offered instead.
    if (m_services.ui.messageBox(
            why + ".\r\nUse the default paths this time?\r\n(Setup, Paths changes them for good.)",
            "Quorvale", Buttons::YesNo) == platform::answer::kYes) {
        setDefaultPaths(paths);
        if (app::makeWorkingDirectories(m_services.files, paths, why)) return true;
        m_services.ui.messageBox(why + ".", "Quorvale", Buttons::Ok);
    }
    m_services.ui.messageBox("Quorvale cannot run without its QWK, REP and WORK directories.", "Quorvale",
                             Buttons::Ok);
    return false;
}

void MainWindow::packetRead() {
    m_base->packetOpened();
}

packet::ScanResult MainWindow::scanShown() {
    return runLoader(m_run->source(), m_services);
}

void MainWindow::loadCurrentMessage() {
    m_reader->loadCurrentMessage();
}

bool MainWindow::openSource(const std::string& name, packet::SourceKind kind, const std::string& file) {
    return m_reader->openSource(name, kind, file);
}

bool MainWindow::showBaseMessage(messagebase::MessageId id) {
    return m_reader->showBaseMessage(id);
}

// Gives 0 when no message is shown, when the base's list has no such position, and for a source
// other than the base or the inbox.
messagebase::MessageId MainWindow::shownBaseId() {
    const RunState& run = *m_run;
    const packet::Place& st = run.place;
    // entry() counts within the view in force; ordinal() turns it into a position in the whole
    // index, negative when there is none.
    const platform::ListIndex ordinal = run.lists.index.ordinal(st.personalView(), st.entry());
    if (ordinal < 0) return 0;
    if (st.source == packet::SourceKind::Base) {
        const auto& ids = run.reader.base.messages;
        return static_cast<std::size_t>(ordinal) < ids.size() ? ids[static_cast<std::size_t>(ordinal)] : 0;
    }
    if (st.source != packet::SourceKind::Inbox) return 0;
    const packet::MessageRecord& r = run.lists.index[ordinal];
    // One conference and number pair is asked for, and front() relies on at least one answer
    // coming back.
    return m_run->base.locate(run.info.boardId, {{r.conference, r.number}}).front().id;
}

void MainWindow::twitsChanged() {
    m_reader->twitsChanged();
}

void MainWindow::showPacketInformation() {
    m_reader->showPacketInformation();
}

void MainWindow::applySelectionMode() {
    m_taglines->applySelectionMode();
}

void MainWindow::wordListCheck() {
    m_speller->checkWordList();
}

void MainWindow::walkWords(int end) {
    m_walk->run(end);
}

void MainWindow::openTaglineManager() {
    taglines::runManager(*m_taglines, m_services, m_cues);
}

int MainWindow::shownConference() {
    return m_run->current.conference;
}

// While a new message is written the text is given as empty, since the message area then holds the
// user's writing and not the message shown.
taglines::ShownMessage MainWindow::shownMessage() {
    const packet::CurrentMessage& shown = m_run->current;
    return {shown.conference, platform::text::trimTrailingBlanks(shown.shown(packet::LongFields::kSubject)),
            shown.writingNew ? std::string() : messageArea().text()};
}

std::vector<packet::FolderFile> MainWindow::folders() {
    return folders::folderTitles(m_services.files, m_run->paths.home());
}

void MainWindow::redrawHeader() {
    // While a message is written, the panel shows its addressing.
    const reply::Draft& draft = m_run->draft;
    // The draft counts only while it is in force for the current message's serial. Otherwise the
    // writing state is cleared, and the panel shows the message's own header again.
    if (draft.inForce(m_run->current.serial)) {
        m_run->reader.writing =
            reader::ReaderState::Writing{draft.to, draft.from, draft.subject, draft.conferenceDescription};
    } else {
        m_run->reader.writing.reset();
    }
    m_reader->paintHeaderPanel();
}

void MainWindow::outboxChanged(bool replacedShown) {
    RunState& run = *m_run;
    // The lists describe the source in view, so a change to the outbox matters here only while the
    // outbox is that source.
    if (run.place.source != packet::SourceKind::Outbox) return;
    // The lists describe the outbox as it now is; the place in them stays.
    const bool personal = run.place.personalView();
    // View and entry are noted before resetHeaderLists(), which is handed the place as well as the
    // lists.
    const platform::ListIndex entry = run.place.entry();
    packet::resetHeaderLists(run.lists, run.place);
    if (const auto outcome = packet::scanCurrentFile(run.source(), m_services.files, {});
        !outcome.failure.empty())
        platform::fatalFileError(outcome.failure);
    // An emptied outbox has no entry to go back to; past this point the size below is at least 1.
    if (run.place.messageCount() <= 0) return;
    // The personal view is kept only if it still has messages; otherwise the full list takes over.
    const bool inPersonal = personal && run.place.personalCount() > 0;
    const platform::ListIndex size = inPersonal ? run.place.personalCount() : run.place.messageCount();
    // The entry is held within the new size: entry 4 of a list that has shrunk to 4 messages
    // becomes 3, the new last one.
    run.place.switchView(inPersonal, std::min<platform::ListIndex>(entry, size - 1));
    // Only a replaced message is loaded again; otherwise the header panel alone is painted and the
    // text stays.
    if (replacedShown) {
        loadCurrentMessage();
    } else {
        m_reader->paintHeaderPanel();
    }
}

void MainWindow::redrawText() {
    if (m_run->reader.colourView) m_reader->paintColourView();
}

void MainWindow::exitButton() {
    m_cues.play(r::cue::kExit);
    // The order of the tests matters: the question about unsaved writing comes only after OK.
    if (m_services.ui.messageBox("Send the Quorvale on his way?", "Quorvale", Buttons::OkCancel) ==
            platform::answer::kOk &&
        mayDiscard()) {
        destroy();
    }
}

bool MainWindow::mayDiscard() {
    return platform::mayDiscard(messageArea(), m_services.ui);
}

// The Busy keeps queued packets from opening under the question. A close that comes while
// destroy() waits for the export finds m_ending set and asks nothing. If the user keeps the
// window, the requests that waited are opened.
void MainWindow::closeRequested() {
    {
        Busy busy(*this);
        if (!m_destroyed && !m_ending && mayDiscard()) destroy();
    }
    takeRequests();
}

// m_ending turns away a second call made while the export waits. m_destroyed is set only
// afterwards, so paint() still works until then.
void MainWindow::destroy() {
    if (m_destroyed || m_ending) return;
    // The window goes on painting while the export waits for the archiver.
    m_ending = true;
    // As sent mail, from the outbox as it is before it is packed; the base has it before the
    // program ends.
    m_base->passMarks();
    m_base->importOutbox();
    // The size is read while the host window still exists.
    if (m_resizable) {
        // The size to open at next time; a home that cannot keep it opens at 640 x 480.
        const platform::Size outer = m_host.outerSize();
        std::string ignored;
        settings::saveWindowSize(m_services.files, m_run->paths.home(), {outer.width, outer.height}, ignored);
    }
    reply::exportAtExit(m_services.files, m_services.ui, m_services.launcher, m_run->paths, m_run->info);
    // Set before the host window goes, so that events arriving during its destruction are dropped.
    m_destroyed = true;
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
    {
        // The Busy must end before takeRequests() below. In a command run from within another, the
        // outer count remains, so the queue waits for the outermost one.
        Busy busy(*this);
        m_commands.run(id);
    }
    m_base->passMarks();
    takeRequests();
}

// Follows the same steps as command(), but with the table's list handlers.
void MainWindow::listSelectionChanged(int id) {
    if (m_destroyed) return;
    {
        Busy busy(*this);
        m_commands.runList(id);
    }
    m_base->passMarks();
    takeRequests();
}

void MainWindow::mousePressed(platform::MouseButton button, platform::Point at) {
    if (m_destroyed) return;
    // Only the left button passes its position on; other buttons turn to the colour text wherever
    // the pointer is.
    if (button == platform::MouseButton::Left) {
        m_reader->viewEditBox(at);
    } else {
        m_reader->viewColourText();
    }
}

void MainWindow::wheelTurned(platform::Point at, int notches) {
    constexpr int kLinesPerNotch = 3;
    // Negative lines go towards the start, as with PageUp, so 2 notches scroll by -6. The wheel
    // counts only over the colour area.
    if (!m_destroyed && m_run->reader.colourArea.contains(at))
        m_reader->scrollColourView(-notches * kLinesPerNotch);
}

void MainWindow::keyPressed(platform::Key key) {
    if (m_destroyed) return;
    using platform::Key;
    const int page = m_reader->colourPage();
    // Home and End go as far as the text goes.
    const int far = 1 << 24;
    // The last branch takes each key not named before it, so a further key sent here would scroll
    // down one line. 1 << 24 is 16777216 lines, which leaves ample room in an int when a position
    // is added.
    const int lines = key == Key::PageUp     ? -page
                      : key == Key::PageDown ? page
                      : key == Key::Home     ? -far
                      : key == Key::End      ? far
                      : key == Key::Up       ? -1
                                             : 1;
    m_reader->scrollColourView(lines);
}

}  // namespace app
