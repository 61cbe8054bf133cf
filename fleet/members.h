// Finding a few members of a large JSON text without building the rest: an
// Ansible cache file holds every fact of its host (hundreds of them, the
// environment, every network card), and the report reads one of them.
// Internal to fleet/.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace norvesta::fleet::members {

// Where a member's value lies in the text; empty when it is not there.
struct Span {
    std::size_t begin = 0, end = 0;
    bool found() const { return end > begin; }
    std::string_view in(std::string_view text) const { return text.substr(begin, end - begin); }
};

// A member to look for: its key, and the members to look for inside its
// value when that is an object. `target` indexes the spans found (-1: only
// a way to its members).
struct Path {
    std::string_view key;
    int target = -1;
    std::vector<Path> inside = {};
};

// The spans of the members `paths` name inside the top-level object of
// `text`, `targets` of them. The whole text is checked as it goes: strings
// ended and escaped as JSON writes them, brackets paired, at most
// MAX_JSON_DEPTH deep, nothing after the object but blanks. A key looked for
// that appears twice in one object makes it no answer (which of the two a
// reader took would be a guess). Throws std::runtime_error, in Spanish, for
// what is not such a text. Values are not read: their own parser judges the
// spans used.
std::vector<Span> find(std::string_view text, const std::vector<Path>& paths, std::size_t targets);

}  // namespace norvesta::fleet::members
