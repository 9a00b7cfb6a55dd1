// A stand-in for the page renderer that the client tests start. Its first argument, after
// Base64 decoding, is the path of a script file; each script line is one step:
//   read            read one line from standard input (end of input: exit 0)
//   reply TEXT      write TEXT and a line feed to standard output, flushed
//   raw TEXT        write TEXT without a line feed
//   stderr TEXT     write TEXT and a line feed to standard error
//   close-output    close standard output (the client sees its end while this goes on)
//   exit CODE       exit at once with that status
//   hang            sleep for ever without reading
//   ignore-term     ignore the termination signal from here on
//   drain           read standard input until it ends, then exit 0
//   await-eof       read standard input until it ends, then go on with the script
//   sleep SECONDS   pause (fractions allowed)
// In TEXT, the two-character sequences \r and \n stand for a carriage return and a line feed.
// After the last step the fake drains its input and exits 0. Everything it receives (its raw
// arguments and every raw input line) goes to the script path plus ".log", one item a line,
// so that the tests can pin the bytes the client sends.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "zef/ZEFUtils.h"

namespace {

std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'n')) {
      out.push_back(text[i + 1] == 'r' ? '\r' : '\n');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

void writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      std::exit(4);
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "fake_quillet: no script" << std::endl;
    return 2;
  }
  std::string scriptPath;
  try {
    scriptPath = folivex::zef::ZEFUtils::decodeBase64(argv[1]);
  } catch (const std::exception&) {
    std::cerr << "fake_quillet: bad Base64 argument" << std::endl;
    return 2;
  }
  std::ofstream log(scriptPath + ".log", std::ios::app);
  for (int i = 1; i < argc; ++i) {
    log << "arg " << argv[i] << std::endl;
  }
  std::ifstream script(scriptPath);
  std::vector<std::string> steps;
  for (std::string line; std::getline(script, line);) {
    steps.push_back(line);
  }
  auto readLine = [&log]() {
    std::string line;
    if (!std::getline(std::cin, line)) {
      log << "eof" << std::endl;
      std::exit(0);
    }
    log << "line " << line << std::endl;
  };
  for (const std::string& step : steps) {
    const std::size_t blank = step.find(' ');
    const std::string verb = step.substr(0, blank);
    const std::string text = unescape(blank == std::string::npos ? std::string() : step.substr(blank + 1));
    if (verb == "read") {
      readLine();
    } else if (verb == "reply") {
      writeAll(1, text + "\n");
    } else if (verb == "raw") {
      writeAll(1, text);
    } else if (verb == "stderr") {
      writeAll(2, text + "\n");
    } else if (verb == "close-output") {
      ::close(1);
    } else if (verb == "exit") {
      log << "exit " << text << std::endl;
      std::_Exit(std::atoi(text.c_str()));
    } else if (verb == "hang") {
      for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(1));
      }
    } else if (verb == "ignore-term") {
      std::signal(SIGTERM, SIG_IGN);
    } else if (verb == "drain") {
      for (;;) {
        readLine();
      }
    } else if (verb == "await-eof") {
      for (std::string line; std::getline(std::cin, line);) {
        log << "line " << line << std::endl;
      }
      log << "eof" << std::endl;
    } else if (verb == "sleep") {
      std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(text.c_str())));
    }
  }
  for (;;) {
    readLine();
  }
}
