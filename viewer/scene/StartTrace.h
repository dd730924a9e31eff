// The start-up trace: with NEBRIVANTA_TRACE_START set in the environment, each mark prints to stderr
// the milliseconds since the process was started, the CPU milliseconds of the whole process (every
// thread) and of the calling thread so far, and its name: "start <ms> cpu <ms> thread <ms> <name>".
// Off, a mark costs one test of a flag read once. Plain C++ and Linux's /proc; no Qt.
#pragma once

// Whether the trace is on (the environment is read on the first call).
bool StartTraceOn();
// Prints the mark when the trace is on; name is a short word or two, printed as given.
void MarkStart(const char* name);
