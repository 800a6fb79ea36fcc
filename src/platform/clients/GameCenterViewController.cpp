/*
 * Builds the leaderboard screen in viewDidLoad and fills it in reloadScores on each
 * viewWillAppear. Either the score table shows, or an empty box with a message. When no
 * leaderboard identifier is set and no player is signed in, the box also has a Sign In button that
 * lays a GameCenterSignInView over the screen. The screen watches that card; after it hides,
 * keyboard focus comes back here so Escape reaches Done. Done only tells the delegate, which
 * closes the screen.
 */
#include "platform/clients/GameCenterViewController.h"

#include "platform/clients/GameCenterLocalPlayer.h"
#include "platform/clients/GameCenterScore.h"
#include "platform/clients/GameCenterSignInView.h"
#include "platform/system/Localized.h"
#include "platform/ui/ServiceLook.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace platform {

namespace {

const char* kPanelStyle
    = "QLabel { color: white; }"
      "QPushButton { color: white; background: rgba(255,255,255,40); border: 1px solid rgba(255,255,255,120);"
      " border-radius: 8px; padding: 6px 16px; font-weight: bold; }"
      "QTableWidget { background: rgba(255,255,255,235); border-radius: 8px; gridline-color: #ddd; }";

} // namespace

GameCenterViewController::GameCenterViewController(QWidget* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("gameCenterViewController"));
}

void GameCenterViewController::viewDidLoad()
{
    setStyleSheet(QLatin1String(kPanelStyle));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* top = new QHBoxLayout;
    m_title = new QLabel(localized("Leaderboard"), this);
    m_title->setObjectName(QStringLiteral("serviceTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(26);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_done = new QPushButton(localized("Done"), this);
    m_done->setObjectName(QStringLiteral("doneButton"));
    // With no delegate, Done does nothing.
    connect(m_done, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->gameCenterViewControllerDidFinish(this);
    });
    top->addWidget(m_title);
    top->addStretch();
    top->addWidget(m_done);
    layout->addLayout(top);

    // What shows in place of the scores: a word, and the way to sign in, in the middle.
    m_emptyBox = new QWidget(this);
    auto* emptyLayout = new QVBoxLayout(m_emptyBox);
    emptyLayout->setContentsMargins(0, 0, 0, 0);
    emptyLayout->addStretch(1);
    m_empty = new QLabel(m_emptyBox);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    // On a phone's narrow screen the sentence takes two lines rather than being cut.
    m_empty->setWordWrap(true);
    emptyLayout->addWidget(m_empty);
    m_signIn = new QPushButton(localized("Sign In"), m_emptyBox);
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    connect(m_signIn, &QPushButton::clicked, this, [this] {
        // The card starts without a parent; presentOver makes it a child of this screen. The event
        // filter lets the screen see the card hide.
        auto* card = new GameCenterSignInView;
        card->installEventFilter(this);
        card->presentOver(this);
    });
    emptyLayout->addWidget(m_signIn, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    layout->addWidget(m_emptyBox, 1);

    // Columns are rank, player, score and date; the player column stretches and the others fit
    // their contents.
    m_table = new QTableWidget(0, 4, this);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("#"), localized("Player"), localized("Score"), localized("Date")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    // The table never takes the keyboard or a selection, so keys stay with the buttons and Escape.
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setAccessibleName(localized("Leaderboard"));
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(m_table, 1);
    dressServiceView(this);
}

void GameCenterViewController::viewDidChangeScale()
{
    dressServiceView(this);
}

void GameCenterViewController::viewWillAppear(bool)
{
    reloadScores();
}

void GameCenterViewController::reloadScores()
{
    const QList<LeaderboardEntry> entries = leaderboardEntries(m_leaderboardIdentifier);
    // Setting the row count first keeps setItem in range and drops rows left from a longer earlier
    // board.
    m_table->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        const LeaderboardEntry& e = entries[row];
        // Items show their text as it is: a player's name is never markup.
        const QString cells[4]
            = {QString::number(row + 1), e.alias, serviceScoreText(e.value), serviceDateText(e.date)};
        for (int column = 0; column < 4; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column != 1)
                item->setTextAlignment(Qt::AlignCenter);
            m_table->setItem(row, column, item);
        }
    }
    // "Signed out" here means no leaderboard identifier, whatever the player's sign-in state; with
    // an empty identifier leaderboardEntries returns nothing, so the box shows.
    const bool signedOut = m_leaderboardIdentifier.isEmpty();
    if (signedOut)
        m_empty->setText(localized("Sign in to Game Center to see the leaderboard."));
    else if (entries.isEmpty())
        m_empty->setText(localized("No scores yet."));
    // With entries present, the message is left as it was, but its box is hidden.
    m_emptyBox->setVisible(entries.isEmpty());
    // The button shows only when there is no identifier and no signed-in player.
    m_signIn->setVisible(signedOut && !GameCenterLocalPlayer::localPlayer().isAuthenticated());
    m_table->setVisible(!entries.isEmpty());
}

bool GameCenterViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The sign-in card had the keyboard; once it is closed the board takes it back
    // (after the card has let go of it), so Escape closes the board again.
    if (event->type() == QEvent::Hide && qobject_cast<GameCenterSignInView*>(watched)) {
        // Deferred one turn so the card has let go of the keyboard first.
        QTimer::singleShot(0, this, [this] {
            QWidget* focus = window()->focusWidget();
            // Focus is taken only while the screen is visible and no visible widget inside it
            // already has focus.
            if (isVisible() && (!focus || !focus->isVisible() || !isAncestorOf(focus)))
                setFocus(Qt::OtherFocusReason);
        });
    }
    return ViewController::eventFilter(watched, event);
}

QAbstractButton* GameCenterViewController::escapeControl() const
{
    return m_done;
}

void GameCenterViewController::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The gradient runs top to bottom over the current height, and serviceBackground turns it into
    // the fill.
    QLinearGradient plain(0, 0, 0, height());
    plain.setColorAt(0, QColor(52, 74, 110));
    plain.setColorAt(1, QColor(22, 30, 52));
    p.fillRect(rect(), serviceBackground(plain));
}

} // namespace platform
