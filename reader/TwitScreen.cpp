// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/TwitScreen.h"

#include "packet/BlockStream.h"
#include "packet/HeaderRecord.h"
#include "packet/Scanner.h"

namespace reader {

TwitScreen::TwitScreen(const ReaderRun& run, platform::Files& files) : m_run(run), m_files(files) {
    m_run.lists.messages.addMarks(this);
}

TwitScreen::~TwitScreen() {
    m_run.lists.messages.removeMarks(this);
}

void TwitScreen::reload() {
    m_loaded = false;
    m_current = false;
    m_run.lists.messages.marksChanged();
}

void TwitScreen::refresh() const {
    const packet::MessageIndex& index = m_run.lists.index;
    if (!m_loaded) {
        std::string why;
        // A list that cannot be read screens nothing; the twits dialog says why.
        m_twits = settings::loadTwits(m_files, m_run.paths.home(), why).value_or(settings::TwitList{});
        m_loaded = true;
        m_current = false;
    }
    if (upToDate()) return;
    m_current = true;
    m_revision = index.revision();
    m_hidden = 0;
    m_screened.assign(static_cast<std::size_t>(index.size()), false);
    // The views are told once the marks are known.
    struct Told {
        platform::ListModel& list;
        ~Told() { list.marksChanged(); }
    } told{m_run.lists.messages};
    if (m_twits.empty() || index.size() == 0) return;
    const std::string path = packet::currentFilePath(m_files, m_run.paths, m_run.place);
    std::string why;
    const auto file = path.empty() ? nullptr : m_files.openRead(path, why);
    if (!file) return;
    // The index is in file order: one pass forward through the file.
    packet::BlockStream in(*file);
    namespace h = packet::header;
    for (platform::ListIndex i = 0; i < index.size(); ++i) {
        const unsigned char* record = in.at(index[i].offset(), h::kSize);
        if (!record) break;
        // A field longer than the header holds is looked at whole, as the panel shows it.
        const packet::LongFields longs =
            index[i].has(packet::flag::kLongFields) ? m_run.lists.lines.longFields(i) : packet::LongFields{};
        const auto field = [&](packet::LongFields::Field f, h::Field inHeader) {
            return longs.text[f].empty() ? h::fieldView(record, inHeader) : longs.text[f];
        };
        if (m_twits.screens(field(packet::LongFields::kTo, h::kTo),
                            field(packet::LongFields::kFrom, h::kFrom),
                            field(packet::LongFields::kSubject, h::kSubject))) {
            m_screened[static_cast<std::size_t>(i)] = true;
            ++m_hidden;
        }
    }
}

bool TwitScreen::screened(platform::ListIndex ordinal) const {
    refresh();
    return ordinal >= 0 && static_cast<std::size_t>(ordinal) < m_screened.size() &&
           m_screened[static_cast<std::size_t>(ordinal)];
}

platform::ListIndex TwitScreen::hidden() const {
    refresh();
    return m_hidden;
}

bool TwitScreen::upToDate() const {
    const packet::MessageIndex& index = m_run.lists.index;
    return m_loaded && m_current && m_revision == index.revision() &&
           m_screened.size() == static_cast<std::size_t>(index.size());
}

platform::ListMark TwitScreen::markAt(platform::ListIndex entry) const {
    // Drawing never reads the file: marks of a list not worked out yet are left off until the
    // reader asks (after every load), which tells the views again.
    if (!upToDate() || entry < 0 || static_cast<std::size_t>(entry) >= m_screened.size())
        return platform::mark::kNone;
    return m_screened[static_cast<std::size_t>(entry)] ? platform::mark::kScreened : platform::mark::kNone;
}

}  // namespace reader
