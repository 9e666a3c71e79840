// The program's own ways of ending, in a process of their own (a forked
// test would carry the test's threads, whose memory a leak check in the
// child cannot see). Prints "unflushed" without flushing it, then:
//   program_exit status N   ends through the exit service with status N;
//   program_exit signal N   takes signal N the program's way and raises it;
//   program_exit leak       loses a block of memory, then ends as "status 0".
// Standard error goes to standard output, so one pipe carries both.

#include <QCoreApplication>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/qt/qt_services.h"

namespace {

// A block nobody points to any more once this returns.
[[gnu::noinline]] void lose_memory() {
    char* lost = new char[4096];
    lost[0] = 1;
    asm volatile("" : : "r"(lost) : "memory");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    dup2(1, 2);
    int qt_argc = 1;
    QCoreApplication app(qt_argc, argv);
    hinatama::QtProgramExit exit;
    const int n = argc > 2 ? std::atoi(argv[2]) : 0;
    if (std::strcmp(argv[1], "signal") == 0) {
        exit.end_on_signals();
        std::cout << "unflushed";
        kill(getpid(), n);  // not ended in the handler itself
        std::cout << " handled";
        for (int i = 0; i < 2000; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return 99;
    }
    std::cout << "unflushed";
    if (std::strcmp(argv[1], "leak") == 0) lose_memory();
    exit.exit_now(n);
}
