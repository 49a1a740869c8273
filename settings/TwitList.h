// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace settings {

inline constexpr const char* kTwitFile = "qv.twt";

// The header field a twit is looked for in; the letter is its mark in the file.
enum class TwitKind : char { To = 'T', From = 'F', Subject = 'S' };

struct Twit {
    TwitKind kind = TwitKind::From;
    std::string text;
    bool operator==(const Twit&) const = default;
};

// The twit list of "qv.twt" in the home directory: one entry a line, the kind's letter, a
// blank and the text (LF ends; CR LF is read too). A line of another form, or with a zero
// byte, is ignored and not written back.
class TwitList {
  public:
    // Texts are kept to this many bytes, without blanks at either end.
    static constexpr std::size_t kTextMax = 255;

    static TwitList parse(std::string_view bytes);
    std::string bytes() const;

    const std::vector<Twit>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }
    // Adds an entry; false for an empty text or one already there (same kind, same text
    // ignoring case). The text is trimmed and cut first.
    bool add(Twit twit);
    void erase(std::size_t at);
    // The index of an entry of this kind and text (ignoring case), or -1.
    int find(const Twit& twit) const;

    // Whether a message of these header fields is screened out: its To, From or Subject
    // begins with the text of an entry of that kind, ignoring case.
    bool screens(std::string_view to, std::string_view from, std::string_view subject) const;

  private:
    std::vector<Twit> m_entries;
};

// Cut to the longest text kept and trimmed of blanks at both ends.
std::string twitText(std::string_view text);

// The list of "qv.twt": empty when the file is missing; nullopt (and `why`) when it cannot be read.
std::optional<TwitList> loadTwits(platform::Files& files, const std::string& home, std::string& why);
// Written whole through a temporary file: on a failure (said in `why`) the file is as it was.
bool saveTwits(platform::Files& files, const std::string& home, const TwitList& twits, std::string& why);

}  // namespace settings
