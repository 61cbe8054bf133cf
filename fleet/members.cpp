#include "fleet/members.h"

#include <stdexcept>
#include <string>

#include "scan/helpers.h"

namespace norvesta::fleet::members {

namespace {

[[noreturn]] void unreadable(const std::string& why) { throw std::runtime_error(why); }

bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

class Finder {
public:
    Finder(std::string_view text, std::size_t targets) : t_(text), spans_(targets) {}

    std::vector<Span> run(const std::vector<Path>& paths) {
        blanks();
        if (at_ >= t_.size() || t_[at_] != '{')
            unreadable("no es un objeto JSON");
        value(&paths, 1);
        blanks();
        if (at_ != t_.size())
            unreadable("hay texto después del objeto JSON");
        return std::move(spans_);
    }

private:
    void blanks() {
        while (at_ < t_.size() && is_blank(t_[at_]))
            ++at_;
    }

    // A string from its opening quote; true when it holds no escape, so
    // that its raw bytes are its text.
    bool string() {
        ++at_;
        bool plain = true;
        while (true) {
            if (at_ >= t_.size())
                unreadable("un texto no termina");
            const char c = t_[at_];
            if (c == '"') {
                ++at_;
                return plain;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                unreadable("un texto tiene un carácter de control");
            if (c != '\\') {
                ++at_;
                continue;
            }
            plain = false;
            if (at_ + 1 >= t_.size())
                unreadable("un texto no termina");
            const char e = t_[at_ + 1];
            if (e == 'u') {
                for (std::size_t k = at_ + 2; k < at_ + 6; ++k)
                    if (k >= t_.size() || !is_hex(t_[k]))
                        unreadable("un texto tiene un escape \\u mal formado");
                at_ += 6;
            } else if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos) {
                at_ += 2;
            } else {
                unreadable("un texto tiene un escape mal formado");
            }
        }
    }

    // A number or a literal (Python's json module also writes NaN and
    // Infinity): a run of the characters they are made of.
    void word() {
        const std::size_t start = at_;
        while (at_ < t_.size()) {
            const char c = t_[at_];
            if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '+' ||
                c == '.')
                ++at_;
            else
                break;
        }
        if (at_ == start)
            unreadable("un valor JSON no es válido");
    }

    // The value at at_; `paths`: the members to look for when it is an object.
    void value(const std::vector<Path>* paths, int depth) {
        if (at_ >= t_.size())
            unreadable("el texto termina antes de tiempo");
        const char c = t_[at_];
        if (c == '"') {
            string();
            return;
        }
        if (c != '{' && c != '[') {
            word();
            return;
        }
        if (depth > MAX_JSON_DEPTH)
            unreadable("anidado a más de " + std::to_string(MAX_JSON_DEPTH) + " niveles");
        const bool object = c == '{';
        const char close = object ? '}' : ']';
        ++at_;
        blanks();
        if (at_ < t_.size() && t_[at_] == close) {
            ++at_;
            return;
        }
        std::vector<bool> seen(object && paths ? paths->size() : 0, false);
        while (true) {
            const Path* path = nullptr;
            if (object) {
                if (at_ >= t_.size() || t_[at_] != '"')
                    unreadable("falta la clave de un miembro");
                const std::size_t key_start = at_ + 1;
                const bool plain = string();
                if (paths && plain) {
                    const std::string_view key = t_.substr(key_start, at_ - 1 - key_start);
                    for (std::size_t i = 0; i < paths->size(); ++i)
                        if ((*paths)[i].key == key) {
                            if (seen[i])
                                unreadable("clave repetida \"" + std::string(key) + "\"");
                            seen[i] = true;
                            path = &(*paths)[i];
                        }
                }
                blanks();
                if (at_ >= t_.size() || t_[at_] != ':')
                    unreadable("falta «:» después de una clave");
                ++at_;
                blanks();
            }
            const std::size_t start = at_;
            value(path && !path->inside.empty() ? &path->inside : nullptr, depth + 1);
            if (path && path->target >= 0)
                spans_.at(static_cast<std::size_t>(path->target)) = Span{start, at_};
            blanks();
            if (at_ >= t_.size())
                unreadable("el texto termina antes de tiempo");
            if (t_[at_] == ',') {
                ++at_;
                blanks();
                continue;
            }
            if (t_[at_] != close)
                unreadable(object ? "falta «,» o «}»" : "falta «,» o «]»");
            ++at_;
            return;
        }
    }

    std::string_view t_;
    std::size_t at_ = 0;
    std::vector<Span> spans_;
};

}  // namespace

std::vector<Span> find(std::string_view text, const std::vector<Path>& paths, std::size_t targets) {
    return Finder(text, targets).run(paths);
}

}  // namespace norvesta::fleet::members
