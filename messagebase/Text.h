// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Encoding.h"

// The texts of the message base: every text there is well-formed UTF-8, and what its search
// index holds is the same text folded.
namespace messagebase::text {

// A text's bytes in its encoding as well-formed UTF-8: CP437's upper half by the PC's table; in
// UTF-8 the sequences as they are and a byte that begins none as CP437 would show it. Bytes below
// 0x80 stay as they are (a control byte is the same in both).
std::string toUtf8(std::string_view bytes, platform::Encoding encoding);
void appendUtf8(std::string& out, std::string_view bytes, platform::Encoding encoding);

// A UTF-8 text as the search index holds it, so that "Lodz" finds "Łódź": each character beyond
// ASCII in lower case, without its marks, in its compatibility form ("ﬁ" is "fi"), and a Latin
// letter that has no such form as the ASCII letters it is read as ("ł" is "l", "ß" "ss", "ø" "o").
// ASCII stays as it is: the index's tokenizer lowers it, and the capitals of AND, OR, NOT and
// NEAR are what the query syntax knows them by. A byte that begins no UTF-8 sequence becomes a
// blank.
std::string fold(std::string_view utf8);
void appendFolded(std::string& out, std::string_view utf8);

// The words of a text, folded and in lower case: runs of letters and digits. The search index
// cuts its texts and its queries into these same words.
std::vector<std::string> words(std::string_view utf8);
// The same words with every character folded on its own by ICU, ASCII too, as slowly as that
// is: what the quick walk of words() and tokenize() must always agree with.
std::vector<std::string> wordsOneByOne(std::string_view utf8);
// The same for the index's tokenizer: each word told to `token` with the byte range it came from;
// a result of `token` other than 0 stops the walk and is returned.
int tokenize(std::string_view utf8, void* context,
             int (*token)(void* context, int flags, const char* word, int length, int start, int end));

// A body as the base keeps it: the lines a reader shows, and apart from them the lines that
// carry a message's own data (the QWKE header lines, kludge lines), each UTF-8 and "\n" between
// lines. The ids that the kludge lines give ("@MSGID:", "@REPLY:", or after the byte 0x01).
struct Body {
    std::string text;
    std::string kludges;
    std::string messageId;
    std::string inReplyTo;
};
Body splitBody(std::string_view bytes, platform::Encoding encoding);
// The same into `out`, whose texts keep the room they had.
void splitBody(std::string_view bytes, platform::Encoding encoding, Body& out);

// The first line of `text` ("\n" between lines) that holds one of the phrases (each a list of
// words as words() makes them, the last a prefix when `prefix` says so); empty when none does.
struct Phrase {
    std::vector<std::string> words;
    bool prefix = false;
};
std::string_view lineWith(std::string_view text, const std::vector<Phrase>& phrases);

// The words and phrases that a query in FTS5's syntax looks for, for lineWith(): its barewords
// and quoted phrases, without the operators, the column names and what NOT leaves out.
std::vector<Phrase> queryPhrases(std::string_view query);
// Whether a query in that syntax names columns of its own ("subject: word", "{from to}: x").
bool queryNamesColumns(std::string_view query);

}  // namespace messagebase::text
