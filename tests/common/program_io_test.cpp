// The programs' own side of the system in UTF-8: arguments, standard
// streams, file names in any script and of any length, and run_program's
// input, through a child program (program_io_helper.cpp) where the system
// itself has a say. Under Wine these run the Windows code: UTF-16 command
// lines, wide and \\?\ paths, a pipe's bytes (a console's characters:
// console_output_test.sh, which needs a terminal).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/process.h"
#include "common/program_io.h"
#include "support/files.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace norvesta {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::string helper_program() {
    const auto folder = program_folder();
    if (!folder)
        return {};
#ifdef _WIN32
    return utf8_of_wide((*folder / "norvesta_io_helper.exe").native());
#else
    return (*folder / "norvesta_io_helper").native();
#endif
}

ProgramRun helper(std::vector<std::string> words, std::optional<std::string> input = std::nullopt) {
    words.insert(words.begin(), helper_program());
    return run_program(words, {.env = {}, .collect_errors = true, .input = std::move(input)});
}

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// The names in a folder, as the system lists them.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
#ifdef _WIN32
    // The C runtime's folder listing behind directory_iterator does not take
    // \\?\ paths.
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder / L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(utf8_of_wide(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
#else
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(utf8(entry.path().filename()));
#endif
    return names;
}

std::string lines(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words)
        out += w + "\n";
    return out;
}

TEST(ProgramArguments, ReachTheChildWordForWordAsUtf8) {
    // On Windows each goes through run_program's quoting, the UTF-16 command
    // line and CommandLineToArgvW; the ANSI argv held "?" for the Ł and, in
    // an account name outside the code page, for its letters too.
    const std::vector<std::string> words = {
        "C:\\users\\José Muñoz\\Descargas\\informe.pdf",
        "Łódź",
        "с пробелом и ✓",
        "📄",  // outside the Basic Multilingual Plane: a surrogate pair
        "",
        "two words",
        "say \"hola\"",
        "C:\\carpeta con espacios\\",
        "back\\\\\"slashes",
        "tab\there",
    };
    std::vector<std::string> args = {"args"};
    args.insert(args.end(), words.begin(), words.end());
    const auto r = helper(args);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, lines(words));
}

#ifdef _WIN32
TEST(ProgramArguments, CommandLineFromUtf16) {
    const struct {
        const wchar_t* line;
        std::vector<std::string> words;
    } cases[] = {
        {L"norvesta-scan.exe --pdf \"C:\\users\\Jos\u00e9 Mu\u00f1oz\\Descargas\\informe.pdf\"",
         {"norvesta-scan.exe", "--pdf", "C:\\users\\José Muñoz\\Descargas\\informe.pdf"}},
        {L"\"C:\\Program Files\\Norvesta\\norvesta-scan.exe\" --html \u0141\u00f3d\u017a\\x.html",
         {"C:\\Program Files\\Norvesta\\norvesta-scan.exe", "--html", "Łódź\\x.html"}},
        {L"x.exe \U0001F4C4 \"\"", {"x.exe", "📄", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(arguments_of_command_line(c.line), c.words) << utf8_of_wide(c.line);
}
#endif

TEST(StandardStreams, APipeGetsTheUtf8BytesThemselves) {
    // No code page and no CR before the line break, on standard output and
    // standard error alike.
    const std::string text = "línea estándar — ✓ Łódź";
    const auto r = helper({"print", text});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, text + "\n");
    EXPECT_EQ(r.err, text + "\n");
}

TEST(WidePaths, FilesOutsideTheCodePageAndPastTheOldLimit) {
    const TempDir dir("norvesta-paths");
    const std::string base = utf8(dir.path());
    // Folders of 60 characters: five of them pass 260 characters.
    const std::string deep(60, 'x');
    const struct {
        const char* what;
        std::string relative;
    } cases[] = {
        {"an account name outside ASCII", "José Muñoz/Descargas/informe.html"},
        {"a folder outside code page 1252", "Łódź/informe.pdf"},
        {"outside every Western code page", "Ελληνικά/отчёт ✓.json"},
        {"over 260 characters", deep + "/" + deep + "/" + deep + "/" + deep + "/" + deep + "/Łódź informe.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = base + "/" + c.relative;
        const fs::path target = path_from_utf8(file);
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        ASSERT_FALSE(ec) << ec.message();
        ASSERT_TRUE(write_file_atomically(target, "contenido ✓", ec)) << error_text(ec);
        EXPECT_EQ(testing::read_file(target), "contenido ✓");
        // Written once more over itself, as a second save does.
        ASSERT_TRUE(write_file_atomically(target, "otra vez", ec)) << error_text(ec);
        EXPECT_EQ(testing::read_file(target), "otra vez");
        // On the disk under the name given, letter for letter, and nothing
        // else beside it.
        EXPECT_EQ(names_in(target.parent_path()),
                  std::vector<std::string>{c.relative.substr(c.relative.find_last_of('/') + 1)});
    }
#ifdef _WIN32
    // Only the long one takes the \\?\ form, which the system opens as is.
    EXPECT_EQ(path_from_utf8(base + "/Łódź/informe.pdf").native().rfind(L"\\\\?\\", 0), std::wstring::npos);
    EXPECT_EQ(path_from_utf8(base + "/" + cases[3].relative).native().rfind(L"\\\\?\\", 0), 0u);
    EXPECT_EQ(long_path_form(L"\\\\server\\share\\" + std::wstring(300, L'y'))
                  .native()
                  .rfind(L"\\\\?\\UNC\\server\\share\\", 0),
              0u);
#endif
}

TEST(ProgramFolder, HoldsThisTestProgram) {
    const auto folder = program_folder();
    ASSERT_TRUE(folder);
    std::error_code ec;
#ifdef _WIN32
    EXPECT_TRUE(fs::is_regular_file(*folder / "norvesta_common_tests.exe", ec));
#else
    EXPECT_TRUE(fs::is_regular_file(*folder / "norvesta_common_tests", ec));
#endif
}

TEST(RunProgramInput, ReachesTheChildWholeOrIsDroppedByOneThatDoesNotRead) {
    // Much more than a pipe holds, so that writing and reading overlap.
    std::string big(5u << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + 1);
    const auto echoed = helper({"cat"}, big);
    EXPECT_EQ(echoed.exit_status, 0) << echoed.err;
    EXPECT_TRUE(echoed.out == big) << echoed.out.size() << " bytes of " << big.size();

    EXPECT_EQ(helper({"cat"}, std::string()).out, "");
    // Without input the child reads an empty input, never this program's.
    EXPECT_EQ(helper({"cat"}).exit_status, 0);

    // A child that ends without reading: the rest is dropped, and this
    // program goes on (no SIGPIPE).
    const auto gone = helper({"exit"}, big);
    EXPECT_EQ(gone.exit_status, 0);
}

}  // namespace
}  // namespace norvesta
