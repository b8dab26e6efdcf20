#include "tests/support/form_fixture.h"

FormFixture::FormFixture() : FormFixture([](FakeAudioIn &, FakeAudioOut &, FakeMixer &) {}) {}

FormFixture::FormFixture(
    const std::function<void(FakeAudioIn &, FakeAudioOut &, FakeMixer &)> &Prepare) {
  App.ErrorBox = [this](const QString &Message) { Errors.push_back(Message); };
  AudioDevices devices = MakeFakeDevices(&In, &Out, &Mixer);
  Prepare(*In, *Out, *Mixer);
  Form = std::make_unique<TForm1>(std::move(devices), App);
}

FormFixture::~FormFixture() { Form.reset(); }
