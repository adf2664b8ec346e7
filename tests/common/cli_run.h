// Running the zarnu tool from a test (Linux only): the exit status and everything it
// printed on standard output and standard error.
#ifndef ZARNU_TESTS_COMMON_CLI_RUN_H
#define ZARNU_TESTS_COMMON_CLI_RUN_H

#ifndef _WIN32
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace zarnu_test {

struct CliOutput {
  int status;  // the exit status, -1 when the tool did not exit normally
  std::string text;
};

// Runs `zarnu ARGS` (ARGS as the shell splits them), with INPUT on standard input (none
// when empty).
inline CliOutput run_cli(const std::string& args, const std::string& input = "") {
  std::string cmd = std::string("'") + ZARNU_CLI_PATH + "' " + args + " 2>&1";
  if (!input.empty()) cmd = "printf '" + input + "' | " + cmd;
  else cmd += " < /dev/null";
  CliOutput out{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p) != nullptr) out.text += buf;
  const int st = pclose(p);
  out.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

}  // namespace zarnu_test

#endif
#endif
