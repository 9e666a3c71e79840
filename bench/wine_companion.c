/* The companion's side of the Wine measurement: a Windows program that
 * writes one key of the settings file with WritePrivateProfileStringA,
 * as the companion scheduling program does, every GAP_US microseconds.
 * A write that fails (a sharing violation while the calendar holds its
 * lease) is tried again after 1, 2, 4, 8, then every 16 ms, for up to
 * RETRY_MS in all.
 * Before each write it reads back what its last successful one stored, so
 * that a write of its own that reported success and was undone later is
 * counted as lost.
 * Usage: wine_companion.exe PATH GAP_US RETRY_MS STOP_FILE
 * It writes until STOP_FILE exists, then prints one line:
 * "ok first_failed retried_ok given_up lost last_ok max_tries max_wait_ms". */

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

static void pause_us(long us) {
    /* Sleep() counts whole milliseconds; shorter gaps spin on the clock. */
    if (us >= 1000) {
        Sleep((DWORD)(us / 1000));
        return;
    }
    LARGE_INTEGER f, t0, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    do QueryPerformanceCounter(&t);
    while ((t.QuadPart - t0.QuadPart) * 1000000 / f.QuadPart < us);
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: wine_companion.exe PATH GAP_US RETRY_MS STOP_FILE\n");
        return 64;
    }
    const char* path = argv[1];
    const long gap_us = atol(argv[2]);
    const long retry_ms = atol(argv[3]);
    const char* stop = argv[4];
    long ok = 0, first_failed = 0, retried_ok = 0, given_up = 0, lost = 0, last_ok = 0, max_tries = 0;
    DWORD max_wait = 0;
    for (long seq = 1; GetFileAttributesA(stop) == INVALID_FILE_ATTRIBUTES; ++seq) {
        char held[32];
        GetPrivateProfileStringA("companion", "seq", "", held, sizeof held, path);
        if (ok > 0 && atol(held) < last_ok) ++lost;
        char value[32];
        snprintf(value, sizeof value, "%ld", seq);
        const DWORD start = GetTickCount();
        long tries = 1;
        BOOL done = WritePrivateProfileStringA("companion", "seq", value, path);
        if (!done) ++first_failed;
        for (DWORD wait = 1; !done && GetTickCount() - start < (DWORD)retry_ms; wait = wait < 16 ? wait * 2 : 16) {
            Sleep(wait);
            ++tries;
            done = WritePrivateProfileStringA("companion", "seq", value, path);
        }
        if (tries > max_tries) max_tries = tries;
        if (GetTickCount() - start > max_wait && tries > 1) max_wait = GetTickCount() - start;
        if (done) {
            ++ok;
            if (tries > 1) ++retried_ok;
            last_ok = seq;
        } else {
            ++given_up;
        }
        pause_us(gap_us);
    }
    printf("%ld %ld %ld %ld %ld %ld %ld %lu\n", ok, first_failed, retried_ok, given_up, lost, last_ok, max_tries,
           (unsigned long)max_wait);
    return 0;
}
