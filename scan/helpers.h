// The command runner and the small conversions that turn raw command answers
// into record fields. Nothing here reports a failure: a failed command is empty
// text, an unparsable answer is no value, a bad number is the default.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/text.h"
#include "scan/record.h"

namespace norvesta {

// Answers keep their key order (board and BIOS maps are shown as parsed).
using Json = nlohmann::ordered_json;

// Runs one command line and returns its standard output, or empty text.
using CommandRunner = std::function<std::string(const std::string&)>;

// How long one command may run before it is killed and counts as failed. A
// PowerShell CIM query takes a few seconds at worst; a hung one must not hold
// the scan for ever.
inline constexpr std::chrono::milliseconds COMMAND_TIME_LIMIT{std::chrono::seconds(60)};

// Changes the limit for every later command (tests shorten it). Thread-safe.
void set_command_time_limit(std::chrono::milliseconds limit);
std::chrono::milliseconds command_time_limit();

// Runs `cmd` with the current time limit; standard output, or empty text.
std::string run_cmd(const std::string& cmd);

// The PowerShell command line that answers `command` in compact JSON.
std::string ps_json_command_line(std::string_view command);

// Real answers nest a few levels (ConvertTo-Json -Depth 6). A deeper one can
// only come from a broken or hostile tool, and copying or printing it would
// recurse once per level until the stack runs out.
inline constexpr int MAX_JSON_DEPTH = 64;
// Whether the arrays and objects of a JSON text nest at most `limit` deep
// (brackets inside strings do not count).
bool json_depth_within(std::string_view text, int limit = MAX_JSON_DEPTH);

// Real answers' objects have a few dozen members at most. One with many
// thousands can only come from a broken or hostile tool, and the ordered map
// of an object takes time quadratic in its members.
inline constexpr std::size_t MAX_JSON_MEMBERS = 1000;

// A bound on the entries of every list in an answer, and what it left out.
struct JsonListCap {
    std::size_t max_items = 0;  // entries kept per array, the first ones
    // Entries left out, per member of the top-level object they were under
    // ("" for those under no member).
    std::map<std::string, std::size_t> left_out;
};

// The answer text with what would make the whole of it unreadable mended: a
// lone surrogate escape (\ud800) becomes \ufffd; NaN, Infinity and numbers
// past a double's range become null. Nothing when there is nothing to mend.
std::optional<std::string> repaired_json_text(std::string_view text);

// The JSON answer in a PowerShell output, mended by repaired_json_text:
// nothing for blank or malformed text, for an answer nested deeper than
// MAX_JSON_DEPTH and for one with an object of more than MAX_JSON_MEMBERS
// members (refused as soon as the parser reaches it). With `cap`, every array
// keeps its first cap->max_items entries and the others are counted there.
std::optional<Json> parse_json_answer(std::string_view output, JsonListCap* cap = nullptr);
// Runs a PowerShell pipeline through `run` and returns its parsed JSON
// answer, or nothing.
std::optional<Json> ps_json(std::string_view command, const CommandRunner& run);

// Nothing: empty list; an array: its elements; anything else: one element.
std::vector<Json> as_list(const std::optional<Json>& value);

// Lines split at every line break (LF, CR LF, CR, VT, FF, FS, GS, RS, NEL,
// U+2028, U+2029), untrimmed.
std::vector<std::string> split_lines(std::string_view text);
// The trimmed, non-empty lines that contain none of `skip_words` (compared
// case-insensitively), in order.
std::vector<std::string> clean_lines(std::string_view output, const std::vector<std::string>& skip_words = {});

// A field's text, or "No detectado" for nothing, empty, blank, false, a numeric
// zero, an empty array or object, and "none", "null", "0" in any case.
std::string normalize_unknown(const std::optional<Json>& value);

// A JSON number or a text holding a number; anything else gives `fallback`.
double safe_float(const std::optional<Json>& value, double fallback = 0.0);

// A JSON number cut to its whole part, or a text that is a whole decimal number
// (blanks around it allowed); nothing for null, fractions, words, and anything
// else.
std::optional<std::int64_t> to_whole_number(const Json& value);

// A byte count as a GiB figure; nothing for a negative count.
std::optional<GibFigure> gib_from_whole_bytes(std::int64_t bytes);
// A field holding a byte count (default text "0" when absent) as a GiB figure;
// nothing when it cannot be converted.
std::optional<GibFigure> gib_from_byte_field(const Json& object, const char* key);

// A MiB text (nvidia-smi's memory column) as a GiB figure: exact for plain
// decimals, through floating point for other number spellings (4.0e3); not
// obtained for a text that is no number, a negative size or one of
// GibFigure::MAX_MIB or more.
GibFigure gib_from_mib_text(std::string_view text);

// "%d/%m/%Y %H:%M:%S".
std::string format_fecha(const std::tm& local_time);

// The text with every byte sequence that is not valid UTF-8 dropped.
std::string utf8_drop_invalid(std::string_view bytes);

// Lower case of the ASCII letters; other bytes unchanged.
std::string ascii_lower(std::string_view text);

}  // namespace norvesta
