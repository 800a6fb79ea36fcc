#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "rules/store/ObjectModel.h"

namespace platform {
class ManagedObjectContext;
class PersistentStoreCoordinator;
} // namespace platform

// The application's delegate: start-up and application events; it hands out the
// records store's stack, which the services keep.
class AppDelegate : public QObject, public platform::ApplicationDelegate {
    Q_OBJECT
public:
    static AppDelegate& shared();

    // --- Start-up and application events -----------------------------------------
    platform::Window* window() const { return m_window; }
    void setWindow(platform::Window* window) override { m_window = window; }

    // Runs the start-up once per process and answers true.
    bool application_didFinishLaunchingWithOptions(
        platform::Application& application, const QVariantMap& launchOptions) override;
    void configurarPushNotificationWithApplication_andOptions(
        platform::Application& application, const QVariantMap& launchOptions);
    void application_didRegisterForRemoteNotificationsWithDeviceToken(
        platform::Application& application, const QByteArray& deviceToken) override;
    void application_didReceiveRemoteNotification(
        platform::Application& application, const QVariantMap& userInfo) override;
    void applicationDidBecomeActive(platform::Application& application) override;
    void applicationWillResignActive(platform::Application& application) override;
    void applicationDidEnterBackground(platform::Application& application) override;
    void applicationWillEnterForeground(platform::Application& application) override;
    void applicationWillTerminate(platform::Application& application) override;

    // --- Records store stack -----------------------------------------------------
    // The services' RecordsStack keeps it; these answer the very same objects.
    std::shared_ptr<platform::ManagedObjectContext> managedObjectContext();
    std::shared_ptr<platform::PersistentStoreCoordinator> persistentStoreCoordinator();
    const ObjectModel& managedObjectModel();
    // The folder that holds the records store (the game's data folder).
    QString applicationDocumentsDirectory() const;
    // Lets go of the context and the store file; the next request opens the store
    // in the data folder as it is then (a test that starts on a fresh data folder).
    void closeRecordsStore();

private:
    AppDelegate();

    // --- Start-up state ----------------------------------------------------------
    QPointer<platform::Window> m_window;
    bool m_launched = false;
};
