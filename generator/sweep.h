#pragma once
// The automatic frequency sweep: from the numbers typed into the editor row to
// a sweep ready to run, and the frequency of each step.
//
// The sweep plays Start from the press on, then Start + k x Step for
// k = 1 .. Steps, one value per Interval, and stays at the last one. It always
// rises: an end at or below the start still gives one step upward.

#include <cstdint>
#include <optional>
#include <string>

// The numbers read from the editor row's boxes.
struct SweepEntries {
  int32_t Start = 0;  // Hz
  int32_t End = 0;    // Hz
  int32_t Delay = 0;  // seconds between steps
  int32_t Step = 0;   // Hz
};

struct SweepPlan {
  // Empty when the sweep can run; otherwise why it cannot, for the error box,
  // and nothing else below is meaningful.
  std::string Refusal;

  int32_t Start = 0;     // Hz, at least 20
  int32_t End = 0;       // Hz, at least 20
  int32_t Step = 0;      // Hz, at least 1
  int32_t Interval = 0;  // ms, at least 1000
  int32_t Steps = 0;     // at least 1

  // The text to write back into a box whose entry was out of bounds.
  std::optional<std::string> StartText, EndText, StepText, DelayText;
};

// Corrects out-of-bound entries (start below 20 -> 20, end below 20 -> 21,
// step below 1 -> 1, a delay of 1 s or less -> 1 s) and counts the steps:
// (End - Start) / Step rounded half to even, at least 1. Refuses entries whose
// delay in milliseconds or whose last frequency would not fit 32 bits.
SweepPlan PlanSweep(const SweepEntries &Entries);

// The frequency of step Ticks of a sweep: Start + Ticks x Step.
int32_t SweepFrequency(int32_t Start, int32_t Ticks, int32_t Step);
