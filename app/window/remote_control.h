#pragma once
// What the window keeps for remote control: the instrument as the server
// sees it, the server while it listens, where it is to listen and the sign
// that says so.

#include <QString>
#include <memory>

#include "app/window/remote_instrument_adapter.h"
#include "remote/scpi_server.h"
#include "settings/remote_settings.h"

struct RemoteControl {
  explicit RemoteControl(TForm1 &Form) : Instrument(Form) {}
  RemoteInstrumentAdapter Instrument;
  std::unique_ptr<ScpiServer> Server;  // null while remote control is off
  RemoteSettings Settings;             // as the settings file has them
  QString Sign;                        // shown after the caption, empty while off
};
