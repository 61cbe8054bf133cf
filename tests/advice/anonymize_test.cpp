// "Sin datos personales" beyond the scan's own two names: every account,
// profile folder, domain, SID and e-mail that the second look carries, in
// any case as Windows compares names, and the changes between kept scans.
#include <gtest/gtest.h>

#include "advice/anonymize.h"
#include "advice/extended_records.h"

namespace norvesta::advice {
namespace {

TEST(Anonymizer, FoldsCaseBeyondAsciiAndReplacesEveryPersonalName) {
    const struct {
        const char* computer;
        const char* user;
        const char* text;
        const char* expected;
    } cases[] = {
        {"PC-JOSE", "José Muñoz", "C:\\USERS\\JOSÉ MUÑOZ\\Descargas\\x.exe", "C:\\USERS\\usuario\\Descargas\\x.exe"},
        {"PC-JOSE", "José Muñoz", "Informe de JOSÉ MUÑOZ", "Informe de usuario"},
        {"PC-JOSE", "Дмитрий", "ДМИТРИЙ вошёл", "usuario вошёл"},
        {"ΓΡΑΦΕΙΟ", "ana", "Equipo γραφειο", "Equipo EQUIPO"},
        // Every profile folder, whoever's, but the shared ones.
        {"PC-ANA", "ana", "C:\\Users\\bob.EMPRESA\\AppData\\Local\\Teams\\Update.exe",
         "C:\\Users\\usuario\\AppData\\Local\\Teams\\Update.exe"},
        {"PC-ANA", "ana", "\"C:\\Users\\anaga_000\\OneDrive.exe\" /background",
         "\"C:\\Users\\usuario\\OneDrive.exe\" /background"},
        {"PC-ANA", "ana", "C:\\Users\\Public\\Desktop\\a.lnk", "C:\\Users\\Public\\Desktop\\a.lnk"},
        {"PC-ANA", "ana", "/home/bob/.config/autostart/x.desktop", "/home/usuario/.config/autostart/x.desktop"},
        // Account SIDs, not the system's own.
        {"PC-ANA", "ana", "HKU\\S-1-5-21-1004336348-1177238915-682003330-1001\\SOFTWARE\\Run",
         "HKU\\SID\\SOFTWARE\\Run"},
        {"PC-ANA", "ana", "HKU\\S-1-5-21-1-2-3-1001_Classes", "HKU\\SID_Classes"},
        {"PC-ANA", "ana", "HKU\\S-1-12-1-2043906341-1249388050-2401316022-3376006446\\x", "HKU\\SID\\x"},
        {"PC-ANA", "ana", "HKU\\S-1-5-18\\SOFTWARE", "HKU\\S-1-5-18\\SOFTWARE"},
        // The domain of the account, there and anywhere.
        {"PC-ANA", "EMPRESA\\ana", "EMPRESA\\ana", "DOMINIO\\usuario"},
        {"PC-ANA", "EMPRESA\\ana", "Unido al dominio empresa", "Unido al dominio DOMINIO"},
        {"PC-ANA", "ana@empresa.com.ar", "ana", "usuario"},
        // E-mail addresses, known or not.
        {"PC-ANA", "ana", "Cuenta: ana.garcia@empresa.com.ar.", "Cuenta: usuario@dominio."},
        {"PC-ANA", "ana", "soporte@orrinvale.com", "usuario@dominio"},
        {"PC-ANA", "ana", "versión 2.0@build", "versión 2.0@build"},
        // A built-in account name that is an ordinary word stays a word.
        {"PC", "Administrador", "Ejecutalo como administrador", "Ejecutalo como administrador"},
        {"PC", "Administrador", "C:\\Users\\Administrador\\x.exe", "C:\\Users\\usuario\\x.exe"},
        {"PC", "Administrador", "PC\\Administrador", "EQUIPO\\usuario"},
        // Punctuation beyond ASCII is no letter: names next to it are words.
        {"PC-ANA", "bob", "Teams — bob — «bob»", "Teams — usuario — «usuario»"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Anonymizer(c.computer, c.user).apply(c.text), c.expected)
            << c.computer << " / " << c.user << " / " << c.text;
}

// A laptop of ana's where bob, of the company's domain, also signs in.
inventory::ExtendedInventory shared_laptop() {
    inventory::ExtendedInventory e = fixtures::all_denied();
    e.startup.status = inventory::PartStatus::ok_status();
    e.startup.items = {
        {"Teams", "C:\\Users\\bob.EMPRESA\\AppData\\Local\\Microsoft\\Teams\\Update.exe --processStart Teams.exe",
         "HKU\\S-1-5-21-1004336348-1177238915-682003330-1104\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
         "EMPRESA\\bob"},
        {"SecurityHealth", "%windir%\\system32\\SecurityHealthSystray.exe",
         "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "Public"},
        {"OneDrive", "\"C:\\Users\\anaga_000\\AppData\\Local\\Microsoft\\OneDrive\\OneDrive.exe\" /background",
         "HKU\\S-1-5-21-1004336348-1177238915-682003330-1001\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
         "PC-ANA\\ana"},
    };
    return e;
}

TEST(Anonymizer, TakesTheNamesOfTheSecondLook) {
    ScanRecord record = fixtures::scanned_desktop("Microsoft Windows 11 Pro");
    record.system.computer_name = "PC-ANA";
    record.system.user = "PC-ANA\\ana";
    const auto laptop = shared_laptop();
    const Anonymizer anonymizer = Anonymizer::of(record, &laptop);
    // What the report's start-up lines say, and the names alone elsewhere.
    EXPECT_EQ(anonymizer.apply("Teams — bob — C:\\Users\\bob.EMPRESA\\AppData\\Local\\Teams\\Update.exe"),
              "Teams — usuario — C:\\Users\\usuario\\AppData\\Local\\Teams\\Update.exe");
    EXPECT_EQ(anonymizer.apply("Copia de anaga_000 en \\\\PC-ANA\\copias (EMPRESA)"),
              "Copia de usuario en \\\\EQUIPO\\copias (DOMINIO)");
    EXPECT_EQ(anonymizer.apply("NT AUTHORITY\\SYSTEM · Public"), "NT AUTHORITY\\SYSTEM · Public");

    const auto scores = scoring::score_record(record, &laptop);
    for (const std::string& out :
         {anonymized_report_text(record, scores, &laptop), anonymized_scan_json_text(record, &laptop)})
        for (const char* personal : {"bob", "EMPRESA", "anaga", "PC-ANA", "S-1-5-21", "ana\\", "\\ana"})
            EXPECT_EQ(out.find(personal), std::string::npos) << personal << " in " << out;
}

TEST(Anonymizer, ChangesBetweenKeptScansCarryNoName) {
    history::KeptScan older, newer;
    older.record = fixtures::scanned_desktop("Microsoft Windows 11 Pro", "01/12/2026 10:00:00");
    older.record.system.computer_name = "PC-ANA";
    older.record.system.user = "PC-ANA\\ana";
    older.extended = fixtures::all_denied();
    older.extended->startup.status = inventory::PartStatus::ok_status();
    newer = older;
    newer.record.fecha = "08/12/2026 10:00:00";
    newer.extended = shared_laptop();
    newer.extended->startup.items.push_back(
        {"Copias", "\\\\PC-ANA\\copias\\copiar.exe --cuenta ana.garcia@empresa.com.ar", "Startup", "PC-ANA\\ana"});
    const std::vector<history::KeptScan> kept = {newer, older};
    const auto changes = history::latest_changes(kept);
    ASSERT_FALSE(changes.changes.empty());

    const std::string text = anonymized_changes_text(changes, kept);
    auto json = history::changes_to_json(changes);
    anonymize_changes_json(json, kept);
    const std::string json_text = json.dump();
    for (const std::string& out : {text, json_text})
        for (const char* personal : {"bob", "EMPRESA", "anaga", "PC-ANA", "S-1-5-21", "ana.garcia", "empresa.com"})
            EXPECT_EQ(out.find(personal), std::string::npos) << personal << " in " << out;
    EXPECT_NE(text.find("Se agregó un programa de inicio: Teams (C:\\Users\\usuario\\AppData"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\\\\EQUIPO\\copias\\copiar.exe --cuenta usuario@dominio"), std::string::npos) << text;
    EXPECT_EQ(text.substr(0, text.find('\n')), changes.heading);
    EXPECT_NE(text.find(ANONYMIZED_NOTE), std::string::npos);
    EXPECT_EQ(json.at(ANONYMIZED_KEY), true);
}

}  // namespace
}  // namespace norvesta::advice
