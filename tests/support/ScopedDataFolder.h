#pragma once
// A fresh data folder for one test: the game's files start empty and other tests'
// files stay out of the way. The folder of the whole test program comes back after.
#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

#include "platform/system/Log.h"

class ScopedDataFolder {
public:
    ScopedDataFolder()
        : m_previous(qgetenv("MIRREL_DATA_DIR"))
    {
        qputenv("MIRREL_DATA_DIR", m_dir.path().toUtf8());
    }
    ~ScopedDataFolder() { qputenv("MIRREL_DATA_DIR", m_previous); }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QByteArray m_previous;
    QTemporaryDir m_dir;
};

// Catches what the game logs while it lives.
class LogCapture {
public:
    LogCapture()
    {
        platform::setLogSink([this](const QString& line) { m_lines.append(line); });
    }
    ~LogCapture() { platform::setLogSink({}); }
    QStringList lines() const { return m_lines; }
    bool contains(const QString& part) const
    {
        for (const QString& l : m_lines)
            if (l.contains(part))
                return true;
        return false;
    }

private:
    QStringList m_lines;
};
