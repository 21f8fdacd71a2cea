#pragma once
// A whole fleet at once: every meter of a list read into DIR/<name>.cfg, written from it, or
// compared with it. The work is mostly waiting for the meters, so the lines are worked on at
// the same time (up to a number of jobs); the meters that share a line (a serial bus, or
// one TCP gateway with several device addresses behind it) go one after another on it,
// because a line carries one frame at a time.
//
// Each meter gets its own connection, engine and prompt, made inside the worker thread that
// uses them (sockets and serial ports belong to the thread that made them), and its own
// result: what the prompt was told stays with that meter.
#include "FleetList.h"
#include "captions/CaptionedDiff.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class TermDictionary;
struct ConfigModel;

namespace fleet {

enum class FleetCommand { Read, Write, Check };

enum class MeterOutcome {
    Ok,         // read and saved, written, or equal to its file
    Different,  // check: the meter holds something other than its file
    Failed,
    NotDone,    // stopped before it began, or in the middle (nothing saved for it)
};

struct MeterResult {
    int index = -1;  // in the list
    MeterOutcome outcome = MeterOutcome::NotDone;
    double seconds = 0;
    QStringList messages;  // what the meter's work told the user, in order
    QList<CaptionedDifference> differences;  // check: the rows that differ, as diff --captions
};

inline constexpr int kDefaultJobs = 16;
inline constexpr int kMaxJobs = 256;

struct FleetJob {
    FleetCommand command = FleetCommand::Read;
    QString dir;
    int jobs = kDefaultJobs;
    // write: read back each page's blocks after writing them (as write --verify).
    bool verify = false;
    // The pulse rules' dictionary (read, decoded; write, compiled; check, compared).
    const TermDictionary* dictionary = nullptr;
    // Set (from a signal handler, too) to stop: no meter begins any more, and the meters in
    // work stop after the exchange they are in.
    const std::atomic<bool>* stop = nullptr;
};

// The meters by the line they are on: each group in list order, the groups with the most
// meters first (they take longest, so they should not be the last to start).
QList<QList<int>> FleetWires(const QList<FleetMeter>& meters);

// Where a meter's configuration is kept.
QString MeterFilePath(const QString& dir, const FleetMeter& meter);

// Runs the command over every meter. onResult hears each meter as it finishes, one call at a
// time (from the worker threads). Returns every meter's result in list order; those never
// begun are NotDone.
QList<MeterResult> RunFleet(const QList<FleetMeter>& meters, const FleetJob& job,
                            const std::function<void(const MeterResult&)>& onResult = {});

// What a check compares: the meter's configuration as read over its file, less what is no
// setting: the running clock, the identity the file does not carry, and rules written
// differently that compile to the same control code.
void AlignForCheck(const ConfigModel& file, ConfigModel& meter, const TermDictionary* dictionary);

} // namespace fleet
