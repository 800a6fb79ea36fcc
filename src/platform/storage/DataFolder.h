#pragma once
#include <QString>

namespace platform {

// Where the game keeps what the phone kept in its Documents folder: the records,
// the settings and the local services' files. MIRREL_DATA_DIR overrides the
// desktop's usual place (tests always point it at a temporary folder). The folder
// is created on first use, open to the player alone.
QString dataFolder();

// A path inside the data folder.
QString dataPath(const QString& name);

// Why the data folder is not one the game may keep its files in, or empty when it
// is: it must be a folder of this user that no other user can write to. In a folder
// others can write, they could lay links that steer the game's saves onto the
// player's other files, or swap the files under it. The desktop's usual folder,
// when it is the player's but others may write to it, is made the player's alone.
QString dataFolderProblem();

} // namespace platform
