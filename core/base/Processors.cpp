/*
 * Counts the processors in the scheduling affinity mask, or takes the hardware count when the mask
 * cannot be read.
 */
#include "core/base/Processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

int UsableProcessors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}
