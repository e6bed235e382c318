// Online play on the loopback address, as two real programs: how many ticks a second an unpaced
// session gets through (the cost of the lockstep itself), and how long a paced session waits for
// the other side over a line of 100 ms round trip with 2 % loss, and how many packets a second
// each side sends. Both sides run two CPU
// players (/R1 /R2 on the host) until GRUBO_MAX_TICKS ends them; each side's last line of figures
// gives the counters.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* dataDir = GRUBO_BINARY_DIR "/data";
constexpr const char* program = GRUBO_BINARY_DIR "/grubo";

std::string readAll(const std::string& name) {
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

pid_t start(const std::vector<std::string>& arguments, const std::vector<std::string>& env, const std::string& err,
            const std::string& script) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dataDir) != 0) _exit(127);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(e, 2);
        setenv("GRUBO_HEADLESS", "1", 1);
        setenv("GRUBO_SCRIPT", script.c_str(), 1);
        unsetenv("GRUBO_RECORD");
        unsetenv("GRUBO_WAV");
        unsetenv("BLASTER");
        for (const std::string& v : env) putenv(strdup(v.c_str()));
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    return pid;
}

struct Figures {
    bool ok = false;
    double seconds = 0;
    long ticks = 0, delay = 0, roundTripMs = 0, waitedHost = 0, waitedGuest = 0, laterHost = 0, laterGuest = 0;
    double sentHost = 0, receivedHost = 0, sentGuest = 0, receivedGuest = 0;
};

// "Online session: N ticks, input delay D in rounds (L in menus), round trip R ms, waited W ms (W1
// after the first second), ..., sent S packets a second, received R packets a second"
bool readFigures(const std::string& err, long& ticks, long& delay, long& roundTrip, long& waited, long& later,
                 double& sent, double& received) {
    const size_t at = err.rfind("Online session: ");
    if (at == std::string::npos) return false;
    long menuDelay = 0;
    const char* line = err.c_str() + at;
    const char* rates = strstr(line, ", sent ");
    return sscanf(line,
                  "Online session: %ld ticks, input delay %ld in rounds (%ld in menus), round trip %ld ms, waited %ld ms "
                  "(%ld after",
                  &ticks, &delay, &menuDelay, &roundTrip, &waited, &later) == 6 &&
           rates && sscanf(rates, ", sent %lf packets a second, received %lf", &sent, &received) == 2;
}

Figures runSession(long ticks, const std::vector<std::string>& env) {
    Figures f;
    const std::string base = "/tmp/grubo-net-bench-" + std::to_string(getpid());
    const std::string script = base + "-script.txt", hostErr = base + "-host.txt", guestErr = base + "-guest.txt";
    std::ofstream(script) << "10 tap 57\n100 tap 28\n";
    std::vector<std::string> settings = env;
    settings.push_back("GRUBO_MAX_TICKS=" + std::to_string(ticks));
    const auto began = std::chrono::steady_clock::now();
    const pid_t host = start({"--host", "0", "/R1", "/R2"}, settings, hostErr, script);
    int port = 0;
    for (int i = 0; i < 500 && port == 0; ++i) {
        const std::string err = readAll(hostErr);
        const size_t at = err.find("on port ");
        if (at != std::string::npos) port = std::atoi(err.c_str() + at + 8);
        else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const pid_t guest = start({"--join", "127.0.0.1:" + std::to_string(port)}, settings, guestErr, script);
    int hostStatus = 0, guestStatus = 0;
    waitpid(host, &hostStatus, 0);
    waitpid(guest, &guestStatus, 0);
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    long rt = 0, d = 0, t = 0;
    f.ok = port != 0 &&
           readFigures(readAll(hostErr), f.ticks, f.delay, f.roundTripMs, f.waitedHost, f.laterHost, f.sentHost,
                       f.receivedHost) &&
           readFigures(readAll(guestErr), t, d, rt, f.waitedGuest, f.laterGuest, f.sentGuest, f.receivedGuest);
    for (const std::string& n : {script, hostErr, guestErr}) unlink(n.c_str());
    return f;
}

void BM_UnpacedSessionTicks(benchmark::State& state) {
    for (auto _ : state) {
        const Figures f = runSession(long(state.range(0)), {"GRUBO_NET_UNPACED=1"});
        if (!f.ok) state.SkipWithError("the session did not end with its figures");
        state.SetIterationTime(f.seconds);
        state.counters["ticks"] = double(f.ticks);
        state.counters["ticks_per_s"] = f.seconds > 0 ? double(f.ticks) / f.seconds : 0;
        state.counters["waited_ms_host"] = double(f.waitedHost);
        state.counters["waited_ms_guest"] = double(f.waitedGuest);
    }
}
BENCHMARK(BM_UnpacedSessionTicks)->Arg(20000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// 50 ms held back on each side is a round trip of 100 ms. Waiting in the first second (the sides
// settling) is allowed for; the goal is none after it.
void BM_PacedSessionWaiting(benchmark::State& state) {
    for (auto _ : state) {
        const Figures f = runSession(long(state.range(0)), {"GRUBO_NET_DELAY_MS=50", "GRUBO_NET_LOSS=2"});
        if (!f.ok) state.SkipWithError("the session did not end with its figures");
        state.SetIterationTime(f.seconds);
        state.counters["ticks"] = double(f.ticks);
        state.counters["input_delay"] = double(f.delay);
        state.counters["round_trip_ms"] = double(f.roundTripMs);
        state.counters["waited_ms_host"] = double(f.waitedHost);
        state.counters["waited_ms_guest"] = double(f.waitedGuest);
        state.counters["waited_later_ms_host"] = double(f.laterHost);
        state.counters["waited_later_ms_guest"] = double(f.laterGuest);
        state.counters["sent_per_s_host"] = f.sentHost;
        state.counters["sent_per_s_guest"] = f.sentGuest;
    }
}
BENCHMARK(BM_PacedSessionWaiting)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
