/*
 * Checks in death tests that install_crash_report prints the signal number, its abbreviation and a
 * stack naming the test binary, then ends the process by that same signal, and that a signal
 * already set to be ignored stays ignored.
 */
#include "core/crash_report.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

using scrivlo::core::install_crash_report;

TEST(CrashReport, NamesTheSignalAndStackThenEndsByThatSignal) {
  // The threadsafe style runs each death statement in a freshly started copy of the test binary.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int signal : {SIGSEGV, SIGABRT, SIGPIPE}) {
    EXPECT_EXIT(
        {
          install_crash_report();
          ::raise(signal);
        },
        testing::KilledBySignal(signal),
        "scrivlo: fatal signal " + std::to_string(signal) + " \\(" + sigabbrev_np(signal) +
            "\\); stack:\n.*scrivlo_core_tests")
        << sigabbrev_np(signal);
  }
}

TEST(CrashReport, LeavesAnIgnoredSignalIgnored) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::signal(SIGPIPE, SIG_IGN);
        install_crash_report();
        ::raise(SIGPIPE);
        std::exit(7);
      },
      testing::ExitedWithCode(7), "");
}

}  // namespace
