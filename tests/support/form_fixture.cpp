/*
 * Builds the main window on fake devices; the shorter constructors delegate to the last one, where
 * Prepare sets up the fakes before the window exists.
 */
#include "tests/support/form_fixture.h"

FormFixture::FormFixture() : FormFixture([](FakeAudioIn &, FakeAudioOut &, FakeMixer &) {}) {}

FormFixture::FormFixture(
    const std::function<void(FakeAudioIn &, FakeAudioOut &, FakeMixer &)> &Prepare)
    : FormFixture(QString(), Prepare) {}

FormFixture::FormFixture(
    const QString &SettingsPath,
    const std::function<void(FakeAudioIn &, FakeAudioOut &, FakeMixer &)> &Prepare) {
  // Set before the window is built, so that messages from its construction are collected too.
  App.ErrorBox = [this](const QString &Message) { Errors.push_back(Message); };
  AudioDevices devices = MakeFakeDevices(&In, &Out, &Mixer);
  Prepare(*In, *Out, *Mixer);
  Form = std::make_unique<TForm1>(
      std::move(devices), App,
      SettingsPath.isEmpty() ? nullptr : std::make_unique<SettingsFile>(SettingsPath));
}

FormFixture::~FormFixture() { Form.reset(); }
