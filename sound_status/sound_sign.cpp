#include "sound_status/sound_sign.h"

namespace {

// One row per state, most urgent first; the first that holds is shown.
struct SignRow {
  bool (*Holds)(const SoundState &State);
  const char *Text;
  // The device name follows the text (a moved recording).
  bool NamesDevice = false;
};

const SignRow Rows[] = {
    {[](const SoundState &S) { return S.ServerAwaited; }, "bez zvuku: čekám na zvukový server"},
    {[](const SoundState &S) { return S.DeviceAwaited; }, "bez zvuku: čekám na zvukové zařízení"},
    {[](const SoundState &S) { return S.InputMissing; }, "bez zvuku: vstup nelze otevřít"},
    {[](const SoundState &S) { return S.InputStalled; }, "bez zvuku: ze vstupu nepřichází zvuk"},
    {[](const SoundState &S) { return !S.MovedTo.empty(); }, "měří se jiný vstup: ", true},
    {[](const SoundState &S) { return S.OutputStalled; }, "generátor nehraje: výstup nebere zvuk"},
};

}  // namespace

std::string SoundSignText(const SoundState &State) {
  for (const SignRow &row : Rows)
    if (row.Holds(State))
      return row.NamesDevice ? row.Text + State.MovedTo : row.Text;
  return {};
}
