#include "platform/GameCenter.h"

#include "platform/DataFile.h"
#include "platform/DataFolder.h"
#include "platform/JsonLines.h"
#include "platform/Log.h"
#include "platform/ServiceLook.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QKeyEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {
namespace {

// Counted in UTF-16 units, both when a name is cleaned and as the name field's length limit.
constexpr int kAliasMaxLength = 40;

QString storePath()
{
    return dataPath(QStringLiteral("GameCenter.json"));
}

// A missing store reads as an empty object. A damaged one is also read as empty and moved aside
// (readJsonFile's default), so the next write starts afresh.
QJsonObject readStore()
{
    return readJsonFile(storePath(), lcGameCenter(), QStringLiteral("Game Center data")).value_or(QJsonObject());
}

// Replaces the store whole; false when the save failed, which readJsonFile's sibling has already
// logged.
bool writeStore(const QJsonObject& store)
{
    return writeJsonFile(storePath(), store, lcGameCenter(), QStringLiteral("Game Center data"));
}

// A name of the player's choice: one line, printable, not too long.
QString cleanAlias(const QString& alias)
{
    // Whole characters, so an emoji (two halves in UTF-16) stays in the name.
    QString out;
    // simplified() turns each run of whitespace, newlines included, into one space and trims the
    // ends; then any non-printable code point is dropped. For example, "  Ann\n Lee " becomes "Ann
    // Lee".
    for (const char32_t c : alias.simplified().toUcs4())
        if (QChar::isPrint(c))
            out.append(QString::fromUcs4(&c, 1));
    // When the last unit is the low half of a pair, both halves go. For example, 39 letters plus
    // an emoji is 41 units; chopping 2 leaves 39, not a broken half.
    while (out.size() > kAliasMaxLength)
        out.chop(out.back().isLowSurrogate() ? 2 : 1);
    // Cutting the name short can leave a trailing space, so the result is trimmed again.
    return out.trimmed();
}

// Higher value first; for equal values the earlier date comes first.
bool betterFirst(const LeaderboardEntry& a, const LeaderboardEntry& b)
{
    if (a.value != b.value)
        return a.value > b.value;
    return a.date < b.date;
}

// A missing field reads as an empty string, 0, or an invalid date. A non-object element becomes an
// entry with all fields empty. The stable sort keeps the stored order for entries that compare
// equal.
QList<LeaderboardEntry> parseEntries(const QJsonArray& array)
{
    QList<LeaderboardEntry> entries;
    for (const QJsonValue& v : array) {
        const QJsonObject o = v.toObject();
        LeaderboardEntry e;
        e.alias = o.value(QStringLiteral("alias")).toString();
        e.playerID = o.value(QStringLiteral("playerID")).toString();
        // Values go through JSON's doubles, so they round-trip exactly only up to 2^53.
        e.value = static_cast<int64_t>(o.value(QStringLiteral("value")).toDouble());
        // Dates that do not parse as ISO with milliseconds become invalid QDateTimes.
        e.date = QDateTime::fromString(o.value(QStringLiteral("date")).toString(), Qt::ISODateWithMs).toUTC();
        entries.append(e);
    }
    std::stable_sort(entries.begin(), entries.end(), betterFirst);
    return entries;
}

// Writes the fields under the same names that parseEntries reads, with the date as UTC ISO text
// with milliseconds.
QJsonArray toJson(const QList<LeaderboardEntry>& entries)
{
    QJsonArray array;
    for (const LeaderboardEntry& e : entries)
        array.append(QJsonObject{{QStringLiteral("alias"), e.alias},
                                 {QStringLiteral("playerID"), e.playerID},
                                 {QStringLiteral("value"), static_cast<double>(e.value)},
                                 {QStringLiteral("date"), e.date.toUTC().toString(Qt::ISODateWithMs)}});
    return array;
}

} // namespace

// --- Local player -------------------------------------------------------------------

GameCenterLocalPlayer& GameCenterLocalPlayer::localPlayer()
{
    // Made on the first call and never destroyed; that first call reads the store through the
    // constructor.
    static GameCenterLocalPlayer* player = new GameCenterLocalPlayer;
    return *player;
}

GameCenterLocalPlayer::GameCenterLocalPlayer()
{
    reload();
}

void GameCenterLocalPlayer::reload()
{
    // With no stored player, the alias and ID are both empty, and the player is signed out.
    const QJsonObject player = readStore().value(QStringLiteral("player")).toObject();
    m_alias = cleanAlias(player.value(QStringLiteral("alias")).toString());
    m_playerID = player.value(QStringLiteral("playerID")).toString();
    // An ID without a usable alias is dropped, so a signed-out player never has a playerID.
    if (m_alias.isEmpty())
        m_playerID.clear();
    // Clearing the decline lets the next callHandler offer the sign-in card again.
    m_declined = false;
}

void GameCenterLocalPlayer::setAuthenticateHandler(AuthenticateHandler handler)
{
    m_handler = std::move(handler);
    // An empty handler clears the old one and schedules no call.
    if (m_handler)
        callHandlerSoon();
}

void GameCenterLocalPlayer::callHandlerSoon()
{
    // Runs on the next turn of the event loop. Each call schedules its own run, so two calls made
    // on the same turn call the handler twice.
    QTimer::singleShot(0, [] { localPlayer().callHandler(); });
}

void GameCenterLocalPlayer::callHandler()
{
    // An open sign-in view answers first; the handler hears of it then.
    if (!m_handler || m_signInView)
        return;
    const AuthenticateHandler handler = m_handler; // the handler may replace itself
    if (isAuthenticated()) {
        // Signed in: neither a card nor an error.
        handler(nullptr, std::nullopt);
        return;
    }
    if (!m_declined) {
        // A fresh card each time. m_signInView is a QPointer, so it reads null once the card is
        // deleted, and that unblocks callHandler.
        auto* view = new GameCenterSignInView;
        m_signInView = view;
        handler(view, std::nullopt);
        // If the handler neither presented the card nor answered it, the card is deleted.
        // m_declined stays false, so the next callHandler offers a new one. A presented card
        // stays, and blocks further calls until it is answered.
        if (view == m_signInView && !view->isPresented()) {
            // Nobody showed it: ask again the next time.
            delete view;
        }
        return;
    }
    // Reached only after a cancel or a sign-out in this run, until reload().
    handler(nullptr, GameCenterError{QStringLiteral("The player has not signed in."), {}});
}

void GameCenterLocalPlayer::signIn(const QString& alias)
{
    // Cleaned the same way as a stored name. A name that cleans to nothing counts as a cancel.
    const QString name = cleanAlias(alias);
    // Cleared before calling the handler again, so callHandler is no longer held back by this
    // card.
    m_signInView = nullptr;
    if (name.isEmpty()) {
        cancelSignIn();
        return;
    }
    m_alias = name;
    // A new ID on every sign-in, "L:" followed by a UUID without braces. Signing in again, even
    // under the same name, gives a different ID from the one on earlier leaderboard entries.
    m_playerID = QStringLiteral("L:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Read, change, write keeps the stored leaderboards.
    QJsonObject store = readStore();
    store.insert(QStringLiteral("player"),
                 QJsonObject{{QStringLiteral("alias"), m_alias}, {QStringLiteral("playerID"), m_playerID}});
    writeStore(store);
    // The handler then finds the player signed in and gets neither a card nor an error.
    callHandlerSoon();
}

void GameCenterLocalPlayer::cancelSignIn()
{
    m_signInView = nullptr;
    // The decline lasts for this run; only reload() clears it.
    m_declined = true;
    callHandlerSoon();
}

void GameCenterLocalPlayer::signOut()
{
    m_alias.clear();
    m_playerID.clear();
    m_declined = true; // signed out on purpose: not asked again in this run
    QJsonObject store = readStore();
    // Only the player is removed; their leaderboard entries stay.
    store.remove(QStringLiteral("player"));
    writeStore(store);
    callHandlerSoon();
}

// --- Scores ---------------------------------------------------------------------------

void GameCenterScore::reportScores(const std::vector<GameCenterScore>& scores, Completion completion)
{
    // The scores are copied in. The signed-in player is looked up when the lambda runs, not when
    // reportScores is called.
    QTimer::singleShot(0, [scores, completion = std::move(completion)] {
        const GameCenterLocalPlayer& player = GameCenterLocalPlayer::localPlayer();
        std::optional<GameCenterError> error;
        // Nothing is stored for a player who is not signed in.
        if (!player.isAuthenticated()) {
            error = GameCenterError{QStringLiteral("The player has not signed in."), {}};
        } else {
            QJsonObject store = readStore();
            QJsonObject boards = store.value(QStringLiteral("leaderboards")).toObject();
            for (const GameCenterScore& score : scores) {
                // A score with no leaderboard is skipped, but the other scores are still stored.
                // Only the last error set is reported.
                if (score.leaderboardIdentifier().isEmpty()) {
                    error = GameCenterError{QStringLiteral("The score has no leaderboard."), {}};
                    continue;
                }
                // The loop updates `boards` in place, so two scores for one leaderboard in a
                // single call both stay in it.
                QList<LeaderboardEntry> entries = parseEntries(boards.value(score.leaderboardIdentifier()).toArray());
                entries.append(LeaderboardEntry{player.alias(), player.playerID(), score.value(),
                                                QDateTime::currentDateTimeUtc()});
                // For a full board of 100 entries, a new score equal to the 100th sorts after it,
                // because its date is later, and is then cut as the 101st.
                std::stable_sort(entries.begin(), entries.end(), betterFirst);
                while (entries.size() > kLeaderboardSize)
                    entries.removeLast();
                boards.insert(score.leaderboardIdentifier(), toJson(entries));
            }
            // The store is written once, after the loop, even when every score was skipped.
            store.insert(QStringLiteral("leaderboards"), boards);
            if (!writeStore(store))
                error = GameCenterError{QStringLiteral("The score could not be saved."), {}};
        }
        // The completion may be empty; then the outcome is not reported.
        if (completion)
            completion(error);
    });
}

QList<LeaderboardEntry> leaderboardEntries(const QString& leaderboardIdentifier)
{
    // An empty identifier returns no entries without reading the store.
    if (leaderboardIdentifier.isEmpty())
        return {};
    return parseEntries(
        readStore().value(QStringLiteral("leaderboards")).toObject().value(leaderboardIdentifier).toArray());
}

// --- Leaderboard screen -------------------------------------------------------------

namespace {

const char* kPanelStyle =
    "QLabel { color: white; }"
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
    // The style sheet covers the title, the Done button and the table.
    setStyleSheet(QLatin1String(kPanelStyle));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* top = new QHBoxLayout;
    m_title = new QLabel(QStringLiteral("Leaderboard"), this);
    m_title->setObjectName(QStringLiteral("serviceTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(26);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_done = new QPushButton(QStringLiteral("Done"), this);
    m_done->setObjectName(QStringLiteral("doneButton"));
    // Done only tells the delegate; with no delegate, the button does nothing.
    connect(m_done, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->gameCenterViewControllerDidFinish(this);
    });
    top->addWidget(m_title);
    top->addStretch();
    top->addWidget(m_done);
    layout->addLayout(top);

    m_empty = new QLabel(this);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    // On a phone's narrow screen the sentence takes two lines rather than being cut.
    m_empty->setWordWrap(true);
    layout->addWidget(m_empty);

    // Four columns: rank, player, score and date.
    m_table = new QTableWidget(0, 4, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Player"), QStringLiteral("Score"),
                                        QStringLiteral("Date")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    // Every column fits its contents except the player column, which takes the remaining width.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Stretch factor 1 gives the table all the spare height.
    layout->addWidget(m_table, 1);
    dressServiceView(this);
}

// The scores are read again each time the screen appears, so a score reported while it was hidden
// shows up.
void GameCenterViewController::viewWillAppear(bool)
{
    reloadScores();
}

void GameCenterViewController::reloadScores()
{
    const QList<LeaderboardEntry> entries = leaderboardEntries(m_leaderboardIdentifier);
    // setRowCount drops surplus rows, and setItem replaces the items of rows that remain.
    m_table->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        const LeaderboardEntry& e = entries[row];
        // Items show their text as it is: a player's name is never markup.
        const QString cells[4] = {QString::number(row + 1), e.alias, serviceScoreText(e.value),
                                  serviceDateText(e.date)};
        for (int column = 0; column < 4; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column != 1)
                item->setTextAlignment(Qt::AlignCenter);
            m_table->setItem(row, column, item);
        }
    }
    // With an empty identifier the entries are always empty, so the sign-in message shows. With
    // entries present, the label keeps its old text but is hidden.
    if (m_leaderboardIdentifier.isEmpty())
        m_empty->setText(QStringLiteral("Sign in to Game Center to see the leaderboard."));
    else if (entries.isEmpty())
        m_empty->setText(QStringLiteral("No scores yet."));
    m_empty->setVisible(entries.isEmpty());
    m_table->setVisible(!entries.isEmpty());
}

void GameCenterViewController::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient plain(0, 0, 0, height());
    plain.setColorAt(0, QColor(52, 74, 110));
    plain.setColorAt(1, QColor(22, 30, 52));
    p.fillRect(rect(), serviceBackground(plain));
}

// --- Sign-in card ----------------------------------------------------------------

GameCenterSignInView::GameCenterSignInView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("gameCenterSignIn"));
    // close() in finish() therefore deletes the card, and the player's QPointer to it then reads
    // null.
    setAttribute(Qt::WA_DeleteOnClose);
    // A first width only; presentOver sets the width from the presenter.
    setFixedWidth(300);
    setStyleSheet(QStringLiteral(
        "QLabel { color: #222; }"
        "QLineEdit { padding: 6px; border: 1px solid #bbb; border-radius: 6px; background: white; color: #222; }"
        "QPushButton { padding: 6px 14px; border-radius: 6px; border: 1px solid #4a6fa5; background: white;"
        " color: #4a6fa5; }"
        "QPushButton#signInButton { background: #4a6fa5; color: white; font-weight: bold; }"
        "QPushButton#signInButton:disabled { background: #a9b9d3; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    auto* title = new QLabel(QStringLiteral("Game Center"), this);
    title->setObjectName(QStringLiteral("serviceTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(20);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(QStringLiteral("Sign in to keep your scores on this computer's leaderboard."), this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    m_alias = new QLineEdit(this);
    m_alias->setObjectName(QStringLiteral("aliasField"));
    m_alias->setPlaceholderText(QStringLiteral("Player name"));
    m_alias->setMaxLength(kAliasMaxLength);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_signIn = new QPushButton(QStringLiteral("Sign In"), this);
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    // Stays disabled until the typed text cleans to a non-empty name, so a name of only spaces
    // cannot be submitted.
    m_signIn->setEnabled(false);
    buttons->addWidget(cancel);
    buttons->addWidget(m_signIn);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(m_alias);
    layout->addLayout(buttons);

    dressServiceView(this);

    connect(m_alias, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_signIn->setEnabled(!cleanAlias(t).isEmpty()); });
    connect(m_alias, &QLineEdit::returnPressed, this, [this] {
        // Return does nothing while Sign In is disabled.
        if (m_signIn->isEnabled())
            finish(true);
    });
    connect(m_signIn, &QPushButton::clicked, this, [this] { finish(true); });
    connect(cancel, &QPushButton::clicked, this, [this] { finish(false); });
}

void GameCenterSignInView::presentOver(QWidget* presenter)
{
    // A second call is ignored. A null presenter leaves the card unpresented, so callHandler
    // deletes it.
    if (!presenter || m_presented)
        return;
    m_presenter = presenter;
    m_presented = true;
    // Changing the parent hides a widget, so show() below is needed.
    setParent(presenter);
    // Resizes of the presenter reach eventFilter, which centres the card again.
    presenter->installEventFilter(this);
    // A margin of wood shows around it even on the narrowest screen.
    setFixedWidth(std::clamp(presenter->width() - 40, 200, 460));
    // Sets the height the layout wants at that width, so centring uses the real size.
    adjustSize();
    centre();
    show();
    raise();
    // The open card has the keyboard, starting with its name field; a click on the
    // screen beneath does not carry it away while the card is up.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepTheKeyboard(now); });
    m_alias->setFocus(Qt::OtherFocusReason);
}

void GameCenterSignInView::keepTheKeyboard(QWidget* now)
{
    // Focus that moves to nothing, or within the card, is left alone. So is any focus change after
    // an answer, while the card is hidden, or once the presenter is gone.
    if (!now || m_answered || !isVisible() || !m_presenter || isAncestorOf(now) || now == this)
        return;
    // Only focus taken by widgets beneath the presenter is pulled back; other windows keep theirs.
    if (m_presenter->isAncestorOf(now))
        m_alias->setFocus(Qt::OtherFocusReason);
}

void GameCenterSignInView::centre()
{
    // For example, a 460×200 card on a 768×1024 presenter goes to (154, 412).
    if (m_presenter)
        move((m_presenter->width() - width()) / 2, (m_presenter->height() - height()) / 2);
}

bool GameCenterSignInView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_presenter && event->type() == QEvent::Resize)
        centre();
    // Events are only watched, never consumed.
    return QWidget::eventFilter(watched, event);
}

void GameCenterSignInView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        finish(false);
    else
        QWidget::keyPressEvent(event);
}

void GameCenterSignInView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel, so the 2-pixel rim drawn later stays inside the widget.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(serviceBackground(Qt::white));
    p.drawRoundedRect(card, 14, 14);
    // A shade and a rim set the card apart from a screen of the same background.
    p.setBrush(QColor(0, 0, 0, 50));
    p.setPen(QPen(QColor(0, 0, 0, 120), 2));
    p.drawRoundedRect(card, 14, 14);
}

void GameCenterSignInView::finish(bool signIn)
{
    // One answer only, even if Escape and a button both arrive.
    if (m_answered)
        return;
    m_answered = true;
    // The raw text is passed on; signIn cleans it.
    const QString alias = m_alias->text();
    // The card is hidden first. signIn and cancelSignIn then clear the player's pointer at once,
    // so the next callHandler is not blocked while deletion is pending.
    close();
    if (signIn)
        GameCenterLocalPlayer::localPlayer().signIn(alias);
    else
        GameCenterLocalPlayer::localPlayer().cancelSignIn();
}

} // namespace platform
