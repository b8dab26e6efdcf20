#pragma once
// How sound devices are named to people, and what the dialogs add when a
// setting could not be kept in the settings file.

#include <QString>
#include <string>

#include "audio/audio_io.h"
#include "instrument/settings_file.h"

// A device's description, a monitor marked.
QString LabelOf(const TSoundDevice &Device);
// The label of the stream's device called Name (the name itself when the
// sound path does not offer it).
QString DescriptionOf(TStreamDevice &Stream, const std::string &Name);
QString NotKeptNote(const SettingsKeeping &Kept);
