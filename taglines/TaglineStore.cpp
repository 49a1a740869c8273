#include "taglines/TaglineStore.h"

#include "platform/Fatal.h"

namespace taglines {

namespace {
constexpr const char* kDefaults[] = {
    "Offline and proud of it, every single night.", "My other computer is a bulletin board.",
    "Read it slowly: it came a long way to you.",   "Reply in haste, repent at your leisure.",
    "Packets in, replies out, and nobody waits.",   "Every message deserves a second reading.",
    "I quote, therefore I am. Mostly in green.",    "Carrier detected. Coffee is now required.",
    "Mail call! The modem sang to me tonight.",     "Brevity is the soul of a good reply.",
    "Keep your taglines short, your threads long.", "Written offline, read online, loved anywhere.",
};
}  // namespace

std::vector<std::string> TaglineStore::defaultLines() {
    return {std::begin(kDefaults), std::end(kDefaults)};
}

const char* TaglineStore::defaultTagline() {
    return "Quorvale: the mail waits offline, and so do I.";
}

void TaglineStore::reset(const std::string& home, std::uint32_t seed) {
    m_home = home;
    m_state = {Options{}, defaultTagline()};
    m_random.seed(seed);
}

void TaglineStore::applySelectionMode() {
    if (m_state.options.mode == SelectionMode::AtRandom) randomPick();
}

std::vector<std::string> TaglineStore::readLines(const std::string& file) {
    std::string why;
    const auto lines = platform::readLines(m_files, file, kTaglineMax + 1, why);
    if (!lines) platform::fatalFileError("Cannot read " + file + ": " + why);
    if (lines->empty()) return {std::string()};
    return *lines;
}

void TaglineStore::randomPick() {
    auto file = m_files.lookup(m_home, kTaglineFile);
    if (!file) {
        createDefaultFile();
        file = path();
    }
    const std::size_t n = readLines(*file).size();
    const std::size_t k = std::uniform_int_distribution<std::size_t>(1, n)(m_random);
    m_state.current = kFallback;
    // The file is read again: what it holds now is what is picked from.
    const std::vector<std::string> again = readLines(*file);
    if (k <= again.size()) m_state.current = again[k - 1];
}

void TaglineStore::createDefaultFile() {
    m_ui.messageBox("Tagline file 'qv.tag' not found.\r\nCreating default tagline file!", "Quorvale",
                    platform::Buttons::Ok);
    std::string bytes;
    for (const std::string& line : defaultLines()) bytes += line + "\r\n";
    std::string why;
    if (!platform::writeWhole(m_files, path(), bytes, why))
        platform::fatalFileError("Cannot write " + path() + ": " + why);
}

}  // namespace taglines
