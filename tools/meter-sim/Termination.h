#pragma once
// SIGINT and SIGTERM end the meter's event loop instead of the process, so that what it set
// up (its pseudo-terminal link) is taken away on the way out (POSIX only).
#include <QString>

// Call once, after the application object exists. False with *error when it cannot.
bool QuitOnTerminationSignals(QString* error);
