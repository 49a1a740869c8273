#include "reader/Reader.h"

#include <charconv>

#include "folders/FolderFiles.h"
#include "packet/MessageBody.h"
#include "packet/MessageLine.h"
#include "packet/Scanner.h"
#include "platform/Fatal.h"
#include "reader/MessageView.h"
#include "resources/Cues.h"
#include "resources/Templates.h"

namespace reader {

using packet::CurrentMessage;
using platform::Buttons;
namespace cue = resources::cue;

namespace {

std::int64_t parseOffset(std::string_view text) {
    std::int64_t v = -1;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), v);
    return (err != std::errc() || end != text.data() + text.size()) ? -1 : v;
}

}  // namespace

int Reader::offsetIndex(std::string_view text) const {
    // The offsets are listed in file order, so ascending: search by halves, and fall back to
    // a walk should the order ever not hold.
    const platform::ListModel& offsets = m_c.lists.offsets;
    const std::int64_t wanted = parseOffset(text);
    if (wanted >= 0) {
        int lo = 0;
        int hi = offsets.count();
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (parseOffset(offsets.textAt(mid)) < wanted) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        if (lo < offsets.count() && offsets.textAt(lo) == text) return lo;
    }
    return offsets.indexOfExact(text);
}

void Reader::setConferenceDescription() {
    const std::string number = std::to_string(m_c.state.current.conference);
    // Whole numbers only: conference 1 is never found under 10.
    if (m_c.lists.confNumbers.findExact(number) < 0) return;
    m_c.lists.confDescriptions.setSelection(m_c.lists.confNumbers.selectedIndex());
    m_c.state.current.conferenceDescription = m_c.lists.confDescriptions.selectedText().substr(0, 25);
}

void Reader::loadCurrentMessage() {
    packet::ReaderState& st = m_c.state;
    area().setVisible(false);
    area().clear();
    const std::string path = packet::currentFilePath(m_c.files, m_c.paths, st);
    if (path.empty() || !m_c.files.exists(path)) return;
    const platform::ListModel& list = st.personalView ? m_c.lists.personal : m_c.lists.offsets;
    const std::int64_t index = st.position - 1;
    if (index < 0 || index >= list.count()) {
        // No message at this place: nothing is read and the area stays empty.
        if (st.colourView) {
            paintColourView();
        } else {
            area().setVisible(true);
        }
        return;
    }
    const std::int64_t offset = parseOffset(list.textAt(static_cast<int>(index)));
    std::string why;
    auto file = m_c.files.openRead(path, why);
    if (!file) platform::fatalFileError("Cannot open " + path + ": " + why);
    const std::int64_t read =
        offset < 0 ? -1 : packet::readMessageAt(*file, offset, st.blankBody, st.current);
    if (read < 0) {
        platform::fatalFileError("Cannot read the message at offset " +
                                 std::string(list.textAt(static_cast<int>(index))) + " of " + path);
    }
    file.reset();
    setConferenceDescription();
    showBody(static_cast<std::size_t>(read));
    paintHeaderPanel();
    if (st.colourView) {
        paintColourView();
    } else {
        area().setVisible(true);
    }
    selectCurrentEntries();
    afterLoadChecks();
}

void Reader::showBody(std::size_t readLength) {
    const packet::BodyLines body = packet::splitBody(m_c.state.current.body, readLength);
    if (body.cleaned) {
        m_c.ui.messageBox(
            "This message contains one or more\r\nnull (ascii 0) characters. Please notify\r\nthe sender of "
            "this "
            "message that his application\r\nmay have a problem (bug). Thank you!\r\n",
            "Quorvale", Buttons::Ok);
    }
    for (const std::string& line : body.lines) {
        area().insert(line);
        area().insert("\r\n");
    }
}

void Reader::afterLoadChecks() {
    packet::ReaderState& st = m_c.state;
    const CurrentMessage& cur = st.current;
    // The same test as the personal list's: the user's name as whole words in the To field.
    if (packet::isAddressedTo(cur.fields[CurrentMessage::kTo], m_c.info.userName()) && st.position != 1 &&
        !st.personalView) {
        m_c.cues.play(cue::kPersonal, m_c.cueListener);
    } else if (cur.conference != st.lastConference && st.position != 1) {
        st.lastConference = cur.conference;
        m_c.cues.play(cue::kConferenceChange, m_c.cueListener);
    }
    // Line by line, the kind found last wins; within a line PCBoard over RIP over ANSI.
    enum class Graphics { None, Ansi, Rip, PcBoard } found = Graphics::None;
    const std::string text = area().text();
    const std::string_view all(text);
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t end = all.find("\r\n", start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = all.substr(start, end - start);
        if (line.find("\x1B[") != std::string_view::npos) found = Graphics::Ansi;
        if (line.find("!|") != std::string_view::npos) found = Graphics::Rip;
        if (line.find("@X") != std::string_view::npos) found = Graphics::PcBoard;
        start = end + 2;
    }
    const char* says = found == Graphics::Ansi      ? "ANSI detected!"
                       : found == Graphics::Rip     ? "RIP detected!"
                       : found == Graphics::PcBoard ? "PCBoard detected!"
                                                    : nullptr;
    if (says) m_c.ui.messageBox(says, "", Buttons::Ok);
}

void Reader::selectCurrentEntries() {
    packet::ReaderState& st = m_c.state;
    packet::HeaderLists& l = m_c.lists;
    const int index = static_cast<int>(st.position - 1);
    if (st.personalView) {
        l.personal.setSelection(index);
        const int at = offsetIndex(l.personal.selectedText());
        if (at >= 0) {
            l.offsets.setSelection(at);
            l.messages.setSelection(at);
        }
    } else {
        l.messages.setSelection(index);
    }
    // The description was cut to 25: the whole text first, else the entry it begins.
    l.conferences.findNamed(st.current.conferenceDescription);
}

void Reader::chooseSource() {
    platform::ListModel& sources = m_c.lists.sources;
    if (sources.empty() || sources.selectedIndex() < 0) return;
    const std::string text = sources.selectedText().substr(0, 25);
    packet::ReaderState& st = m_c.state;
    st.rememberedFolder = sources.selectedIndex();
    packet::resetHeaderLists(m_c.lists, st);
    if (text.find("INBOX") != std::string::npos) {
        st.source = packet::SourceKind::Inbox;
        st.currentFile = "MESSAGES.DAT";
    } else if (text.find("OUTBOX") != std::string::npos) {
        st.source = packet::SourceKind::Outbox;
        st.currentFile = m_c.info.outboxName;
    } else {
        st.source = packet::SourceKind::Folder;
        st.currentFile = folders::folderFileName(text);
    }
    packet::runLoader(loaderContext());
    if (st.messageCount == 0) {
        m_c.ui.messageBox("That database has no messages yet!!", "Quorvale", Buttons::Ok);
    } else {
        loadCurrentMessage();
    }
}

void Reader::goToConference() {
    packet::ReaderState& st = m_c.state;
    st.personalView = false;
    const int at = offsetIndex(m_c.lists.firstMessages.textAt(m_c.lists.conferences.selectedIndex()));
    if (at < 0) return;
    m_c.lists.offsets.setSelection(at);
    st.position = at + 1;
    loadCurrentMessage();
}

void Reader::goToMessage() {
    packet::ReaderState& st = m_c.state;
    st.personalView = false;
    st.position = m_c.lists.messages.selectedIndex() + 1;
    loadCurrentMessage();
}

void Reader::viewPersonal() {
    packet::ReaderState& st = m_c.state;
    if (st.personalCount <= 0) {
        m_c.ui.messageBox("No Personal Mail!", "Quorvale", Buttons::Ok);
        return;
    }
    st.personalView = true;
    st.position = 1;
    loadCurrentMessage();
}

void Reader::viewOther() {
    m_c.state.personalView = false;
    m_c.state.position = 1;
    loadCurrentMessage();
}

void Reader::next() {
    packet::ReaderState& st = m_c.state;
    if (!st.personalView) {
        if (st.position < st.messageCount) {
            ++st.position;
            loadCurrentMessage();
        } else {
            m_c.cues.play(cue::kEndOfList, m_c.cueListener);
        }
        return;
    }
    if (st.position < st.personalCount) {
        ++st.position;
        loadCurrentMessage();
        return;
    }
    st.personalView = false;
    st.position = 1;
    m_c.cues.play(cue::kEndOfList, m_c.cueListener);
    m_c.ui.messageBox("End of personal messages.", "Quorvale", Buttons::Ok);
    loadCurrentMessage();
}

void Reader::last() {
    packet::ReaderState& st = m_c.state;
    if (st.position > 1) {
        --st.position;
        loadCurrentMessage();
    } else {
        m_c.cues.play(cue::kEndOfList, m_c.cueListener);
    }
}

void Reader::notWorkingYet() {
    m_c.ui.messageBox("Not working yet!", "", Buttons::Ok);
}

void Reader::viewColourText() {
    m_c.state.colourView = true;
    area().setVisible(false);
    m_c.window.invalidate();
}

void Reader::viewEditBox() {
    m_c.state.colourView = false;
    area().setVisible(true);
    m_c.window.show();
}

void Reader::paintHeaderPanel() {
    view::paintHeaderPanel(m_c.window.canvas(), m_c.state);
}

void Reader::paintColourView() {
    view::paintColourView(m_c.window.canvas(), m_c.state, area(), m_c.colours);
}

void Reader::paint() {
    paintHeaderPanel();
    if (m_c.state.colourView) paintColourView();
}

void Reader::showPacketInformation() {
    m_c.cues.play(cue::kPacketInfo, m_c.cueListener);
    platform::Dialog dialog(resources::kInfo);
    platform::TransferBuffer buffer;
    for (int i = 0; i < packet::PacketInfo::kCount; ++i) {
        buffer.addText(resources::kInfoFirstValue + i, packet::PacketInfo::kTextMax + 1,
                       m_c.info.texts[static_cast<std::size_t>(i)]);
    }
    dialog.setTransfer(&buffer);
    m_c.ui.execute(dialog);
}

}  // namespace reader
