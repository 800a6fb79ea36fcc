#pragma once
#include <QString>
#include <QStringList>

// A running record of what the game asks of the local stand-ins for the outside
// services ("crash:start", "backend:trackAppOpened", ...). Only names of calls go
// here, never keys or tokens. Tests read it to check the order of start-up; in the
// game it is a small ring that nobody reads.
namespace platform {

void recordServiceCall(const QString& call);
QStringList serviceCalls();
void clearServiceCalls();

} // namespace platform
