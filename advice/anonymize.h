// "Sin datos personales": the computer name, the user name and the user's
// folder in paths replaced by neutral words in the report, the JSON and the
// documents made from them. Plain functions, no Qt.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "advice/advice.h"

namespace norvesta::advice {

// The neutral words put in place of the names.
inline constexpr const char* ANONYMOUS_COMPUTER = "EQUIPO";
inline constexpr const char* ANONYMOUS_USER = "usuario";
// The line an anonymised report carries under its title.
inline constexpr const char* ANONYMIZED_NOTE =
    "Sin datos personales: el nombre del equipo, el del usuario y su carpeta se reemplazaron por «EQUIPO» y "
    "«usuario».";
// The key an anonymised JSON record carries after its other keys (true).
inline constexpr const char* ANONYMIZED_KEY = "sin_datos_personales";

class Anonymizer {
public:
    // `user` as the scan reads it: "ana" or "DOMINIO\ana" (the name is the
    // part after the last backslash). A name not obtained is left alone.
    Anonymizer(std::string_view computer_name, std::string_view user);
    static Anonymizer of(const ScanRecord& record);

    // The text with the names replaced, ignoring ASCII case (Windows names
    // are case-insensitive):
    // - a text that is exactly one of the names (a field) whatever its length;
    // - the folder after "\Users\" or "/home/" ("C:\Users\ana\Desktop" ->
    //   "C:\Users\usuario\Desktop");
    // - a whole word elsewhere ("ana" in "ana-pc" but not in "banana"), only
    //   for a name of at least MIN_WORD characters: a shorter one ("a", "pc")
    //   would also hit ordinary words of the report.
    std::string apply(std::string_view text) const;
    // The record with its two name fields replaced.
    ScanRecord record(const ScanRecord& record) const;
    // Every string value (not the keys) of a JSON document, in place.
    void apply_json(nlohmann::ordered_json& json) const;

    static constexpr std::size_t MIN_WORD = 3;

private:
    std::string computer_;
    std::string user_;
};

// "Copiar informe" / norvesta-scan --report with --anonymize: the report of
// the anonymised record, ANONYMIZED_NOTE under its title, every text passed
// through the anonymiser.
std::string anonymized_report_text(const ScanRecord& record, const scoring::Scores& scores,
                                   const inventory::ExtendedInventory* extended);
// "Copiar JSON" / norvesta-scan with --anonymize: scan_json_text with every
// string anonymised and ANONYMIZED_KEY: true at the end.
std::string anonymized_scan_json_text(const ScanRecord& record, const inventory::ExtendedInventory* extended);

}  // namespace norvesta::advice
