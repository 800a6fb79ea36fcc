#pragma once
#include <QString>

namespace platform {

// The social network client's local stand-in: its default application identifier
// and the activation reports, appended to social-activations.jsonl.
class SocialClient {
public:
    static SocialClient& shared();
    void setDefaultAppID(const QString& appId);
    QString defaultAppID() const { return m_appId; }
    void activateApp();
    static QString activationsFile();

private:
    SocialClient() = default;
    QString m_appId;
};

} // namespace platform
