#pragma once
// What the instrument keeps for the reading log and the sweep record: the
// matching of played and recorded buffers, the open log file, the points of
// the last sweep and the tone tag that the generator's buffers carry.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/sound_time.h"
#include "record/queued_csv_log.h"
#include "record/sound_matching.h"
#include "record/sweep_record.h"

struct ReadingRecord {
  SoundMatching Matching;
  std::vector<TPlayedBuffer> Played;  // scratch, taken from the output

  // A buffer arrived since the last measurement pass, and when it was heard.
  bool NewBuffer = false;
  TSoundSpan BufferSpan;
  // Input level at the last measured buffer, and how many measured buffers
  // in a row kept it: a buffer measured as the level switched has its
  // factors from one level and its samples from the other, and the next one
  // was partly recorded at each.
  int32_t LastGainReduced = 0;
  int32_t SteadyLevelBuffers = 0;

  // The running log, null while none runs.
  std::unique_ptr<QueuedCsvLog> Log;
  QString LogPath;

  // The running sweep's step whose tone the generator plays now; SweepStep -1
  // outside one. The last step stays measured for one interval after it was
  // set, like every other.
  int32_t SweepRuns = 0;
  int32_t SweepRun = 0;
  int32_t SweepStep = -1;
  int64_t StepEndsNs = 0;
  SweepRecord Sweep;
};

// The reading log asked for on the command line, opened before the sound so
// that an unattended start that cannot log ends at once: null, after one
// line on the error output, when the file cannot be opened.
std::unique_ptr<QueuedCsvLog> OpenStartingReadingLog(const QString &Path);
