#pragma once
#include <QString>

namespace platform {

// Where the game keeps what the phone kept in its Documents folder: the records,
// the settings and the local services' files. MIRREL_DATA_DIR overrides the
// desktop's usual place (tests always point it at a temporary folder). The folder
// is created on first use.
QString dataFolder();

// A path inside the data folder.
QString dataPath(const QString& name);

} // namespace platform
