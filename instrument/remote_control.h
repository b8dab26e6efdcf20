#pragma once
// What the instrument keeps for remote control: itself as the server sees
// it, the server while it listens, and where it is to listen.

#include <memory>

#include "instrument/instrument_remote.h"
#include "remote/scpi_server.h"
#include "settings/remote_settings.h"

struct RemoteControl {
  explicit RemoteControl(TInstrument &Instrument) : Instrument(Instrument) {}
  InstrumentRemote Instrument;
  std::unique_ptr<ScpiServer> Server;  // null while remote control is off
  RemoteSettings Settings;             // as the settings file has them
};
