// The real binary's peak resident memory over the last numbers of the
// range, as the system counts it for the finished child.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "figures.h"
#include "harness.h"
#include "rules/scan_state.h"

namespace hladiny::bench {

long peakMemoryKiB(std::int64_t numbers) {
    int in[2];
    if (pipe(in) != 0) return -1;
    const pid_t pid = spawnToDevNull(HLADINY_BINARY, in[0], in[1]);
    close(in[0]);
    const std::string answers = "0\n" + std::to_string(kUpperBound - numbers + 2) + "\n\n";
    if (::write(in[1], answers.data(), answers.size()) < 0) return -1;
    close(in[1]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

}  // namespace hladiny::bench
