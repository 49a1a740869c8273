// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/NameLists.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/Text.h"

namespace packet {

namespace {

// The texts a list holds, ignoring case, and those still to be added to it in one go.
class DistinctTexts {
  public:
    explicit DistinctTexts(const platform::ListModel& list) {
        for (int i = 0; i < list.count(); ++i) m_seen.insert(folded(list.textAt(i)));
    }
    void offer(std::string_view text, platform::Encoding encoding) {
        if (!m_seen.insert(folded(text)).second) return;
        m_pending.emplace_back(text);
        m_encodings.push_back(encoding);
    }
    void addTo(platform::ListModel& list) { list.addMany(m_pending, m_encodings); }

  private:
    static std::string folded(std::string_view text) {
        std::string out(text);
        for (char& c : out) c = static_cast<char>(platform::text::foldAscii(static_cast<unsigned char>(c)));
        return out;
    }

    std::unordered_set<std::string> m_seen;
    std::vector<std::string> m_pending;
    std::vector<platform::Encoding> m_encodings;
};

void offerAll(DistinctTexts& list, const FieldTexts& texts, FieldTexts::Id count) {
    for (FieldTexts::Id i = 0; i < count; ++i)
        list.offer(platform::text::withoutTrailingBlanks(texts.text(i)), texts.encoding(i));
}

}  // namespace

void NameLists::keep(const MessageLines& lines) {
    m_pending = true;
    m_names = lines.names().size();
    m_subjects = lines.subjects().size();
}

void NameLists::fill(const MessageLines& lines, platform::ListModel& namesList,
                     platform::ListModel& subjectsList) const {
    if (!m_pending) return;
    m_pending = false;
    // The texts in the order they first came are the names in the order the scan met them;
    // each is added unless one equal to it, ignoring case, was added before.
    DistinctTexts names(namesList);
    offerAll(names, lines.names(), m_names);
    names.addTo(namesList);
    DistinctTexts subjects(subjectsList);
    offerAll(subjects, lines.subjects(), m_subjects);
    subjects.addTo(subjectsList);
}

}  // namespace packet
