#pragma once

#include <QLoggingCategory>

// The trace of every serial exchange goes to the logging category "kv.serial", whose debug
// messages are off by default. Turn them on with QT_LOGGING_RULES="kv.serial.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcKvSerial)

// Installs the trace when the category's debug messages are on; otherwise the exchanges build
// no trace text at all. Run once at start, after the logging rules are read.
void InstallSerialTrace();
