/*
 * Returns this installation's 32-byte token. It reads the token back as hex from the data folder.
 * When the file is absent, or does not decode to exactly 32 bytes, it makes a fresh random token
 * and writes it back readable and writable by the owner alone.
 */
#include "platform/storage/DeviceToken.h"

#include "platform/storage/DataFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/system/Log.h"

#include <QRandomGenerator>

namespace platform {

QByteArray deviceToken()
{
    const QString path = dataPath(QStringLiteral("device-token"));
    if (const std::optional<QByteArray> kept = readDataFile(path, 64, lcPush(), QStringLiteral("Device token"))) {
        const QByteArray token = QByteArray::fromHex(*kept);
        if (token.size() == 32)
            return token;
    }
    QByteArray token(32, Qt::Uninitialized);
    // fillRange works in 32-bit words, so the 32 bytes take 8 of them.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(token.data()), token.size() / 4);
    writeFileAtomically(path, token.toHex(), lcPush(), QStringLiteral("Device token"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return token;
}

} // namespace platform
