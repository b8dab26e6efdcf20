// The scales of every range. Rows are band rows; mark rows are "from" and "to"
// (the stroke ends just above "to"); numerals stand at the font's top-left.
#include "meters/scale_layout.h"

namespace {
struct Rows {
  int From, To;
};

// Three tick patterns, all with their zero at x = 50. The 23-pixel pattern
// keeps whole-pixel spacing, so its last marks stand at x = 740, not 750.
std::vector<TickSet> Marks14And70(Rows Minor, Rows Major) {
  return {{14, 50, 4, Minor.From, Minor.To}, {70, 10, 8, Major.From, Major.To}};
}
std::vector<TickSet> Marks23And115And230(Rows Minor, Rows Middle, Rows Major) {
  return {{23, 30, 5, Minor.From, Minor.To},
          {115, 6, 8, Middle.From, Middle.To},
          {230, 3, 8, Major.From, Major.To}};
}
std::vector<TickSet> Marks35And70(Rows Minor, Rows Major) {
  return {{35, 20, 5, Minor.From, Minor.To}, {70, 10, 8, Major.From, Major.To}};
}

// 0 .. 0.3: two-digit numerals with a separate decimal point over their gap.
const ScaleLayout Tenths{10, 128, false, Marks23And115And230({100, 127}, {90, 127}, {85, 127}), 60, 0,
                         {{"0", 26}, {"01", 235}, {"02", 467}, {"03", 697}, {".", 268}, {".", 498}, {".", 728}}};

// 0 .. 10 with the "1" and the "0" of 10 drawn apart.
ScaleLayout Tens(std::vector<TickSet> Marks, int BandBottom, int FontSize, int TwoX, int ZeroX) {
  return {10, BandBottom, false, std::move(Marks), FontSize, 0,
          {{"2", TwoX}, {"4", 297}, {"6", 451}, {"8", 585}, {"0", ZeroX}, {"1", 705}, {"0", 740}}};
}

const ScaleLayout TopRange{TopRangeRow, TopRangeRow + 148, true,
                           Marks23And115And230({TopRangeRow + 3, TopRangeRow + 30},
                                               {TopRangeRow + 3, TopRangeRow + 40},
                                               {TopRangeRow + 3, TopRangeRow + 60}),
                           65, TopRangeRow + 55,
                           {{"0", 22}, {"10", 220}, {"20", 455}, {"30", 680}, {".", 266}, {".", 496}, {".", 727}}};

const ScaleLayout Current[] = {
    Tens(Marks14And70({100, 127}, {85, 127}), 128, 60, 165, 26),
    {10, 128, false, Marks23And115And230({100, 127}, {90, 127}, {85, 127}), 60, 0,
     {{"0", 26}, {"10", 220}, {"20", 450}, {"30", 675}}},
    Tenths,
    // The 1 A scale starts its major marks at row 90, the 1 V scale at row 85.
    {10, 128, false, Marks35And70({100, 127}, {90, 127}), 60, 0,
     {{"0", 22}, {"04", 247}, {"06", 447}, {".", 386}, {"1", 720}}},
    // 3 A and 10 A: a deeper band with shorter marks and larger numerals.
    {10, 148, false, Marks23And115And230({130, 147}, {120, 147}, {100, 147}), 65, 0,
     {{"0", 22}, {"1", 250}, {"2", 487}, {"3", 715}}},
    Tens(Marks35And70({130, 147}, {100, 147}), 148, 65, 165, 26),
    TopRange,
};

const ScaleLayout OneVolt{10, 128, false, Marks35And70({100, 127}, {85, 127}), 60, 0,
                          {{"0", 26}, {"03", 217}, {"07", 495}, {".", 248}, {"1", 725}, {".", 528}}};
const ScaleLayout ThreeVolts{10, 128, false, Marks23And115And230({100, 127}, {90, 127}, {85, 127}), 60, 0,
                             {{"0", 26}, {"1", 253}, {"2", 487}, {"3", 715}}};

const ScaleLayout Voltage[] = {
    Tenths, OneVolt, ThreeVolts, Tens(Marks35And70({100, 127}, {85, 127}), 128, 60, 160, 26), TopRange,
};

// The generator's voltmeter has the voltmeter's scales; only its zero on the
// 10 V scale sits four pixels further left.
const ScaleLayout Source[] = {
    Tenths, OneVolt, ThreeVolts, Tens(Marks35And70({100, 127}, {85, 127}), 128, 60, 160, 22), TopRange,
};
}  // namespace

const std::span<const ScaleLayout> CurrentScales{Current};
const std::span<const ScaleLayout> VoltageScales{Voltage};
const std::span<const ScaleLayout> SourceScales{Source};
