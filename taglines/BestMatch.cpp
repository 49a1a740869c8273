#include "taglines/BestMatch.h"

#include <algorithm>
#include <unordered_map>

#include "platform/Text.h"

namespace taglines {

namespace {
bool isLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Calls `word` with each word of the text long enough to count, lower-cased into `buffer`.
template <typename Word>
void eachWord(std::string_view text, std::string& buffer, Word&& word) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !isLetter(static_cast<unsigned char>(text[i]))) ++i;
        const std::size_t start = i;
        while (i < text.size() && isLetter(static_cast<unsigned char>(text[i]))) ++i;
        if (i - start < kMatchWordMin) continue;
        buffer.assign(text.substr(start, i - start));
        for (char& c : buffer) c = static_cast<char>(platform::text::foldAscii(static_cast<unsigned char>(c)));
        word(buffer);
    }
}
}  // namespace

std::vector<std::size_t> bestMatches(const std::vector<std::string>& lines, std::string_view subject,
                                     std::string_view body) {
    // Each word of the message gets a number; a line counts the numbers it holds, once each.
    std::unordered_map<std::string, std::size_t> words;
    std::string buffer;
    const auto collect = [&words](const std::string& w) { words.emplace(w, words.size()); };
    eachWord(subject, buffer, collect);
    eachWord(body, buffer, collect);
    std::vector<std::size_t> best;
    if (words.empty()) return best;
    std::size_t most = 0;
    std::vector<std::size_t> seen;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        seen.clear();
        eachWord(lines[at], buffer, [&](const std::string& w) {
            const auto it = words.find(w);
            if (it != words.end() && std::find(seen.begin(), seen.end(), it->second) == seen.end())
                seen.push_back(it->second);
        });
        if (seen.empty() || seen.size() < most) continue;
        if (seen.size() > most) {
            most = seen.size();
            best.clear();
        }
        best.push_back(at);
    }
    return best;
}

}  // namespace taglines
