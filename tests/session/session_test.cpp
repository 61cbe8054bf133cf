// The session on its own, without Qt: a runner that holds each step's work
// until the test lets it end, so that every order the window's threads allow
// can be played (a second look that arrives after a newer scan, a save that
// ends after the next record is stored), and the in-turn runner of
// norvesta-scan against a real history folder.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "advice/extended_records.h"
#include "history/history.h"
#include "scan/platform.h"
#include "session/session.h"
#include "support/files.h"

namespace norvesta::session {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Holds every work asked for; the test ends them one by one. A work runs
// when it is ended (as on its thread), and its outcome is handed over at once.
class HeldRunner : public Runner {
public:
    void run_scan(std::function<ScanRecord()> work, std::function<void(Outcome<ScanRecord>)> done) override {
        if (refuse_threads)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        scans.push_back([work = std::move(work), done = std::move(done)] {
            Outcome<ScanRecord> out;
            try {
                out.result = work();
            } catch (...) {
                out.error = std::current_exception();
            }
            done(std::move(out));
        });
    }
    void run_second_look(std::function<inventory::ExtendedInventory()> work,
                         std::function<void(Outcome<inventory::ExtendedInventory>)> done) override {
        if (refuse_threads)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        looks.push_back([work = std::move(work), done = std::move(done)] { done({work(), nullptr}); });
    }
    void run_history(std::function<HistoryOutcome()> work, std::function<void(HistoryOutcome)> done) override {
        history.push_back([work = std::move(work), done = std::move(done)] { done(work()); });
    }

    // Ends the oldest work of a kind.
    static void end_first(std::deque<std::function<void()>>& works) {
        ASSERT_FALSE(works.empty());
        auto work = std::move(works.front());
        works.pop_front();
        work();
    }
    void end_history() {
        while (!history.empty())
            end_first(history);
    }

    bool refuse_threads = false;
    std::deque<std::function<void()>> scans, looks, history;
};

// What the session said, in order.
struct Heard : Listener {
    void scan_done() override { said.push_back("scan"); }
    void scan_failed(const std::exception_ptr& e) override {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            said.push_back(std::string("failed: ") + x.what());
        }
    }
    void second_look_done() override { said.push_back("second look"); }
    void history_done(const HistoryNews& news) override {
        said.push_back(news.about_record ? "history: record" : "history");
        clear_errors.push_back(news.clear_error);
    }
    void clear_asked() override { said.push_back("clear asked"); }
    std::vector<std::string> said;
    std::vector<std::string> clear_errors;
};

ScanRecord desktop(const char* name, const char* fecha = "15/12/2026 10:30:00") {
    ScanRecord r = fixtures::scanned_desktop("Microsoft Windows 11 Pro", fecha);
    r.system.computer_name = name;
    return r;
}

inventory::ExtendedInventory second_look_of(const char* product) {
    return fixtures::extended(fixtures::windows_servicing(26100, "Professional", product, "24H2"),
                              fixtures::update("KB5072033", fixtures::day(2026, 12, 10)));
}

std::size_t kept_files(const fs::path& folder) {
    std::size_t n = 0;
    if (fs::exists(folder))
        for (const auto& e : fs::directory_iterator(folder))
            n += history::is_kept_name(e.path().filename().string()) ? 1 : 0;
    return n;
}

// The window's order: scan, keep, second look, keep again; one file, read
// back whole with its second look, and the changes since the scan before.
TEST(Session, ScanKeepSecondLookKeepAgain) {
    TempDir dir("norvesta-session");
    const fs::path folder = dir.path() / "history";
    {
        // A scan kept before this session.
        history::Store store(folder);
        std::string error;
        ASSERT_TRUE(store.save({desktop("ESCRITORIO-01", "01/12/2026 09:00:00"), std::nullopt}, error)) << error;
    }
    HeldRunner runner;
    Heard heard;
    const char* next = "ESCRITORIO-01";
    Session s(
        runner, heard, [&] { return desktop(next); }, [] { return second_look_of("Windows 11 Pro"); });
    s.keep_history(folder);

    EXPECT_FALSE(s.record());
    EXPECT_EQ(s.scores(), nullptr);
    s.start_scan();
    EXPECT_TRUE(s.scanning());
    s.start_scan();  // one at a time
    ASSERT_EQ(runner.scans.size(), 1u);
    HeldRunner::end_first(runner.scans);
    EXPECT_FALSE(s.scanning());
    ASSERT_TRUE(s.record());
    EXPECT_EQ(s.record()->system.computer_name, "ESCRITORIO-01");
    EXPECT_TRUE(s.second_look_pending());
    EXPECT_EQ(s.extended(), nullptr);
    ASSERT_NE(s.scores(), nullptr);
    const std::string updates_before = s.scores()->of(scoring::Category::Updates).reason;

    s.keep_scan();
    EXPECT_TRUE(s.history().since_pending);
    s.start_second_look();
    runner.end_history();
    EXPECT_FALSE(s.history().since_pending);
    ASSERT_TRUE(s.history().since);
    EXPECT_EQ(s.history().since->heading, "Cambios desde el escaneo del 01/12/2026");
    EXPECT_FALSE(s.history().first_scan);
    EXPECT_TRUE(s.history_listed());  // kept up to date after each save
    EXPECT_EQ(s.history().entries.size(), 2u);

    HeldRunner::end_first(runner.looks);
    EXPECT_FALSE(s.second_look_pending());
    ASSERT_NE(s.extended(), nullptr);
    // Scored again with it: the release it read.
    EXPECT_NE(s.scores()->of(scoring::Category::Updates).reason, updates_before);
    s.keep_second_look();
    runner.end_history();
    EXPECT_EQ(kept_files(folder), 2u);  // saved into the same file
    const auto newest = history::Store(folder).newest(1);
    ASSERT_EQ(newest.size(), 1u);
    ASSERT_TRUE(newest.front().extended);
    EXPECT_EQ(newest.front().extended->servicing.product, "Windows 11 Pro");
    EXPECT_TRUE(s.history().error.empty());
    EXPECT_EQ(heard.said, (std::vector<std::string>{"scan", "history: record", "second look", "history: record"}));
}

// A new scan ends the stored record's second look (its commands too), and
// what that one brings back later is dropped without a word.
TEST(Session, ANewScanDropsTheSecondLookStillToCome) {
    HeldRunner runner;
    Heard heard;
    // Whether each second look ran in a batch already ended (its commands
    // then give empty text at once).
    std::vector<std::string> ended;
    const char* product = "Windows 11 Pro";
    Session s(
        runner, heard, [] { return desktop("NUEVO"); },
        [&] {
            const auto* batch = platform::CommandBatchScope::current();
            ended.push_back(batch == nullptr ? "no batch" : batch->ended() ? "ended" : "running");
            return second_look_of(product);
        });
    s.take_record(desktop("VIEJO"));
    const unsigned first = s.generation();
    s.start_second_look();
    s.start_scan();
    EXPECT_GT(s.generation(), first);
    EXPECT_TRUE(s.second_look_pending());  // the sections keep saying it is being analysed

    HeldRunner::end_first(runner.looks);  // the old one ends only now
    EXPECT_EQ(ended, std::vector<std::string>{"ended"});
    EXPECT_EQ(s.extended(), nullptr);
    EXPECT_TRUE(s.second_look_pending());
    EXPECT_TRUE(heard.said.empty());

    HeldRunner::end_first(runner.scans);
    EXPECT_EQ(s.record()->system.computer_name, "NUEVO");
    product = "Windows 11 Enterprise";
    s.start_second_look();
    HeldRunner::end_first(runner.looks);
    ASSERT_NE(s.extended(), nullptr);
    EXPECT_EQ(s.extended()->servicing.product, "Windows 11 Enterprise");
    EXPECT_EQ(ended, (std::vector<std::string>{"ended", "running"}));
    EXPECT_EQ(heard.said, (std::vector<std::string>{"scan", "second look"}));
}

// A failed scan keeps the stored record, whose second look (ended when the
// scan started) runs again; a scan or second look that cannot start says so.
TEST(Session, AFailedScanKeepsTheRecordAndItsSecondLook) {
    HeldRunner runner;
    Heard heard;
    bool fail = false;
    Session s(
        runner, heard,
        [&] {
            if (fail)
                throw std::runtime_error("sin respuesta");
            return desktop("ESCRITORIO-01");
        },
        [] { return second_look_of("Windows 11 Pro"); });
    s.start_scan();
    HeldRunner::end_first(runner.scans);
    s.start_second_look();
    fail = true;
    s.start_scan();
    HeldRunner::end_first(runner.scans);
    EXPECT_EQ(s.record()->system.computer_name, "ESCRITORIO-01");
    ASSERT_EQ(runner.looks.size(), 2u);  // the dropped one and its new start
    HeldRunner::end_first(runner.looks);
    EXPECT_EQ(s.extended(), nullptr);
    HeldRunner::end_first(runner.looks);
    EXPECT_NE(s.extended(), nullptr);
    EXPECT_EQ(heard.said, (std::vector<std::string>{"scan", "failed: sin respuesta", "second look"}));

    runner.refuse_threads = true;
    heard.said.clear();
    s.start_scan();
    EXPECT_FALSE(s.scanning());
    s.take_record(desktop("OTRO"));
    s.start_second_look();  // its failure is a second look without parts
    EXPECT_FALSE(s.second_look_pending());
    EXPECT_EQ(s.extended(), nullptr);
    ASSERT_EQ(heard.said.size(), 2u);
    EXPECT_EQ(heard.said[0].rfind("failed: ", 0), 0u);
    EXPECT_EQ(heard.said[1], "second look");
}

// Without a second look to collect, nothing is pending.
TEST(Session, NoSecondLookToCollect) {
    HeldRunner runner;
    Heard heard;
    Session s(runner, heard, [] { return desktop("ESCRITORIO-01"); });
    s.take_record(desktop("ESCRITORIO-01"));
    EXPECT_FALSE(s.second_look_pending());
    s.start_second_look();
    EXPECT_TRUE(runner.looks.empty());
    EXPECT_FALSE(s.second_look_pending());
    s.keep_scan();  // keeps no history: nothing asked
    EXPECT_TRUE(runner.history.empty());
}

// What a save brings back for a record that a newer scan replaced is not
// the newer record's: its changes and its error stay unsaid.
TEST(Session, AnOlderRecordsSaveDoesNotSpeakForTheNewOne) {
    TempDir dir("norvesta-session");
    // A file where the folder should be: every save fails.
    const fs::path folder = dir.write("history", "not a folder");
    HeldRunner runner;
    Heard heard;
    Session s(runner, heard, [] { return desktop("NUEVO"); });
    s.keep_history(folder);
    s.take_record(desktop("VIEJO"));
    s.keep_scan();
    s.take_record(desktop("NUEVO"));
    runner.end_history();
    EXPECT_TRUE(s.history().error.empty());
    EXPECT_FALSE(s.history().since);
    s.keep_scan();
    runner.end_history();
    EXPECT_EQ(s.history().error.rfind("No se pudo guardar el historial en ", 0), 0u) << s.history().error;
    ASSERT_TRUE(s.history().since);
    EXPECT_TRUE(s.history().first_scan);
    EXPECT_EQ(heard.said, (std::vector<std::string>{"history", "history: record"}));
}

// norvesta-scan: every step in turn on its own thread; without --save the
// changes are worked out and nothing is written.
TEST(Session, InTurnComparesWithoutKeepingThenKeeps) {
    TempDir dir("norvesta-session");
    const fs::path folder = dir.path() / "history";
    InTurn in_turn;
    Heard heard;
    Session s(
        in_turn, heard, [] { return desktop("ESCRITORIO-01"); }, [] { return second_look_of("Windows 11 Pro"); });
    s.keep_history(folder, false);
    s.start_scan();
    s.start_second_look();
    ASSERT_NE(s.extended(), nullptr);
    s.compare_with_history();
    EXPECT_FALSE(fs::exists(folder));
    ASSERT_TRUE(s.history().since);
    EXPECT_TRUE(s.history().first_scan);
    EXPECT_EQ(s.history().since->heading, history::FIRST_SCAN_TEXT);

    s.keep_scan();  // the scan and its second look in one file
    EXPECT_EQ(kept_files(folder), 1u);
    EXPECT_FALSE(s.history_listed());  // no one shows the list
    s.take_record(desktop("ESCRITORIO-01", "16/12/2026 10:30:00"));
    s.compare_with_history();
    EXPECT_FALSE(s.history().first_scan);
    EXPECT_EQ(s.history().since->heading, "Cambios desde el escaneo del 15/12/2026");
    EXPECT_EQ(kept_files(folder), 1u);
    const auto kept = history::Store(folder).newest(1);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept.front().extended);

    // A history work that throws hands over an empty outcome.
    HistoryOutcome got;
    got.error = "x";
    in_turn.run_history([]() -> HistoryOutcome { throw std::runtime_error("roto"); },
                        [&](HistoryOutcome out) { got = std::move(out); });
    EXPECT_TRUE(got.error.empty());
    EXPECT_FALSE(got.since);
}

// "Borrar historial": asked through the history's hook, done once the list
// is known; the record is no longer kept, so its second look is not saved.
TEST(Session, ClearingTheHistory) {
    TempDir dir("norvesta-session");
    const fs::path folder = dir.path() / "history";
    HeldRunner runner;
    Heard heard;
    Session s(
        runner, heard, [] { return desktop("ESCRITORIO-01"); }, [] { return second_look_of("Windows 11 Pro"); });
    s.keep_history(folder);
    s.take_record(desktop("ESCRITORIO-01"));
    s.clear_history();  // not listed yet: nothing to confirm
    EXPECT_TRUE(runner.history.empty());
    s.keep_scan();
    runner.end_history();
    ASSERT_EQ(kept_files(folder), 1u);

    s.history().clear();
    EXPECT_EQ(heard.said.back(), "clear asked");
    s.clear_history();
    EXPECT_TRUE(s.history().reading);
    runner.end_history();
    EXPECT_EQ(kept_files(folder), 0u);
    EXPECT_TRUE(s.history().entries.empty());
    EXPECT_FALSE(s.history().since);
    EXPECT_EQ(heard.clear_errors.back(), "");

    s.start_second_look();
    HeldRunner::end_first(runner.looks);
    s.keep_second_look();
    EXPECT_TRUE(runner.history.empty());
    EXPECT_EQ(kept_files(folder), 0u);
}

// Two kept scans compared through the history's hook; one that cannot be
// read gives nothing.
TEST(Session, ComparingTwoKeptScans) {
    TempDir dir("norvesta-session");
    const fs::path folder = dir.path() / "history";
    history::Store store(folder);
    std::string error;
    ScanRecord later = desktop("ESCRITORIO-01", "08/12/2026 10:00:00");
    later.ram.modules.pop_back();
    const auto a = store.save({desktop("ESCRITORIO-01", "01/12/2026 10:00:00"), std::nullopt}, error);
    const auto b = store.save({later, std::nullopt}, error);
    ASSERT_TRUE(a && b) << error;
    HeldRunner runner;
    Heard heard;
    Session s(runner, heard, [] { return desktop("ESCRITORIO-01"); });
    s.keep_history(folder);
    std::vector<std::optional<history::ChangesSince>> got;
    s.history().compare(*a, *b, [&](std::optional<history::ChangesSince> since) { got.push_back(std::move(since)); });
    s.history().compare(*a, "scan-20261208T100000000Z-1-1.json",
                        [&](std::optional<history::ChangesSince> since) { got.push_back(std::move(since)); });
    runner.end_history();
    ASSERT_EQ(got.size(), 2u);
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(got[0]->heading, "Cambios desde el escaneo del 01/12/2026");
    ASSERT_FALSE(got[0]->changes.empty());
    EXPECT_EQ(got[0]->changes.front().text.rfind("Se quitó un módulo de memoria de 8.0 GB", 0), 0u)
        << history::changes_text(*got[0]);
    EXPECT_FALSE(got[1]);
    EXPECT_TRUE(heard.said.empty());  // a comparison changes nothing of the session
}

}  // namespace
}  // namespace norvesta::session
