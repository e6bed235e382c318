// The real program, headless, as a person would time it: from the start to the first frame of the
// main menu, and a CPU-against-CPU game of a set number of frames. Each iteration is one run of
// grubo in the build's data directory; the counters give the frames (70 Hz ticks) the run lasted,
// the frames per second of the game and the peak resident memory of the process.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* dataDir = GRUBO_BINARY_DIR "/data";
constexpr const char* program = GRUBO_BINARY_DIR "/grubo";

struct Run {
    double seconds = 0;
    long peakKb = 0;
    int exitCode = -1;
    long ticks = 0;  // the tick at which the run ended, from its last line on standard error
};

std::string writeScript(const std::string& text) {
    char name[] = "/tmp/grubo-bench-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return {};
    if (write(fd, text.data(), text.size()) != ssize_t(text.size())) {
        close(fd);
        return {};
    }
    close(fd);
    return name;
}

Run runGrubo(const std::vector<std::string>& arguments, const std::string& script, long maxTicks) {
    Run run;
    int err[2];
    if (pipe(err) != 0) return run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dataDir) != 0) _exit(127);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(err[1], 2);
        close(err[0]);
        setenv("GRUBO_HEADLESS", "1", 1);
        setenv("GRUBO_SCRIPT", script.c_str(), 1);
        setenv("GRUBO_MAX_TICKS", std::to_string(maxTicks).c_str(), 1);
        unsetenv("GRUBO_RECORD");
        unsetenv("GRUBO_WAV");
        unsetenv("BLASTER");
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    close(err[1]);
    std::string errors;
    char buffer[4096];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) errors.append(buffer, size_t(n));
    close(err[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKb = usage.ru_maxrss;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // "... after N ticks" or "... (tick N)": the last number of the last line.
    const size_t digitsEnd = errors.find_last_of("0123456789");
    if (digitsEnd != std::string::npos) {
        const size_t digitsStart = errors.find_last_not_of("0123456789", digitsEnd) + 1;
        run.ticks = std::strtol(errors.c_str() + digitsStart, nullptr, 10);
    }
    return run;
}

void report(benchmark::State& state, const std::vector<Run>& runs, bool frameRate) {
    long peak = 0, ticks = 0;
    double seconds = 0;
    for (const Run& r : runs) {
        peak = std::max(peak, r.peakKb);
        ticks += r.ticks;
        seconds += r.seconds;
    }
    state.counters["peak_rss_MB"] = double(peak) / 1024.0;
    state.counters["frames"] = runs.empty() ? 0 : double(ticks) / double(runs.size());
    if (frameRate) state.counters["fps"] = seconds > 0 ? double(ticks) / seconds : 0;
}

// Start-up, the key at "Press any key...", the fade, the arena, and the main menu's first frames;
// the script is then used up and the menu's wait for a key ends the run.
void BM_StartupToFirstMenuFrame(benchmark::State& state) {
    const std::string script = writeScript("1 tap 57\n");
    std::vector<Run> runs;
    for (auto _ : state) {
        runs.push_back(runGrubo({}, script, 100000));
        if (runs.back().exitCode != 124) state.SkipWithError("grubo did not reach the main menu");
    }
    unlink(script.c_str());
    report(state, runs, false);
}
BENCHMARK(BM_StartupToFirstMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two CPU players (/R1 /R2) with the default options: "New Game" from the menu, then the game's
// frames until the tick limit (a round that ends sooner returns to the menu, which ends the run).
void BM_CpuGameOfTheProgram(benchmark::State& state) {
    const std::string script = writeScript("1 tap 57\n100 tap 28\n");
    const long frames = long(state.range(0));
    std::vector<Run> runs;
    for (auto _ : state) {
        runs.push_back(runGrubo({"/R1", "/R2"}, script, frames));
        if (runs.back().exitCode != 124) state.SkipWithError("grubo did not run the game");
    }
    unlink(script.c_str());
    report(state, runs, true);
}
BENCHMARK(BM_CpuGameOfTheProgram)->Arg(7000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
