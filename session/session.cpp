#include "session/session.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "scan/platform.h"

namespace norvesta::session {

namespace {

template <class Result, class Work>
Outcome<Result> outcome_of(Work& work) {
    Outcome<Result> out;
    try {
        out.result.emplace(work());
    } catch (...) {
        out.error = std::current_exception();
    }
    return out;
}

}  // namespace

void InTurn::run_scan(std::function<ScanRecord()> work, std::function<void(Outcome<ScanRecord>)> done) {
    done(outcome_of<ScanRecord>(work));
}

void InTurn::run_second_look(std::function<inventory::ExtendedInventory()> work,
                             std::function<void(Outcome<inventory::ExtendedInventory>)> done) {
    done(outcome_of<inventory::ExtendedInventory>(work));
}

void InTurn::run_history(std::function<HistoryOutcome()> work, std::function<void(HistoryOutcome)> done) {
    HistoryOutcome out;
    try {
        out = work();
    } catch (...) {
        // Nothing read or written: the empty outcome says so.
    }
    done(std::move(out));
}

// Shared by the tasks of one stored record, in the order they run.
struct Session::KeptFile {
    std::string id;                           // its file; empty when it was not kept
    std::optional<history::KeptScan> before;  // the scan kept before it
};

Session::Session(Runner& runner, Listener& listener, ScanFunction scan, SecondLookFunction second_look)
    : runner_(runner), listener_(listener), scan_(std::move(scan)), second_look_(std::move(second_look)) {}

Session::~Session() = default;

void Session::keep_history(std::filesystem::path folder, bool listed) {
    store_.emplace(std::move(folder));
    list_after_save_ = listed;
    history_.compare = [this](const std::string& older, const std::string& newer, HistoryData::CompareDone done) {
        if (!store_ || !done)
            return;
        runner_.run_history(
            [store = *store_, older, newer] {
                // The two whole scans, read only now that they are compared.
                HistoryOutcome out;
                const auto a = store.load(older), b = store.load(newer);
                if (a && b)
                    out.since = history::changes_since(&*a, *b);
                return out;
            },
            [done = std::move(done)](HistoryOutcome out) { done(std::move(out.since)); });
    };
    history_.clear = [this] { listener_.clear_asked(); };
}

void Session::start_scan() {
    if (scanning_)
        return;
    if (pending_) {
        // The stored record's second look stops here (or does not start),
        // and what it brings back is dropped.
        if (batch_)
            batch_->end();
        batch_.reset();
        ++generation_;
    }
    scanning_ = true;
    try {
        runner_.run_scan([scan = scan_] { return scan(); },
                         [this](Outcome<ScanRecord> outcome) { scan_finished(std::move(outcome)); });
    } catch (const std::system_error&) {
        scan_finished({std::nullopt, std::current_exception()});
    }
}

void Session::scan_finished(Outcome<ScanRecord> outcome) {
    scanning_ = false;
    if (outcome.result) {
        take_record(std::move(*outcome.result));
        listener_.scan_done();
        return;
    }
    // The record stays: its second look, ended when the scan started, runs
    // again.
    if (record_ && pending_)
        start_second_look();
    listener_.scan_failed(outcome.error);
}

void Session::take_record(ScanRecord record) {
    record_ = std::move(record);
    // A new record: the old second look and scores go, and anything still
    // being collected for the old record is dropped when it arrives.
    ++generation_;
    extended_.reset();
    scores_.reset();
    pending_ = static_cast<bool>(second_look_);
}

void Session::start_second_look() {
    if (!second_look_ || !record_) {
        pending_ = false;
        return;
    }
    pending_ = true;
    auto batch = std::make_shared<platform::CommandBatch>();
    batch_ = batch;
    const unsigned generation = generation_;
    try {
        // A second look for an older record may still be ending when a newer
        // one starts; a new scan ends its commands.
        runner_.run_second_look(
            [collect = second_look_, batch] {
                const platform::CommandBatchScope scope(*batch);
                return collect();
            },
            [this, generation](Outcome<inventory::ExtendedInventory> outcome) {
                // Without a result the sections say the parts are not available.
                second_look_finished(generation, std::move(outcome.result));
            });
    } catch (const std::system_error&) {
        batch_.reset();
        second_look_finished(generation, std::nullopt);
    }
}

void Session::second_look_finished(unsigned generation, std::optional<inventory::ExtendedInventory> inventory) {
    if (generation != generation_)
        return;  // for a record that is no longer stored
    batch_.reset();
    pending_ = false;
    if (inventory)
        extended_ = std::move(*inventory);
    scores_.reset();
    listener_.second_look_done();
}

const scoring::Scores* Session::scores() const {
    if (!record_)
        return nullptr;
    if (!scores_)
        scores_ = scoring::score_record(*record_, extended());
    return &*scores_;
}

void Session::post_history(std::function<HistoryOutcome()> work) {
    runner_.run_history(std::move(work), [this](HistoryOutcome outcome) { history_finished(std::move(outcome)); });
}

void Session::keep_scan() { keep(true); }

void Session::compare_with_history() { keep(false); }

void Session::keep(bool write) {
    if (!store_ || !record_)
        return;
    kept_ = history::KeptScan{*record_, extended_};
    kept_file_ = std::make_shared<KeptFile>();
    history_.since.reset();
    history_.since_pending = true;
    post_history([store = *store_, kept = *kept_, file = kept_file_, generation = generation_, write,
                  list = list_after_save_]() mutable {
        HistoryOutcome out;
        out.generation = generation;
        // The scan kept before this one: the newest file, whoever kept it.
        auto before = store.newest(1, &out.skipped);
        if (!before.empty())
            file->before = std::move(before.front());
        if (write) {
            std::string error;
            file->id = store.save(kept, error).value_or(std::string());
            out.error = file->id.empty() ? error : std::string();
        }
        out.since = history::changes_since(file->before ? &*file->before : nullptr, kept);
        out.first_scan = !file->before;
        if (write && list)
            out.listing = store.list();
        return out;
    });
}

void Session::keep_second_look() {
    if (!store_ || !kept_ || !extended_ || !kept_file_)
        return;
    kept_->extended = *extended_;
    history_.since_pending = true;
    post_history([store = *store_, kept = *kept_, file = kept_file_, generation = generation_,
                  list = list_after_save_]() mutable {
        HistoryOutcome out;
        out.generation = generation;
        out.since = history::changes_since(file->before ? &*file->before : nullptr, kept);
        out.first_scan = !file->before;
        if (file->id.empty())
            return out;  // not kept: the error was said
        std::string error;
        if (!store.save(kept, file->id, error))
            out.error = error;
        if (list)
            out.listing = store.list();
        return out;
    });
}

void Session::list_history() {
    if (!store_ || listed_ || history_.reading)
        return;
    history_.reading = true;
    post_history([store = *store_] {
        HistoryOutcome out;
        out.listing = store.list();
        return out;
    });
}

void Session::clear_history() {
    if (!store_ || !listed_)
        return;
    kept_.reset();
    kept_file_.reset();
    history_.since.reset();
    history_.since_pending = false;
    history_.reading = true;
    post_history([store = *store_]() mutable {
        HistoryOutcome out;
        out.cleared = true;
        if (!store.clear(out.error))
            out.error = out.error.empty() ? std::string("No se pudo borrar el historial") : out.error;
        out.listing = store.list();
        return out;
    });
}

void Session::history_finished(HistoryOutcome outcome) {
    if (outcome.listing) {
        history_.entries = std::move(outcome.listing->entries);
        history_.damaged = std::move(outcome.listing->damaged);
        history_.foreign_count = outcome.listing->foreign_count;
        history_.foreign = std::move(outcome.listing->foreign);
        history_.reading = false;
        listed_ = true;
    }
    for (auto& name : outcome.skipped)
        if (std::find(history_.damaged.begin(), history_.damaged.end(), name) == history_.damaged.end())
            history_.damaged.push_back(std::move(name));
    HistoryNews news;
    if (outcome.cleared)
        news.clear_error = outcome.error;
    // About the record stored now, not one a newer scan replaced.
    news.about_record = outcome.generation != 0 && outcome.generation == generation_ && kept_file_;
    if (news.about_record) {
        history_.since = std::move(outcome.since);
        history_.first_scan = outcome.first_scan;
        history_.since_pending = false;
        if (!outcome.error.empty())
            history_.error = std::move(outcome.error);
        else if (outcome.listing)
            history_.error.clear();
    }
    listener_.history_done(news);
}

}  // namespace norvesta::session
