#include "advice/anonymize.h"

#include <algorithm>
#include <array>

namespace norvesta::advice {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool ends_with_ignoring_case(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && same_ignoring_case(text.substr(text.size() - end.size()), end);
}

// Letters, digits and '_'; every byte of a non-ASCII character counts as a
// letter, so that "ana" is not found inside "anaé".
bool word_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool usable_name(std::string_view name) {
    return !name.empty() && name != NOT_DETECTED && name != NOT_DETECTED_F && name != UNKNOWN;
}

// The user folder's parent as it appears before a name in a path.
constexpr std::array<std::string_view, 4> HOME_FOLDERS = {"\\users\\", "/users/", "/home/", "\\home\\"};

}  // namespace

Anonymizer::Anonymizer(std::string_view computer_name, std::string_view user) {
    if (usable_name(computer_name))
        computer_ = std::string(computer_name);
    if (usable_name(user)) {
        const auto slash = user.rfind('\\');
        user_ = std::string(slash == std::string_view::npos ? user : user.substr(slash + 1));
    }
}

Anonymizer Anonymizer::of(const ScanRecord& record) {
    return Anonymizer(record.system.computer_name, record.system.user);
}

std::string Anonymizer::apply(std::string_view text) const {
    struct Name {
        std::string_view name;
        const char* replacement;
    };
    std::array<Name, 2> names = {Name{computer_, ANONYMOUS_COMPUTER}, Name{user_, ANONYMOUS_USER}};
    // The longer first, so that "ana-pc" is the computer and not "ana" plus "-pc".
    if (names[1].name.size() > names[0].name.size())
        std::swap(names[0], names[1]);
    const bool one_token = std::none_of(text.begin(), text.end(), is_space);

    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        if (i == 0 || !word_char(text[i - 1])) {
            for (const auto& [name, replacement] : names) {
                if (name.empty() || text.size() - i < name.size() ||
                    !same_ignoring_case(text.substr(i, name.size()), name))
                    continue;
                const std::size_t end = i + name.size();
                if (end < text.size() && word_char(text[end]))
                    continue;
                const std::string_view before = text.substr(0, i);
                const char after = end < text.size() ? text[end] : '\0';
                const bool in_home = std::any_of(HOME_FOLDERS.begin(), HOME_FOLDERS.end(), [&](std::string_view f) {
                    return ends_with_ignoring_case(before, f);
                });
                // "DOMINIO\a", "a\Documentos": a short name between backslashes of a text without spaces.
                const bool path_part = one_token && (i == 0 || text[i - 1] == '\\') && (after == '\0' || after == '\\');
                if (name.size() >= MIN_WORD || in_home || path_part) {
                    out += replacement;
                    i = end;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

ScanRecord Anonymizer::record(const ScanRecord& r) const {
    ScanRecord out = r;
    out.system.computer_name = apply(r.system.computer_name);
    out.system.user = apply(r.system.user);
    return out;
}

void Anonymizer::apply_json(nlohmann::ordered_json& json) const {
    if (json.is_string())
        json = apply(json.get_ref<const std::string&>());
    else if (json.is_structured())
        for (auto& item : json)
            apply_json(item);
}

std::string anonymized_report_text(const ScanRecord& record, const scoring::Scores& scores,
                                   const inventory::ExtendedInventory* extended) {
    const Anonymizer anonymizer = Anonymizer::of(record);
    const ScanRecord plain = anonymizer.record(record);
    auto lines = extended ? report_lines(plain, scores, *extended) : report_lines(plain, scores);
    lines.insert(lines.begin() + (lines.empty() ? 0 : 1), ANONYMIZED_NOTE);
    std::string out;
    for (const auto& line : lines) {
        if (!out.empty())
            out += '\n';
        out += anonymizer.apply(line);
    }
    return out;
}

std::string anonymized_scan_json_text(const ScanRecord& record, const inventory::ExtendedInventory* extended) {
    auto json = record_to_json(record);
    if (extended)
        json["extended"] = inventory::extended_to_json(*extended);
    Anonymizer::of(record).apply_json(json);
    json[ANONYMIZED_KEY] = true;
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace norvesta::advice
