/*
 * Returns this machine's 32-byte token. It is kept as hex in the data folder's "device-token"
 * file. A new random token is made and saved when the file is missing, cannot be opened, or does
 * not decode to 32 bytes.
 */
#include "platform/DeviceToken.h"

#include "platform/DataFile.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"

#include <QFile>
#include <QRandomGenerator>

namespace platform {

QByteArray deviceToken()
{
    const QString path = dataPath(QStringLiteral("device-token"));
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        // At most 64 hex characters are read. A short or garbled file decodes to a size other than
        // 32, which leads to a new token.
        const QByteArray token = QByteArray::fromHex(in.read(64));
        if (token.size() == 32)
            return token;
    }
    QByteArray token(32, Qt::Uninitialized);
    // Fills the 32 bytes as 8 random 32-bit words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(token.data()), token.size() / 4);
    writeFileAtomically(path, token.toHex(), lcPush(), QStringLiteral("Device token"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return token;
}

} // namespace platform
