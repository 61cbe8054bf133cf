// One scan of this machine as the dashboard and norvesta-scan go through it:
// the scan, its second look, keeping both in the history of scans and the
// changes since the scan kept before. No Qt and no thread of its own: a
// Runner says where each step's work runs (the window's threads, or in turn
// on the caller's thread for norvesta-scan) and a Listener hears, on the
// session's thread, when a step has ended.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/history.h"
#include "inventory/inventory.h"
#include "scan/record.h"
#include "scoring/scores.h"

namespace norvesta::platform {
class CommandBatch;
}

namespace norvesta::session {

// Blocks until the scan is complete; throws on a failure that has no fallback.
using ScanFunction = std::function<ScanRecord()>;
// Collects the second look after a scan; blocks for at most the runner's
// time limit and never throws for a failed query.
using SecondLookFunction = std::function<inventory::ExtendedInventory()>;

// What a step's work ended with: what it returned or, when it threw, what it
// threw.
template <class Result>
struct Outcome {
    std::optional<Result> result;
    std::exception_ptr error;  // set when result is empty
};

// What a task of the history brings back.
struct HistoryOutcome {
    unsigned generation = 0;  // the stored record it is about; 0: none
    std::optional<history::Listing> listing;
    std::vector<std::string> skipped;  // kept files that could not be read whole
    std::optional<history::ChangesSince> since;
    bool first_scan = false;  // with `since`: no scan had been kept before
    std::string error;        // why the record could not be kept or the history emptied
    bool cleared = false;
};

// The local history of scans as the session keeps it: what Informes lists
// and what the agents and recommendations mention.
struct HistoryData {
    std::vector<history::Entry> entries;  // newest first
    std::vector<std::string> damaged;     // files that could not be read
    // Files in the history's folder that are not kept scans: how many, and
    // the first names (see history::Listing).
    std::size_t foreign_count = 0;
    std::vector<std::string> foreign;
    // The list is being read (off the session's thread).
    bool reading = false;
    std::string error;  // why the stored record could not be kept; empty when it was
    // The stored record's changes since the scan kept before it; nothing
    // until it is kept.
    std::optional<history::ChangesSince> since;
    // With `since`: no scan had been kept before the stored record.
    bool first_scan = false;
    // The stored record is being kept and its changes worked out.
    bool since_pending = false;
    // Works out the changes between two kept scans (older, newer) off the
    // session's thread and hands them to `done` on it; nothing when one
    // cannot be read.
    using CompareDone = std::function<void(std::optional<history::ChangesSince>)>;
    std::function<void(const std::string&, const std::string&, CompareDone done)> compare;
    // Asks for the history to be emptied (the listener confirms, then calls
    // Session::clear_history).
    std::function<void()> clear;
};

// Where the steps' work runs. Each work holds copies of what it needs and
// touches nothing of the session; each done() is called once, on the
// session's thread, unless whoever owns the session is gone by then.
class Runner {
public:
    virtual ~Runner() = default;
    // The scan and the second look block for as long as their commands take.
    // Both throw std::system_error when the work cannot be started; then
    // nothing runs and done() is not called.
    virtual void run_scan(std::function<ScanRecord()> work, std::function<void(Outcome<ScanRecord>)> done) = 0;
    virtual void run_second_look(std::function<inventory::ExtendedInventory()> work,
                                 std::function<void(Outcome<inventory::ExtendedInventory>)> done) = 0;
    // Runs work() after every history work asked for before it; work that
    // throws hands over an empty outcome.
    virtual void run_history(std::function<HistoryOutcome()> work, std::function<void(HistoryOutcome)> done) = 0;
};

// Runs every step at once on the caller's thread, in the order asked:
// norvesta-scan's scan → second look → keep → changes.
class InTurn : public Runner {
public:
    void run_scan(std::function<ScanRecord()> work, std::function<void(Outcome<ScanRecord>)> done) override;
    void run_second_look(std::function<inventory::ExtendedInventory()> work,
                         std::function<void(Outcome<inventory::ExtendedInventory>)> done) override;
    void run_history(std::function<HistoryOutcome()> work, std::function<void(HistoryOutcome)> done) override;
};

// What a task of the history meant to whoever shows the session.
struct HistoryNews {
    // About the stored record: its changes (and whether it could be kept)
    // are known now.
    bool about_record = false;
    // "Borrar historial" could not empty the history, and why; else empty.
    std::string clear_error;
};

// Hears the steps end, on the session's thread; each does nothing by default.
class Listener {
public:
    virtual ~Listener() = default;
    // A scan ended and its record is stored (Session::record()).
    virtual void scan_done() {}
    // A scan failed: what it threw. The stored record, if any, stays.
    virtual void scan_failed(const std::exception_ptr& /*error*/) {}
    // The stored record's second look arrived, or failed (the sections say
    // which parts are missing). One for a record no longer stored is dropped
    // without a word.
    virtual void second_look_done() {}
    virtual void history_done(const HistoryNews& /*news*/) {}
    // Informes asked to empty the history (HistoryData::clear).
    virtual void clear_asked() {}
};

class Session {
public:
    // Without `second_look` the record goes without one (nothing is pending).
    Session(Runner& runner, Listener& listener, ScanFunction scan, SecondLookFunction second_look = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Keeps each scan in the history of scans in `folder` (see keep_scan).
    // `listed`: the list of kept scans is read again after every save, for
    // whoever shows it.
    void keep_history(std::filesystem::path folder, bool listed = true);
    bool keeps_history() const { return store_.has_value(); }

    // ---- The steps -------------------------------------------------------

    // Starts a scan (nothing while one runs). The stored record's second look,
    // if still to come, stops here (its commands end) and what it brings back
    // is dropped; it stays pending: the next record has its own, and when
    // the scan fails it starts again for the record that stays.
    void start_scan();
    // Stores `record` as a scan that just ended does, silently: a new
    // generation, no second look yet (pending when there is one to collect),
    // new scores.
    void take_record(ScanRecord record);
    // Collects the stored record's second look (nothing to collect: no longer
    // pending).
    void start_second_look();
    // Keeps the stored record (with its second look when it is already
    // there) as a new file, and works out its changes since the scan kept
    // before it; a save that fails is said in history().error.
    void keep_scan();
    // Saves the arrived second look into the stored record's file (nothing
    // when the record was not kept) and works out its changes again.
    void keep_second_look();
    // The stored record's changes since the newest kept scan, keeping
    // nothing (norvesta-scan without --save).
    void compare_with_history();
    // Reads the list of kept scans once (after a save it is kept up to date).
    void list_history();
    // Empties the history; the stored record is no longer kept (its second
    // look is not saved again).
    void clear_history();

    // ---- What the steps left ---------------------------------------------

    bool scanning() const { return scanning_; }
    // The stored record's second look is being collected (or waits to be).
    bool second_look_pending() const { return pending_; }
    // Counts the stored records: a second look that arrives for an older
    // one is dropped.
    unsigned generation() const { return generation_; }
    const std::optional<ScanRecord>& record() const { return record_; }
    // Null while pending, when it was not collected or when it failed.
    const inventory::ExtendedInventory* extended() const { return extended_ ? &*extended_ : nullptr; }
    // The stored record scored with its second look once it is there, worked
    // out once per change; null without a record.
    const scoring::Scores* scores() const;
    const HistoryData& history() const { return history_; }
    // The list of kept scans has been read.
    bool history_listed() const { return listed_; }

private:
    struct KeptFile;
    void scan_finished(Outcome<ScanRecord> outcome);
    void second_look_finished(unsigned generation, std::optional<inventory::ExtendedInventory> inventory);
    void keep(bool write);
    void post_history(std::function<HistoryOutcome()> work);
    void history_finished(HistoryOutcome outcome);

    Runner& runner_;
    Listener& listener_;
    ScanFunction scan_;
    SecondLookFunction second_look_;
    bool scanning_ = false;
    bool pending_ = false;
    unsigned generation_ = 0;
    std::optional<ScanRecord> record_;
    std::optional<inventory::ExtendedInventory> extended_;
    mutable std::optional<scoring::Scores> scores_;
    // The commands of the second look of the stored record, while it runs; a
    // new scan ends them, so that no dropped second look runs beside it.
    std::shared_ptr<platform::CommandBatch> batch_;
    std::optional<history::Store> store_;
    bool list_after_save_ = true;
    bool listed_ = false;
    HistoryData history_;
    std::optional<history::KeptScan> kept_;  // the stored record as kept
    // What the history's tasks share about the stored record (its file, the
    // scan kept before it); touched by those tasks alone, one at a time.
    std::shared_ptr<KeptFile> kept_file_;
};

}  // namespace norvesta::session
