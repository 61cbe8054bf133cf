// Case-insensitive comparison beyond A–Z: Windows compares account and folder
// names without case for every letter ("C:\USERS\JOSÉ MUÑOZ" is the folder of
// "José Muñoz").
#pragma once

namespace norvesta::advice {

// The code point's simple case folding ('É' -> 'é', 'Σ' -> 'σ', 'Ж' -> 'ж');
// itself when it has none.
char32_t fold_case(char32_t cp);

}  // namespace norvesta::advice
