#pragma once
// Makes the main window readable without eyes: the ammeter, the voltmeter
// and the generator's source meter each as one accessible object with its
// live reading, the sliders with the readings they set, the sweep row's
// value boxes named by their labels. Nothing on screen changes.

class InstrumentPanel;
class TForm1;

// Returns the panel whose Refresh the measurement cycle calls; it belongs to
// the window's client area.
InstrumentPanel *MakeFormAccessible(TForm1 &Form);
