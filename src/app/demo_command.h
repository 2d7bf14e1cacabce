#pragma once

#include <QString>

class QCommandLineParser;

namespace quorlin {

// `quorlin --home DIR --demo [--products N] [--bills M] [--seed S]`: makes the account book "演示账套"
// in DIR, lists it, fills it with demo data, prints what it made and ends without a window.

// Adds --demo, --products, --bills and --seed to the program's options.
void AddDemoOptions(QCommandLineParser &parser);
// True when the command line asks for a demo book.
bool IsDemoRequested(const QCommandLineParser &parser);
// Makes and fills the demo book in the program folder `appDir`; returns the process exit code.
int RunDemoCommand(const QCommandLineParser &parser, const QString &appDir);

} // namespace quorlin
