#include "crash_report.h"

#include <execinfo.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <cstdlib>

namespace scrivlo::core {

namespace {

constexpr int k_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGPIPE};

// Only async-signal-safe calls from here on: the heap or a lock may be what broke.
void write_text(const char* text) {
  [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, text, ::strlen(text));
}

void write_number(int value) {
  char digits[12];
  int at = sizeof digits;
  digits[--at] = '\0';
  unsigned rest = value < 0 ? 0u : static_cast<unsigned>(value);
  do {
    digits[--at] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0 && at > 0);
  write_text(digits + at);
}

void on_fatal_signal(int signal) {
  write_text("scrivlo: fatal signal ");
  write_number(signal);
  write_text(" (");
  write_text(::sigabbrev_np(signal) ? ::sigabbrev_np(signal) : "?");
  write_text("); stack:\n");
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
  // Set here, not only by SA_RESETHAND: a handler installed later (the JavaScript engine has
  // some) may call this one in turn, and the raise must not come back to it.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void install_crash_report() {
  // Loads the unwinder now; its first use may allocate, which a crashed heap may not allow.
  void* warm_up[1];
  ::backtrace(warm_up, 1);

  // A stack overflow leaves no stack to run the handler on.
  static char alternate_stack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  ::sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_handler = on_fatal_signal;
  action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : k_signals) {
    struct sigaction current {};
    // A signal someone chose to ignore (SIGPIPE in some environments) stays ignored.
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace scrivlo::core
