// What every Voxtrope command-line program shares: parsing with CLI11 into usage errors (status
// 2), the per-file report lines on standard output and error, and the exit status.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "usage_language.h"

namespace voxtrope::cli {

// The exit statuses: every file done, any file ended with a message, a usage error.
inline constexpr int kAllDone = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kUsageError = 2;

// Parses the arguments, with --help and the usage errors in `language`. Returns -1 when the
// program should go on; otherwise the status to exit with after --help, --version (0) or a usage
// error (2), which is printed with `usage` on standard error. A word that begins with "-" and
// names no option, taken by CLI11 as an unknown option, is pointed out with the advice to put "--"
// before file names that begin with "-".
int ParseArguments(CLI::App& app, int argc, char** argv, const std::string& usage, Language language);

// A usage error a program finds after parsing: "PROGRAM: TEXT" and `usage` on standard error.
// Returns the status to exit with (2).
int UsageError(const CLI::App& app, const std::string& text, const std::string& usage);

// Also installs the signal handling every saving program needs (see platform_signals.h).
void PrepareProcess();

// The per-file lines. Each is written out at once, so that a report going to a file or a pipe
// holds every finished file even when the run is cut short.
class Report {
public:
    explicit Report(std::string program) : program_(std::move(program)) {}

    // "FILE: 終了しました" on standard output.
    void finished(const std::string& file);
    // "FILE: MESSAGE" on standard error; the run's status becomes 1.
    void failed(const std::string& file, const std::string& message);
    // A line of its own on standard error that does not change the status (a remark on a file).
    void note(const std::string& file, const std::string& text);

    // 0 when every file finished and every line was written; 1 otherwise. A report that could not
    // be written to standard output is said on standard error.
    int exitStatus();

private:
    std::string program_;
    bool anyFailed_ = false;
    int outputError_ = 0;  // errno of the first failed write to standard output
};

}  // namespace voxtrope::cli
