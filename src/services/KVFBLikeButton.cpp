#include "services/KVFBLikeButton.h"

#include "platform/clients/SocialNetwork.h"
#include "platform/storage/Config.h"

KVFBLikeButton::KVFBLikeButton(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // The control keeps its own size at the top-left corner, whatever the
    // layout makes of this view.
    auto* like = new platform::SocialLikeControl(this);
    like->setObjectID(platform::configValue(QStringLiteral("likebutton"), QStringLiteral("pageURL")));
}
