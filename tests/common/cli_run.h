// Running the zarnu tool from a test (Linux only): the exit status and everything it
// printed on standard output and standard error.
#ifndef ZARNU_TESTS_COMMON_CLI_RUN_H
#define ZARNU_TESTS_COMMON_CLI_RUN_H

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace zarnu_test {

struct CliOutput {
  int status;  // the exit status, -1 when the tool did not exit normally
  std::string text;
};

// The two streams apart, for checks that standard output holds nothing but the data.
struct CliStreams {
  int status;
  std::string out, err;
};

namespace detail {

// A file holding `text`, removed when the object goes.
class InputFile {
 public:
  explicit InputFile(const std::string& text) {
    char name[] = "/tmp/zarnu-cli-input-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) return;
    path_ = name;
    std::size_t at = 0;
    while (at < text.size()) {
      const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }
  ~InputFile() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  // The shell redirection of standard input.
  std::string redirect() const { return path_.empty() ? " < /dev/null" : " < '" + path_ + "'"; }

 private:
  std::string path_;
};

inline std::string slurp_pipe(FILE* p) {
  std::string text;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  return text;
}

inline int exit_status(int st) { return WIFEXITED(st) ? WEXITSTATUS(st) : -1; }

// The text as printf(1) writes its format: backslash-n, -t, -r, a doubled backslash and
// "%%" become their characters, so that callers may write the input as they would for
// printf in the shell.
inline std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      const char e = text[++i];
      out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
    } else if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace detail

// Runs `zarnu ARGS` (ARGS as the shell splits them), with INPUT on standard input (none
// when empty; escapes as printf(1) reads them, see detail::unescape).
inline CliOutput run_cli(const std::string& args, const std::string& input = "") {
  const detail::InputFile in(detail::unescape(input));
  const std::string cmd =
      std::string("'") + ZARNU_CLI_PATH + "' " + args + (input.empty() ? " < /dev/null" : in.redirect()) + " 2>&1";
  CliOutput out{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  out.text = detail::slurp_pipe(p);
  out.status = detail::exit_status(pclose(p));
  return out;
}

// As run_cli, with standard output and standard error kept apart.
inline CliStreams run_cli_streams(const std::string& args, const std::string& input = "") {
  const detail::InputFile in(detail::unescape(input));
  char name[] = "/tmp/zarnu-cli-stderr-XXXXXX";
  const int fd = ::mkstemp(name);
  CliStreams out{-1, {}, {}};
  if (fd < 0) return out;
  ::close(fd);
  const std::string cmd = std::string("'") + ZARNU_CLI_PATH + "' " + args +
                          (input.empty() ? " < /dev/null" : in.redirect()) + " 2>'" + name + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (p != nullptr) {
    out.out = detail::slurp_pipe(p);
    out.status = detail::exit_status(pclose(p));
  }
  std::ifstream err(name, std::ios::binary);
  out.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  std::remove(name);
  return out;
}

}  // namespace zarnu_test

#endif
#endif
