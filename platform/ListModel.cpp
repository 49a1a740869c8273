#include "platform/ListModel.h"

#include <algorithm>

#include "platform/Text.h"

namespace platform {

namespace {
const std::string kEmpty;

bool lessIgnoringCase(std::string_view a, std::string_view b) { return text::compareIgnoringCase(a, b) < 0; }
}  // namespace

std::size_t ListModel::sortedPlace(std::string_view text) const {
    if (m_ordered) {
        auto it = std::upper_bound(m_items.begin(), m_items.end(), text,
                                   [](std::string_view t, const std::string& e) { return lessIgnoringCase(t, e); });
        return static_cast<std::size_t>(it - m_items.begin());
    }
    // Out of order: the place after the last entry that does not sort after the text.
    std::size_t place = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!lessIgnoringCase(text, m_items[i])) place = i + 1;
    }
    return place;
}

bool ListModel::inOrderAt(std::size_t i) const {
    if (i > 0 && lessIgnoringCase(m_items[i], m_items[i - 1])) return false;
    if (i + 1 < m_items.size() && lessIgnoringCase(m_items[i + 1], m_items[i])) return false;
    return true;
}

void ListModel::notify(Change change, int at) {
    ++m_revision;
    if (m_observer) m_observer(change, at);
}

int ListModel::add(std::string text) {
    if (!m_sorted) return insert(-1, std::move(text));
    const std::size_t place = sortedPlace(text);
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(place), std::move(text));
    const int at = static_cast<int>(place);
    if (m_selected >= at) ++m_selected;
    notify(Change::Inserted, at);
    return at;
}

int ListModel::insert(int at, std::string text) {
    if (at < -1) return -1;
    if (at == -1 || at > count()) at = count();
    m_items.insert(m_items.begin() + at, std::move(text));
    if (m_sorted && m_ordered && !inOrderAt(index(at))) m_ordered = false;
    if (m_selected >= at) ++m_selected;
    notify(Change::Inserted, at);
    return at;
}

void ListModel::addMany(std::vector<std::string> texts) {
    if (texts.empty()) return;
    if (!m_sorted || !m_ordered) {
        for (std::string& t : texts) add(std::move(t));
        return;
    }
    // A stable sort keeps equal newcomers in arrival order, and the merge puts them
    // after equal entries already listed: exactly what adding them one by one gives.
    std::stable_sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        return lessIgnoringCase(a, b);
    });
    const std::string selected = selectedText();
    const int oldSelected = m_selected;
    std::vector<std::string> merged;
    merged.reserve(m_items.size() + texts.size());
    std::size_t i = 0;
    std::size_t j = 0;
    int newSelected = -1;
    while (i < m_items.size() || j < texts.size()) {
        const bool takeOld = j == texts.size() || (i < m_items.size() && !lessIgnoringCase(texts[j], m_items[i]));
        if (takeOld) {
            if (static_cast<int>(i) == oldSelected) newSelected = static_cast<int>(merged.size());
            merged.push_back(std::move(m_items[i++]));
        } else {
            merged.push_back(std::move(texts[j++]));
        }
    }
    m_items = std::move(merged);
    m_selected = newSelected;
    notify(Change::Reset, -1);
}

bool ListModel::remove(int at) {
    if (at < 0 || at >= count()) return false;
    m_items.erase(m_items.begin() + at);
    if (m_selected == at) {
        m_selected = -1;
    } else if (m_selected > at) {
        --m_selected;
    }
    if (m_items.empty()) m_ordered = true;
    notify(Change::Removed, at);
    return true;
}

void ListModel::clear() {
    m_items.clear();
    m_items.shrink_to_fit();
    m_selected = -1;
    m_ordered = true;
    notify(Change::Reset, -1);
}

const std::string& ListModel::textAt(int at) const {
    if (at < 0 || at >= count()) return kEmpty;
    return m_items[index(at)];
}

void ListModel::setSelection(int at) {
    const int next = (at < 0 || at >= count()) ? -1 : at;
    if (next == m_selected) return;
    m_selected = next;
    notify(Change::Selection, next);
}

int ListModel::indexOfPrefix(std::string_view text, int from) const {
    const std::size_t start = from < 0 ? 0 : index(from);
    if (start == 0 && m_sorted && m_ordered) {
        auto it = std::lower_bound(m_items.begin(), m_items.end(), text,
                                   [](const std::string& e, std::string_view t) { return lessIgnoringCase(e, t); });
        if (it != m_items.end() && text::startsWithIgnoringCase(*it, text)) return static_cast<int>(it - m_items.begin());
        return -1;
    }
    for (std::size_t i = start; i < m_items.size(); ++i) {
        if (text::startsWithIgnoringCase(m_items[i], text)) return static_cast<int>(i);
    }
    return -1;
}

int ListModel::indexOfExact(std::string_view text, int from) const {
    const std::size_t start = from < 0 ? 0 : index(from);
    if (start == 0 && m_sorted && m_ordered) {
        auto it = std::lower_bound(m_items.begin(), m_items.end(), text,
                                   [](const std::string& e, std::string_view t) { return lessIgnoringCase(e, t); });
        if (it != m_items.end() && text::equalsIgnoringCase(*it, text)) return static_cast<int>(it - m_items.begin());
        return -1;
    }
    for (std::size_t i = start; i < m_items.size(); ++i) {
        if (text::equalsIgnoringCase(m_items[i], text)) return static_cast<int>(i);
    }
    return -1;
}

int ListModel::findPrefix(std::string_view text, int from) {
    const int at = indexOfPrefix(text, from);
    if (at >= 0) setSelection(at);
    return at;
}

int ListModel::findExact(std::string_view text, int from) {
    const int at = indexOfExact(text, from);
    if (at >= 0) setSelection(at);
    return at;
}

}  // namespace platform
