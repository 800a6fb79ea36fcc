#pragma once
#include <QString>

namespace platform {

// The advertising-conversion reporter's local stand-in: reports go to
// conversion-reports.jsonl; a report that is not repeatable marks the
// installation once it has gone through, and later ones are not sent.
class ConversionReporter {
public:
    ConversionReporter() = delete;
    static void reportWithConversionID_label_value_isRepeatable(
        const QString& conversionId, const QString& label, const QString& value, bool isRepeatable);
    static QString reportsFile();
};

} // namespace platform
