/*
 * Serves house advertisements drawn locally in place of a real ad network. Banner and interstitial
 * loads finish after a shared timer delay. An empty unit fails with error code 1; otherwise the
 * load takes the next of the house ads from a counter shared by both kinds. A banner paints its ad
 * and opens the configured address on release. An interstitial loads once, presents once as a full
 * screen over a root, closes with its button, and reports leaving the app once.
 */
#include "platform/AdNetwork.h"

#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/ViewController.h"
#include "platform/WebAddress.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

namespace platform {
namespace {

// The delay defaults to 350 ms; each load reads it when the load starts, so a change affects only
// later loads.
int loadDelayMs = 350;

// Each load shows the next house advertisement, so a screen that comes back
// does not show the same one again.
int nextAd = 0;

// With four ads, after five loads of any kind the next one shows ad 5 % 4 = 1.
struct HouseAd {
    const char* headline;
    const char* tagline;
};

constexpr HouseAd kHouseAds[] = {
    {"Mirrel \u2014 pick-up sticks", "71 sticks, 120 seconds. How many can you take?"},
    {"Steady hands win", "Take a stick only when nothing lies across it."},
    {"Beat your best", "Every clear board brings 45 more seconds."},
    {"Black is worth 100", "Red 70, blue 50, green 30, yellow 10."},
};

// Five colours, always indexed modulo 5.
const QColor kStickColours[] = {QColor(30, 30, 30), QColor(200, 40, 40), QColor(40, 80, 200),
                                QColor(40, 150, 60), QColor(230, 190, 30)};

void drawStick(QPainter& p, QPointF centre, double length, double thickness, double degrees, const QColor& colour)
{
    p.save();
    p.translate(centre);
    p.rotate(degrees);
    // The shade runs across the thickness in the stick's own frame, lighter on one side and darker
    // on the other. The ends are rounded by half the thickness.
    QLinearGradient shade(0, -thickness / 2, 0, thickness / 2);
    shade.setColorAt(0, colour.lighter(150));
    shade.setColorAt(0.5, colour);
    shade.setColorAt(1, colour.darker(160));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(-length / 2, -thickness / 2, length, thickness), thickness / 2, thickness / 2);
    p.restore();
}

void drawWood(QPainter& p, const QRectF& r, double radius)
{
    QLinearGradient wood(r.topLeft(), r.bottomRight());
    wood.setColorAt(0, QColor(196, 140, 82));
    wood.setColorAt(0.5, QColor(166, 108, 58));
    wood.setColorAt(1, QColor(126, 78, 38));
    QPainterPath frame;
    frame.addRoundedRect(r, radius, radius);
    p.fillPath(frame, wood);
    p.save();
    p.setClipPath(frame);
    p.setPen(QPen(QColor(110, 66, 30, 60), 1));
    // A grain line every 5 px from 3 px below the top, clipped to the rounded frame. Each line's
    // far end drops 0 to 2 px (y % 3), giving a slight slant.
    for (double y = r.top() + 3; y < r.bottom(); y += 5)
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y + (static_cast<int>(y) % 3)));
    p.restore();
    p.setPen(QPen(QColor(90, 52, 22), 2));
    p.setBrush(Qt::NoBrush);
    // The border is inset by 1 px so its 2 px pen stays inside the rect.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
}

// A banner: a few crossed sticks on the left, the text beside them.
void drawBanner(QPainter& p, const QRectF& r, int ad)
{
    p.setRenderHint(QPainter::Antialiasing);
    drawWood(p, r, 6);
    const double h = r.height();
    // The art area is 1.6 times the height wide: a 50-high banner gives an 80x42 area.
    const QRectF art(r.left() + 6, r.top() + 4, h * 1.6, h - 8);
    for (int i = 0; i < 5; ++i)
        drawStick(p, art.center() + QPointF((i - 2) * h * 0.12, 0), art.width() * 0.95, h * 0.09,
                  -40 + i * 22 + ad * 7, kStickColours[(i + ad) % 5]);

    const HouseAd& text = kHouseAds[ad % houseAdCount()];
    const double left = art.right() + 8;
    const double width = r.right() - left - 6;
    QFont headline(QStringLiteral("Helvetica"), 10, QFont::Bold);
    // Headline at 0.32h (16 px at h 50) in the upper 54%; the tagline at 0.22h below, elided to
    // the width.
    headline.setPixelSize(static_cast<int>(h * 0.32));
    p.setFont(headline);
    p.setPen(QColor(255, 244, 214));
    p.drawText(QRectF(left, r.top(), width, h * 0.54), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
               QString::fromUtf8(text.headline));
    QFont tagline = headline;
    tagline.setBold(false);
    tagline.setPixelSize(static_cast<int>(h * 0.22));
    p.setFont(tagline);
    p.setPen(QColor(250, 230, 190));
    p.drawText(QRectF(left, r.top() + h * 0.56, width, h * 0.40), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               p.fontMetrics().elidedText(QString::fromUtf8(text.tagline), Qt::ElideRight, static_cast<int>(width)));
}

// An interstitial: a full window of wood with a pile of sticks and the game's name.
void drawInterstitial(QPainter& p, const QRectF& r, int ad)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(r, QColor(40, 24, 12));
    // The card is inset 6% of the width and 8% of the height on each side.
    const QRectF card = r.adjusted(r.width() * 0.06, r.height() * 0.08, -r.width() * 0.06, -r.height() * 0.08);
    drawWood(p, card, 18);
    const double unit = std::min(card.width(), card.height());
    const QPointF pile(card.center().x(), card.top() + card.height() * 0.36);
    for (int i = 0; i < 13; ++i)
        drawStick(p, pile + QPointF(((i * 37) % 11 - 5) * unit * 0.02, ((i * 53) % 7 - 3) * unit * 0.02),
                  unit * 0.55, unit * 0.03, i * 29.0 + ad * 11, kStickColours[i % 5]);

    const HouseAd& text = kHouseAds[ad % houseAdCount()];
    QFont title(QStringLiteral("Helvetica"), 10, QFont::Bold);
    title.setPixelSize(static_cast<int>(unit * 0.085));
    p.setFont(title);
    p.setPen(QColor(255, 244, 214));
    // The headline sits in a band starting at 64% of the card's height; the tagline fills an equal
    // band below it.
    const QRectF lower(card.left() + 20, card.top() + card.height() * 0.64, card.width() - 40, card.height() * 0.16);
    p.drawText(lower, Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(text.headline));
    QFont body = title;
    body.setBold(false);
    body.setPixelSize(static_cast<int>(unit * 0.045));
    p.setFont(body);
    p.setPen(QColor(250, 230, 190));
    p.drawText(lower.translated(0, lower.height()), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               QString::fromUtf8(text.tagline));
}

void leaveForHouseAd()
{
    const QString address = configValue(QStringLiteral("ads"), QStringLiteral("houseAdURL"));
    // With no configured address a touch opens nothing.
    if (!address.isEmpty())
        openURL(QUrl(address));
}

AdError invalidUnit()
{
    // Both kinds report this error for a load made with an empty unit.
    return AdError{1, QStringLiteral("Invalid request: no advertisement unit")};
}

} // namespace

int adLoadDelayMilliseconds() { return loadDelayMs; }
void setAdLoadDelayMilliseconds(int ms) { loadDelayMs = ms; }
int houseAdCount() { return static_cast<int>(std::size(kHouseAds)); }

// --- Banner ---------------------------------------------------------------------------

AdBannerView::AdBannerView(QSize adSize, QWidget* parent)
    : QWidget(parent), m_adSize(adSize)
{
    setFixedSize(adSize);
    setCursor(Qt::PointingHandCursor);
}

void AdBannerView::setRootViewController(ViewController* root) { m_root = root; }
ViewController* AdBannerView::rootViewController() const { return m_root; }

void AdBannerView::loadRequest(const AdRequest& request)
{
    m_lastRequest = request;
    // Each load takes a number; only the latest load's timer acts.
    ++m_requestCount;
    const int thisLoad = m_requestCount;
    // The unit is captured now: changing it after loadRequest does not affect this load.
    const QString unit = m_adUnitID;
    // The timer is tied to this view, so destroying the view cancels the pending load.
    QTimer::singleShot(loadDelayMs, this, [this, thisLoad, unit] {
        // A newer request supersedes this one.
        if (thisLoad != m_requestCount)
            return;
        if (unit.isEmpty()) {
            if (m_delegate)
                m_delegate->adView_didFailToReceiveAdWithError(this, invalidUnit());
            return;
        }
        m_shownAd = nextAd++ % houseAdCount();
        update();
        if (m_delegate)
            m_delegate->adViewDidReceiveAd(this);
    });
}

void AdBannerView::paintEvent(QPaintEvent*)
{
    // Until a load succeeds, the view paints nothing and ignores touches.
    if (m_shownAd < 0)
        return;
    QPainter p(this);
    drawBanner(p, QRectF(rect()), m_shownAd);
}

void AdBannerView::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release inside the banner counts; the delegate hears of it before the address opens.
    if (m_shownAd < 0 || !rect().contains(event->position().toPoint()))
        return;
    if (m_delegate)
        m_delegate->adViewWillLeaveApplication(this);
    leaveForHouseAd();
}

// --- Interstitial -----------------------------------------------------------------

class InterstitialScreen : public ViewController {
public:
    InterstitialScreen(AdInterstitial* ad, int houseAd)
        : m_ad(ad), m_houseAd(houseAd)
    {
        setObjectName(QStringLiteral("interstitialScreen"));
        setCursor(Qt::PointingHandCursor);
        // The close button takes its own clicks, so closing does not also count as a touch on the
        // advertisement.
        m_close = new QPushButton(QStringLiteral("\u2715"), this);
        m_close->setObjectName(QStringLiteral("closeButton"));
        m_close->setFixedSize(44, 44);
        m_close->setCursor(Qt::ArrowCursor);
        m_close->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; background: rgba(0,0,0,150); border: 2px solid white;"
            " border-radius: 22px; font: bold 20px; }"));
        QObject::connect(m_close, &QPushButton::clicked, this, [this] {
            if (m_ad)
                m_ad->closeScreen();
        });
    }

protected:
    // Kept in the top-right corner with a 12 px margin on every resize.
    void resizeEvent(QResizeEvent*) override { m_close->move(width() - m_close->width() - 12, 12); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        drawInterstitial(p, QRectF(rect()), m_houseAd);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_ad && rect().contains(event->position().toPoint()))
            m_ad->touched();
    }

private:
    // Guarded so that a screen outliving its advertisement object ignores taps.
    QPointer<AdInterstitial> m_ad;
    int m_houseAd;
    QPushButton* m_close;
};

AdInterstitial::AdInterstitial() = default;

AdInterstitial::~AdInterstitial()
{
    // The advertisement goes with its object.
    if (m_screen)
        m_screen->dismissViewControllerAnimated(false);
}

void AdInterstitial::loadRequest(const AdRequest& request)
{
    // An interstitial is single-use: loading again while loading, ready or already shown is
    // refused.
    if (m_loading || m_ready || m_used) {
        log(QStringLiteral("An interstitial loads only once"));
        return;
    }
    m_lastRequest = request;
    m_loading = true;
    const QString unit = m_adUnitID;
    QTimer::singleShot(loadDelayMs, this, [this, unit] {
        // Cleared before the unit check, so after a failed load a new loadRequest is accepted.
        m_loading = false;
        if (unit.isEmpty()) {
            if (m_delegate)
                m_delegate->interstitial_didFailToReceiveAdWithError(this, invalidUnit());
            return;
        }
        m_ad = nextAd++ % houseAdCount();
        m_ready = true;
        if (m_delegate)
            m_delegate->interstitialDidReceiveAd(this);
    });
}

void AdInterstitial::presentFromRootViewController(ViewController* root)
{
    if (!root || !isReady()) {
        log(QStringLiteral("No interstitial ready to show"));
        return;
    }
    // Marked used before presenting, so this object can neither load nor present again, even if
    // presentation fails below.
    m_used = true;
    if (m_delegate)
        m_delegate->interstitialWillPresentScreen(this);
    auto* screen = new InterstitialScreen(this, m_ad);
    m_screen = screen;
    root->presentViewController(screen, true);
    if (!screen->presentingViewController()) {
        // The root was busy presenting something else: nothing is shown.
        log(QStringLiteral("Interstitial could not be shown"));
        delete screen;
    }
}

ViewController* AdInterstitial::screen() const { return m_screen; }

void AdInterstitial::closeScreen()
{
    if (!m_screen)
        return;
    if (m_delegate)
        m_delegate->interstitialWillDismissScreen(this);
    // The dismissal finishes later; the guard keeps the callback from reaching a deleted object.
    QPointer<AdInterstitial> self(this);
    m_screen->dismissViewControllerAnimated(true, [self] {
        if (self && self->m_delegate)
            self->m_delegate->interstitialDidDismissScreen(self);
    });
}

void AdInterstitial::touched()
{
    // Told once per advertisement shown: when no browser opens, the player stays
    // here and may touch again, but has not left again.
    if (m_delegate && !m_left)
        m_delegate->interstitialWillLeaveApplication(this);
    m_left = true;
    // The address opens on every touch; only the delegate notice is limited to one.
    leaveForHouseAd();
}

} // namespace platform
