#pragma once
#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

// Catches the web addresses the game hands to the desktop, so no browser opens.
class AddressCatcher : public QObject {
    Q_OBJECT
public:
    AddressCatcher()
    {
        QDesktopServices::setUrlHandler("https", this, "open");
        QDesktopServices::setUrlHandler("http", this, "open");
    }
    ~AddressCatcher() override
    {
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};
