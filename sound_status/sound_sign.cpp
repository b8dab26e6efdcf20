/*
 * Picks the window's sign by walking a table from the top and stopping at the first row whose test
 * holds, so the order of the rows is the priority. When no row holds, the text is empty.
 */
#include "sound_status/sound_sign.h"

namespace {

// One row per state, most urgent first; the first that holds is shown.
struct SignRow {
  bool (*Holds)(const SoundState &State);
  const char *Text;
  // The device named after the text, where the row names one.
  const std::string SoundState::*Device = nullptr;
};

// With both ServerAwaited and InputStalled set, the server's row wins; a new row belongs where its
// urgency puts it. Texts ending in ": " need a Device, whose name completes them.
const SignRow Rows[] = {
    {[](const SoundState &S) { return S.ServerAwaited; }, "bez zvuku: čekám na zvukový server"},
    {[](const SoundState &S) { return S.DeviceAwaited; }, "bez zvuku: čekám na zvukové zařízení"},
    {[](const SoundState &S) { return S.InputMissing; }, "bez zvuku: vstup nelze otevřít"},
    {[](const SoundState &S) { return S.InputStalled; }, "bez zvuku: ze vstupu nepřichází zvuk"},
    {[](const SoundState &S) { return S.MixerUnrouted; }, "bez mixéru: úrovně vstupu nejsou nastaveny"},
    {[](const SoundState &S) { return !S.InputFallback.empty(); }, "měří se výchozí vstup: ",
     &SoundState::InputFallback},
    {[](const SoundState &S) { return !S.MovedTo.empty(); }, "měří se jiný vstup: ", &SoundState::MovedTo},
    {[](const SoundState &S) { return S.OutputStalled; }, "generátor nehraje: výstup nebere zvuk"},
    {[](const SoundState &S) { return !S.OutputFallback.empty(); }, "hraje výchozí výstup: ",
     &SoundState::OutputFallback},
};

}  // namespace

std::string SoundSignText(const SoundState &State) {
  for (const SignRow &row : Rows)
    if (row.Holds(State))
      return row.Device ? row.Text + State.*row.Device : row.Text;
  return {};
}
