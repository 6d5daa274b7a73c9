#pragma once
// Watches the writes into the process's environment from outside the program's code: the
// library behind this header replaces the C library's setenv, unsetenv and putenv, counts the
// calls made on a thread other than the process's first, and passes each one on. glibc's
// environment is not safe to write while another thread reads it.

extern "C" {
// How many environment writes were made on a thread other than the first since the start.
int environmentWritesOffTheFirstThread();
}
