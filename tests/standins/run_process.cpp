/*
 * Splits a command text into words in a single pass, where double quotes group blanks into a word
 * and are themselves dropped.
 */
#include "run_process.h"

namespace norvesta::testing {

std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (char c : text) {
        // Marking the word as begun makes "" yield an empty word.
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (in_word)
                words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word.push_back(c);
            in_word = true;
        }
    }
    if (in_word)
        words.push_back(word);
    return words;
}

}  // namespace norvesta::testing
