#include "platform/DeviceToken.h"

#include "platform/DataFolder.h"
#include "platform/Log.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

namespace platform {

QByteArray deviceToken()
{
    const QString path = dataPath(QStringLiteral("device-token"));
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        const QByteArray token = QByteArray::fromHex(in.read(64));
        if (token.size() == 32)
            return token;
    }
    QByteArray token(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(token.data()), token.size() / 4);
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        out.write(token.toHex());
        if (!out.commit())
            log(QStringLiteral("Device token cannot be saved: %1").arg(out.errorString()));
    }
    return token;
}

} // namespace platform
