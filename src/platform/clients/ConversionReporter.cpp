/*
 * Records an advertising conversion as a JSON line holding only the value and the time, guarded by
 * a reported flag in conversion.ini. A report that is not repeatable is skipped once the flag is
 * set. The flag is set only after the line was appended, so a failed append is tried again on a
 * later call.
 */
#include "platform/clients/ConversionReporter.h"

#include "platform/storage/DataFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/JsonLines.h"
#include "platform/system/Log.h"
#include "platform/system/ServiceCalls.h"

#include <QDateTime>
#include <QJsonObject>

namespace platform {

QString ConversionReporter::reportsFile()
{
    return dataPath(QStringLiteral("conversion-reports.jsonl"));
}

void ConversionReporter::reportWithConversionID_label_value_isRepeatable(
    const QString& conversionId, const QString& label, const QString& value, bool isRepeatable)
{
    recordServiceCall(QStringLiteral("conversion:report:%1:%2").arg(value).arg(isRepeatable ? 1 : 0));
    IniFile s(dataPath(QStringLiteral("conversion.ini")), lcAds(), QStringLiteral("Conversion data"));
    // Repeatable reports ignore the flag, and this check comes before the argument check, so a
    // missing identifier goes unlogged once a report has gone through.
    if (!isRepeatable && s.value(QStringLiteral("reported")).toBool())
        return;
    if (conversionId.isEmpty() || label.isEmpty()) {
        log(lcAds(), QStringLiteral("Conversion report not sent: the conversion identifier or label is missing"));
        return;
    }
    const QJsonObject report{{QStringLiteral("value"), value},
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
    if (!appendJsonLine(reportsFile(), report, lcAds(), QStringLiteral("Conversion reports"))) {
        log(lcAds(), QStringLiteral("Conversion report not sent; it is tried again at the next launch"));
        return;
    }
    if (!isRepeatable) {
        s.setValue(QStringLiteral("reported"), true);
        s.save();
    }
}

} // namespace platform
