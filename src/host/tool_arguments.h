#pragma once
// The command line of a tool of zovi's (zovi-render, zovi-mkdemo) read with CLI11, its
// errors said as the tool's own: "NAME: what is wrong"; with no argument at all, the usage
// first, then the line of what is missing.
#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <string>

namespace zovi::host {

// Parses `argv`; none to go on, or the status to end with: 0 after --help or --version, 1
// after an error (on standard error).
inline std::optional<int> ParseToolArguments(CLI::App& app, const std::string& name, int argc,
                                             char** argv) {
  app.failure_message([name](const CLI::App*, const CLI::Error& e) {
    return name + ": " + e.what() + "\nRun with --help for more information.\n";
  });
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (argc <= 1 && e.get_exit_code() != 0) {
      std::cerr << app.help() << name << ": " << e.what() << "\n";
      return 1;
    }
    return app.exit(e) == 0 ? 0 : 1;
  }
  return std::nullopt;
}

}  // namespace zovi::host
