// One panel per user and display: the claim, the request to the running
// panel to come to the front, and a claim freed with the panel that held it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <future>

#include "app/process/single_instance.h"

TEST(SingleInstance, ASecondPanelOnTheSameDisplayAsksTheFirstToComeToTheFront) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  QWidget window;
  auto first = std::make_unique<SingleInstance>(":5.0", runtime.path());
  ASSERT_TRUE(first->Claim());
  first->RaiseOnRequest(&window);

  SingleInstance second(":5", runtime.path());
  EXPECT_FALSE(second.Claim()) << "the same display, named with its screen or without";
  SingleInstance elsewhere(":6", runtime.path());
  EXPECT_TRUE(elsewhere.Claim()) << "another display has a panel of its own";

  // The first panel answers from its event loop.
  auto answered = std::async(std::launch::async, [&] { return second.AskRunningToRaise(); });
  while (answered.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
    QCoreApplication::processEvents();
  EXPECT_TRUE(answered.get());
  EXPECT_TRUE(window.isVisible()) << "the running panel's window was brought up";

  // Gone (closed, or killed: the kernel drops its lock), it blocks nobody,
  // and a panel that does not answer is not waited for.
  first.reset();
  SingleInstance third(":5", runtime.path());
  EXPECT_TRUE(third.Claim());
  SingleInstance fourth(":5", runtime.path());
  EXPECT_FALSE(fourth.Claim());
  EXPECT_FALSE(fourth.AskRunningToRaise()) << "the third one listens for nobody yet";
}
