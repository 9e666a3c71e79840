// Timestamps for the benchmark script, compiled in only when the build asks
// for them (-DHINATAMA_TRACE=ON); otherwise every call vanishes.
#pragma once

#ifdef HINATAMA_TRACE
#include <cstdio>
#include <ctime>
#endif

namespace hinatama {

inline void trace_event([[maybe_unused]] const char* what) {
#ifdef HINATAMA_TRACE
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::fprintf(stderr, "trace %s %.3f\n", what, ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6);
    std::fflush(stderr);
#endif
}

}  // namespace hinatama
