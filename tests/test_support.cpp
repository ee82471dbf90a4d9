/*
 * Gives the tests their input files, child processes and conversions. Bytes and text go to disk
 * through one writer and come back whole through ReadText, which also collects what a child
 * process printed. RunProgram prepares everything in the parent, forks, waits for the child, then
 * turns its wait status and resource usage into a ProgramRun. The conversion helpers build
 * settings from fixed defaults, validate them and convert only when validation returns no message.
 * They keep no state of their own between calls, but a Workspace passed in belongs to the caller
 * and can carry over.
 */
#include "test_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "note_conversion.h"

namespace voxtrope::test {

std::vector<uint8_t> Record(const FrameSpec& frame) {
    // The vector starts zeroed, so bytes the encoder leaves alone read as 0.
    std::vector<uint8_t> record(kRecordSize);
    EncodeFrameRecord(frame, record.data());
    return record;
}

std::vector<uint8_t> Records(const std::vector<FrameSpec>& frames) { return EncodeFrames(frames); }

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "voxtrope-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable string, which then holds the
    // real name.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error_code, a failed removal is reported there instead of thrown out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // Directory iteration has no specified order, so sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& words,
                      const std::filesystem::path& folder, const RunOptions& options) {
    const TempFolder logs;
    const std::string out = options.standardOutput.empty() ? logs.file("out") : options.standardOutput;
    const std::string err = logs.file("err");
    std::vector<std::string> arguments = {program};
    arguments.insert(arguments.end(), words.begin(), words.end());
    // argv and envp point into the strings of arguments and settings, so neither vector may change
    // once its pointers are taken.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> settings = options.environment;  // ahead of the inherited ones, so they win
    // Placed after the caller's settings and before the inherited ones: a caller's LC_ALL comes
    // first, and the shell's comes last.
    settings.emplace_back("LC_ALL=C");
    for (char** setting = environ; *setting != nullptr; ++setting) settings.emplace_back(*setting);
    std::vector<char*> envp;
    for (std::string& setting : settings) envp.push_back(setting.data());
    envp.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        // Only calls that are safe between fork and exec in a threaded process.
        const int in = ::open("/dev/null", O_RDONLY);
        // Opened before chdir, so a relative output path is resolved from the test's own folder,
        // whereas a relative program path is resolved from the new one.
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // 126 means the set-up failed, 127 that execve did.
        if (in < 0 || outFd < 0 || errFd < 0 || ::chdir(folder.c_str()) != 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        // Soft and hard limits are equal, and the cap covers the captured output files too.
        if (options.fileSizeLimit > 0) {
            const struct rlimit cap = {options.fileSizeLimit, options.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &cap);
        }
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    int raw = 0;
    struct rusage usage {};
    ::wait4(child, &raw, 0, &usage);
    ProgramRun run;
    run.peakKilobytes = usage.ru_maxrss;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    // For example, exit code 3 gives 3, and death by SIGKILL (9) gives 137.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    run.out = options.standardOutput.empty() ? ReadText(out) : "";
    // The logs folder goes away on return, so its files are read before that.
    run.err = ReadText(err);
    return run;
}

namespace {

// detune is inverted here because the field records that it is off.
ConversionSettings SettingsOf(const std::string& path, SoundSource source, bool detune, const std::string& tempo,
                              const std::string& correction) {
    SettingsFields fields;
    fields.tempo = tempo;
    fields.volume = "100";
    fields.correction = correction;
    fields.path = path;
    fields.detuneOff = !detune;
    fields.soundSource = source;
    fields.frameUnit = 60;
    return SettingsFromFields(fields);
}

}  // namespace

std::string ConvertFrameFile(const std::string& path, SoundSource source, bool detune, const std::string& tempo,
                             Workspace& workspace, const std::string& correction) {
    RememberedSettings remembered;
    const ConversionSettings settings = SettingsOf(path, source, detune, tempo, correction);
    // A non-empty message is returned as it is and the workspace stays untouched.
    std::string message = ValidateSettings(settings, remembered);
    return message.empty() ? RunConversion(settings, remembered, workspace) : message;
}

std::string ConvertFrameFileToNotes(const std::string& path, SoundSource source, bool detune, const std::string& tempo) {
    RememberedSettings remembered;
    const ConversionSettings settings = SettingsOf(path, source, detune, tempo, "0");
    std::string message = ValidateSettings(settings, remembered);
    return message.empty() ? RunNoteConversion(settings, remembered) : message;
}

std::unique_ptr<Workspace> NewWorkspace() { return std::make_unique<Workspace>(); }

}  // namespace voxtrope::test
