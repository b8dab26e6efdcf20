#pragma once
// What the window keeps for the reading log and the sweep plot: the matching
// of played and recorded buffers, the open log file, the points of the last
// sweep and the tone tag that the generator's buffers carry.

#include <QPointer>
#include <QString>
#include <cstdint>
#include <vector>

#include "app/plot/sweep_plot_window.h"
#include "audio/sound_time.h"
#include "record/csv_file.h"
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

  CsvFile Log;
  QString LogPath;

  // The running sweep's step whose tone the generator plays now; SweepStep -1
  // outside one. The last step stays measured for one interval after it was
  // set, like every other.
  int32_t SweepRuns = 0;
  int32_t SweepRun = 0;
  int32_t SweepStep = -1;
  int64_t StepEndsNs = 0;
  SweepRecord Sweep;
  QPointer<SweepPlotWindow> Plot;
};
